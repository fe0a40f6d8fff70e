# Run by CPack after it installs into its staging folder and before it
# builds the Debian package: the layout Debian asks of a game.  Programs go
# to /usr/games, manual pages and the changelog are compressed (gzip -9n,
# so the same files give the same package).
file(GLOB staged_roots "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(root ${staged_roots})
  if(IS_DIRECTORY "${root}/usr/bin")
    file(MAKE_DIRECTORY "${root}/usr/games")
    file(GLOB programs "${root}/usr/bin/*")
    foreach(program ${programs})
      get_filename_component(name "${program}" NAME)
      file(RENAME "${program}" "${root}/usr/games/${name}")
    endforeach()
    file(REMOVE_RECURSE "${root}/usr/bin")
  endif()
  file(GLOB pages "${root}/usr/share/man/man6/*.6" "${root}/usr/share/doc/abguess/changelog")
  foreach(page ${pages})
    execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "gzip failed on ${page}")
    endif()
  endforeach()
endforeach()
