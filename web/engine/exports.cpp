// The one function the page calls: a JSON request in, a JSON answer out.
#include <string>

#include <emscripten/emscripten.h>

#include "web_engine.h"

extern "C" {

// The answer stays valid until the next call; the worker copies it out at
// once.
EMSCRIPTEN_KEEPALIVE const char* abguess_request(const char* request) {
  static std::string answer;
  answer = abguess::web::answer_request(request);
  return answer.c_str();
}

}  // extern "C"
