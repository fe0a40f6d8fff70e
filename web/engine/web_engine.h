// The engine as the page asks it: one request, a JSON object, answered with
// one JSON object.
//
// The page keeps each game as the list of what was typed (answers, guesses,
// rows) and sends it whole with every request; the engine replays it, so
// a request needs no earlier one and a search cut short by the page loses
// nothing but its own answer.  What the engine keeps between requests is
// only what makes the next one faster: the searches' memory.
//
// Every request names its operation and its rules:
//   {"op": "describe" | "solver" | "distribution" | "play" | "review" | "coach",
//    "rules": {"positions": 4, "symbols": 10, "repeats": false, "alphabet": ""},
//    ...}
// and every answer is an object; a request that cannot be served gets
// {"error": "reason"}.  The fields of each operation are described with its
// handler in web_engine.cpp.
#pragma once

#include <string>
#include <string_view>

namespace abguess::web {

std::string answer_request(std::string_view request);

}  // namespace abguess::web
