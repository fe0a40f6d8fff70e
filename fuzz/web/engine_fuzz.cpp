// Fuzz target: the page's engine on requests built from arbitrary bytes.
//
// The first byte picks the operation and the second the rules; the rest,
// split at line breaks, is what was typed: the earlier entries of the game
// and a last one just typed.  Every answer must be one JSON object; a game
// the engine accepted must replay to the same game when its kept entries
// are sent back; every answer the game gave must be true of the secret it
// shows when given up.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz_rules.h"
#include "notation.h"
#include "rules.h"
#include "web_engine.h"

namespace {

using json = nlohmann::json;
using abguess::fuzzing::FUZZ_RULES;

// Searches stop early: a fuzz run wants many inputs, not exact figures.
constexpr double FUZZ_BUDGET_SECONDS = 0.01;
constexpr std::size_t MOST_ENTRIES = 12;

// As the page sends it: JavaScript's strings are always whole characters,
// so bytes that are not UTF-8 arrive replaced.
std::string dumped(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

[[noreturn]] void fail(const char* what, const json& request, const json& reply) {
  std::fprintf(stderr, "web engine invariant broken: %s\nrequest: %s\nreply: %s\n", what, dumped(request).c_str(),
               dumped(reply).c_str());
  std::abort();
}

json ask(const json& request) {
  const std::string text = abguess::web::answer_request(dumped(request));
  json reply = json::parse(text, nullptr, false);
  if (reply.is_discarded() || !reply.is_object()) fail("not a JSON object", request, reply);
  return reply;
}

json rules_json(std::size_t index) {
  const auto& chosen = FUZZ_RULES[index];
  return {{"positions", chosen.rules.positions},
          {"symbols", chosen.rules.symbols},
          {"repeats", chosen.rules.repeats},
          {"alphabet", chosen.alphabet}};
}

std::vector<std::string> entries_of(std::string_view text) {
  std::vector<std::string> entries;
  while (!text.empty() && entries.size() < MOST_ENTRIES) {
    const std::size_t end = text.find('\n');
    entries.emplace_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return entries;
}

// Types each entry as the request's input, keeping in `kept` what the
// engine kept; `check` sees each answer.
template <class Check>
void type_each(json& request, const char* kept, const std::vector<std::string>& entries, const Check& check) {
  request[kept] = json::array();
  for (const std::string& entry : entries) {
    request["input"] = entry;
    const json reply = ask(request);
    if (reply.contains("error")) fail("the engine failed on a game it kept", request, reply);
    request[kept] = reply[kept];
    check(reply);
  }
}

// The solver: what it kept, sent back, is the same game.
void check_solver(json request, const std::vector<std::string>& entries) {
  type_each(request, "answers", entries, [&request](const json& reply) {
    json replayed_request = request;
    replayed_request.erase("input");
    const json replayed = ask(replayed_request);
    json expected = reply;
    expected.erase("refused");
    if (replayed != expected) fail("the solver's kept answers replay to another game", replayed_request, replayed);
  });
}

// The game: every answer it gave is true of the secret it shows, those
// taken back too unless the adversary, bound only by the answers that stand.
void check_play(json request, const std::vector<std::string>& entries, const abguess::Notation& notation) {
  type_each(request, "moves", entries, [](const json&) {});
  request["input"] = "give up";
  const json over = ask(request);
  if (!over.value("over", false)) return;  // over before: found
  const auto secret = notation.parse(over["secret"].get<std::string>());
  if (!secret) fail("the secret shown is no code", request, over);
  const bool evil = request["evil"];
  for (const json& row : over["rows"]) {
    if (evil && row["taken_back"]) continue;
    const auto guess = notation.parse(row["guess"].get<std::string>());
    if (!guess) fail("a row's guess is no code", request, over);
    const std::string truth = abguess::answer_text(abguess::score(notation.rules(), *guess, *secret));
    if (row["answer"] != truth) fail("an answer is not true of the secret shown", request, over);
  }
}

// The coach: the rows it kept are rows again.
void check_coach(json request, const std::vector<std::string>& entries) {
  request["analyse"] = false;
  type_each(request, "rows", entries, [](const json&) {});
  request.erase("input");
  request["analyse"] = true;
  ask(request);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t index = abguess::fuzzing::rules_index(data[1]);
  const abguess::Notation notation = abguess::fuzzing::notation_of(index);
  const std::vector<std::string> entries =
      entries_of(std::string_view(reinterpret_cast<const char*>(data + 2), size - 2));
  json request{{"rules", rules_json(index)}, {"budget", FUZZ_BUDGET_SECONDS}, {"seed", data[0]}};
  switch (data[0] % 5) {
    case 0:
      request["op"] = "solver";
      request["strategy"] = (data[0] & 0x80) != 0 && index < 2 ? "optimal" : "classic";
      check_solver(request, entries);
      break;
    case 1:
    case 2:
      request["op"] = "play";
      request["evil"] = data[0] % 5 == 2;
      check_play(request, entries, notation);
      break;
    case 3:
      request["op"] = "coach";
      check_coach(request, entries);
      break;
    default: {
      // Raw bytes as the request: an answer, never a crash.
      const std::string raw(reinterpret_cast<const char*>(data + 1), size - 1);
      const json reply = json::parse(abguess::web::answer_request(raw), nullptr, false);
      if (reply.is_discarded() || !reply.is_object()) fail("not a JSON object", json(raw), reply);
      break;
    }
  }
  return 0;
}
