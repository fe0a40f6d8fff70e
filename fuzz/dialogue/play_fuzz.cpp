// Fuzz target: abguess-play's guess reader and commands on arbitrary bytes.
//
// The first byte picks the host: a secret (drawn from the next two bytes)
// or the adversary; the fourth picks the rules.  The rest is typed into the dialogue.  Every answer it
// prints is checked: against a secret it must be exactly the secret's
// score; against the adversary some code must fit every answer of the game
// so far, so it never cheats.  Hints and reviews run under both hosts: each
// search stops at the dialogue's short deadline and answers with proven
// bounds, so no position makes a run wait.
#include <array>
#include <chrono>
#include <memory>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/adversary.h"
#include "analysis/analysis.h"
#include "fuzz_rules.h"
#include "core/notation.h"
#include "dialogue/play_dialogue.h"
#include "analysis/rows.h"

namespace {

using abguess::Row;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "play dialogue invariant broken: %s\n", what);
  std::abort();
}

// Reads "CODE: xAyB" into a row.
bool answer_line(const std::string& line, const abguess::Notation& notation, Row& row) {
  const std::size_t n = static_cast<std::size_t>(notation.rules().positions);
  if (line.size() != n + 6 || line.substr(n, 2) != ": " || line[n + 3] != 'A' || line[n + 5] != 'B') return false;
  const std::optional<abguess::Code> g = notation.parse(line.substr(0, n));
  if (!g) return false;
  row = {*g, (line[n + 2] - '0') * 10 + (line[n + 4] - '0')};
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  constexpr std::size_t RULE_SETS = abguess::fuzzing::FUZZ_RULES.size();
  static std::array<std::unique_ptr<abguess::Analysis>, RULE_SETS> analyses;
  static std::array<std::unique_ptr<abguess::ParSearch>, RULE_SETS> pars;
  const std::size_t picked = abguess::fuzzing::rules_index(data[3]);
  const abguess::Notation notation = abguess::fuzzing::notation_of(picked);
  const abguess::Rules& rules = notation.rules();
  if (!analyses[picked]) {
    analyses[picked] = std::make_unique<abguess::Analysis>(abguess::Objective::Guessed, rules);
    pars[picked] = std::make_unique<abguess::ParSearch>(true, rules);
  }
  const bool adversary = (data[0] & 1) != 0;
  const abguess::CodeSpace& space = abguess::code_space(rules);
  const abguess::Code secret = space.code_at((data[1] << 8 | data[2]) % space.size());
  const std::string typed(reinterpret_cast<const char*>(data + 4), size - 4);
  std::istringstream in(typed);
  std::ostringstream out;
  abguess::PlayDialogue dialogue(in, out, *analyses[picked], *pars[picked], [secret] { return secret; },
                                 abguess::PlayOptions{adversary, true, std::chrono::milliseconds(20), notation, std::nullopt});
  dialogue.run();

  // Replay what was printed: every answer true of the host.
  std::istringstream printed(out.str());
  std::vector<Row> rows;
  const std::string prompt(abguess::PLAY_PROMPT);
  for (std::string line; std::getline(printed, line);) {
    while (line.rfind(prompt, 0) == 0) line.erase(0, prompt.size());
    // A new game starts after "Play again? (y/n) " on the same line.
    if (line.find("I hold a secret") != std::string::npos) rows.clear();
    if (line.rfind("Took back ", 0) == 0) {
      if (rows.empty()) fail("a guess taken back that was never made");
      rows.pop_back();
    }
    Row row;
    if (!answer_line(line, notation, row)) continue;
    if (!adversary && row.answer != abguess::score(rules, secret, row.guess)) fail("an answer the secret does not give");
    rows.push_back(row);
    if (!abguess::codes_fitting(rows, rules).any()) fail("answers that no code gives together");
  }
  return 0;
}
