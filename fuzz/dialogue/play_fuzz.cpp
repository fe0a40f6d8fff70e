// Fuzz target: abguess-play's guess reader and commands on arbitrary bytes.
//
// The first byte picks the host: a secret (drawn from the next two bytes)
// or the adversary.  The rest is typed into the dialogue.  Every answer it
// prints is checked: against a secret it must be exactly the secret's
// score; against the adversary some code must fit every answer of the game
// so far, so it never cheats.  Hints and reviews run under both hosts: each
// search stops at the dialogue's short deadline and answers with proven
// bounds, so no position makes a run wait.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "adversary.h"
#include "analysis.h"
#include "notation.h"
#include "play_dialogue.h"
#include "rows.h"

namespace {

using abguess::Row;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "play dialogue invariant broken: %s\n", what);
  std::abort();
}

// Reads "NNNN: xAyB" into a row.
bool answer_line(const std::string& line, Row& row) {
  if (line.size() != 10 || line[4] != ':' || line[5] != ' ' || line[7] != 'A' || line[9] != 'B') return false;
  const std::optional<abguess::Code> g = abguess::parse_code(line.substr(0, 4));
  if (!g) return false;
  row = {*g, (line[6] - '0') * 10 + (line[8] - '0')};
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  static abguess::Analysis analysis(abguess::Objective::Guessed);
  static abguess::ParSearch pars;
  const bool adversary = (data[0] & 1) != 0;
  const abguess::Code secret = abguess::code_at((data[1] << 8 | data[2]) % abguess::CODE_COUNT);
  const std::string typed(reinterpret_cast<const char*>(data + 3), size - 3);
  std::istringstream in(typed);
  std::ostringstream out;
  abguess::PlayDialogue dialogue(in, out, analysis, pars, [secret] { return secret; },
                                 abguess::PlayOptions{adversary, true, std::chrono::milliseconds(20)});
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
    if (!answer_line(line, row)) continue;
    if (!adversary && row.answer != abguess::guess(secret, row.guess)) fail("an answer the secret does not give");
    rows.push_back(row);
    if (!abguess::codes_fitting(rows).any()) fail("answers that no code gives together");
  }
  return 0;
}
