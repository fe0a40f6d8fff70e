// Fuzz target: the page's engine on requests built from arbitrary bytes.
//
// The first byte picks the operation and the second the rules; the rest,
// split at line breaks, is what was typed: the earlier entries of the game
// and a last one just typed.  Every answer must be one JSON object; a game
// the engine accepted must replay to the same game when its kept entries
// are sent back; every answer the game gave must be true of the secret it
// shows when given up; and numbers of every kind in the fields that take
// numbers are taken only when whole and in range.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz_rules.h"
#include "core/notation.h"
#include "core/rules.h"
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

// A JSON value of any kind from a few bytes: a whole number of either
// sign and any size, a fraction, a flag or text.
json any_value(std::string_view bytes) {
  std::uint64_t bits = 0;
  for (std::size_t k = 1; k < bytes.size() && k <= 8; ++k) bits = bits << 8 | static_cast<unsigned char>(bytes[k]);
  switch (bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]) % 7) {
    case 0: return static_cast<std::int64_t>(bits % 16) - 3;  // near the ranges
    case 1: return static_cast<std::int64_t>(bits);
    case 2: return bits;
    case 3: {
      double value = 0;
      std::memcpy(&value, &bits, sizeof value);
      return value;  // NaN and infinities are sent as null, as JSON has them not
    }
    case 4: return static_cast<double>(bits % 1000) / 100;  // 0 to 9.99, in hundredths
    case 5: return (bits & 1) != 0;
    default: return std::string(bytes.substr(1));
  }
}

bool whole_in(const json& value, std::int64_t least, std::int64_t most) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(most);
  return value.is_number_integer() && value.get<std::int64_t>() >= least && value.get<std::int64_t>() <= most;
}

// Numbers of every kind in the fields that take numbers: a request is
// taken only when each is what it must be, whole and in range.
void check_numbers(std::string_view text) {
  std::vector<std::string> parts;
  for (std::size_t k = 0; k < 4; ++k) parts.emplace_back(text.substr(std::min(text.size(), 9 * k), 9));
  const json positions = any_value(parts[0]);
  const json symbols = any_value(parts[1]);
  const json budget = any_value(parts[2]);
  const json seed = any_value(parts[3]);
  const json request{{"op", "solver"},
                     {"rules", {{"positions", positions}, {"symbols", symbols}, {"repeats", true}}},
                     {"budget", budget},
                     {"seed", seed}};
  const json reply = ask(request);
  if (reply.contains("error")) return;
  const bool budget_fits = budget.is_number() && budget.get<double>() >= 0.01 && budget.get<double>() <= 60;
  if (!whole_in(positions, 1, 6) || !whole_in(symbols, 2, 10) || !whole_in(seed, 0, UINT32_MAX)) {
    fail("a number out of range or not whole was taken", request, reply);
  }
  // The solver takes no budget; describe checks it with the rules.
  json described = request;
  described["op"] = "describe";
  if (!ask(described).contains("error") && !budget_fits) fail("a budget out of range was taken", described, reply);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t index = abguess::fuzzing::rules_index(data[1]);
  const abguess::Notation notation = abguess::fuzzing::notation_of(index);
  const std::vector<std::string> entries =
      entries_of(std::string_view(reinterpret_cast<const char*>(data + 2), size - 2));
  json request{{"rules", rules_json(index)}, {"budget", FUZZ_BUDGET_SECONDS}, {"seed", data[0]}};
  switch (data[0] % 6) {
    case 0:
      request["op"] = "solver";
      request["strategy"] = (data[0] & 0x80) != 0 && index < 2 ? "optimal" : "classic";
      check_solver(request, entries);
      break;
    case 1:
    case 2:
      request["op"] = "play";
      request["evil"] = data[0] % 6 == 2;
      check_play(request, entries, notation);
      break;
    case 3:
      request["op"] = "coach";
      check_coach(request, entries);
      break;
    case 4:
      check_numbers(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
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
