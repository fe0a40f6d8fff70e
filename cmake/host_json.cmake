# nlohmann-json for a cross build (emscripten) from the host's package:
# the header-only library is the same for any target, but the host's
# include folder as a whole must not reach the target's compiler, so its
# nlohmann folder alone is copied into the build.
find_path(HOST_JSON_INCLUDE_DIR nlohmann/json.hpp PATHS /usr/include /usr/local/include
          NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH REQUIRED)
file(COPY ${HOST_JSON_INCLUDE_DIR}/nlohmann DESTINATION ${CMAKE_CURRENT_BINARY_DIR}/host_json)
add_library(nlohmann_json INTERFACE)
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)
target_include_directories(nlohmann_json INTERFACE ${CMAKE_CURRENT_BINARY_DIR}/host_json)
