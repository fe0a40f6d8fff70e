// Fuzz target: abguess-hint's row reader and dialogue on arbitrary bytes.
//
// The first byte picks the rules; the rest is typed into the dialogue.  Alongside, each line is read here
// by a plain model of the commands (rows, undo, drop K, new, quit), so the
// rows that stand at the end must be exactly the model's: arbitrary input
// never changes a row that stands.  Every row that stands is well formed
// and some code fits them all.
#include <array>
#include <chrono>
#include <memory>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "fuzz_rules.h"
#include "dialogue/hint_dialogue.h"
#include "text/line_input.h"
#include "memory_input.h"
#include "text/row_reader.h"
#include "analysis/rows.h"

namespace {

using abguess::Row;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "hint dialogue invariant broken: %s\n", what);
  std::abort();
}

// What the rows must be after `lines`, by the commands' plain meaning.
std::vector<Row> model_rows(const std::vector<std::string>& lines, const abguess::Notation& notation) {
  const abguess::Rules& rules = notation.rules();
  std::vector<Row> rows;
  for (const std::string& line : lines) {
    const std::string word = abguess::command_word(line);
    if (word == "quit") break;
    if (word.empty() || word == "help" || word == "rows") continue;
    if (word == "new") {
      rows.clear();
    } else if (word == "undo") {
      if (!rows.empty()) rows.pop_back();
    } else if (word.rfind("drop", 0) == 0 && (word.size() == 4 || word[4] == ' ' || word[4] == '\t')) {
      std::string number = word.substr(4);
      number.erase(0, number.find_first_not_of(" \t"));
      const bool digits = !number.empty() && number.size() < 9 && number.find_first_not_of("0123456789") == std::string::npos;
      if (!digits) continue;
      const unsigned long k = std::stoul(number);
      if (k >= 1 && k <= rows.size()) rows.erase(rows.begin() + static_cast<long>(k - 1));
    } else {
      const abguess::RowRead read = abguess::parse_row(line, notation);
      if (read.problem != abguess::RowProblem::None) continue;
      if (!abguess::is_code(rules, read.row.guess) || !abguess::is_possible_score(rules, read.row.answer)) {
        fail("a row read with an impossible guess or answer");
      }
      std::vector<Row> with = rows;
      with.push_back(read.row);
      if (abguess::codes_fitting(with, rules).any()) rows = with;
    }
  }
  return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // One session's analysis of each rule set for every input, as a long
  // hint session has.
  static std::array<std::unique_ptr<abguess::Analysis>, abguess::fuzzing::FUZZ_RULES.size()> analyses;
  const std::size_t picked = abguess::fuzzing::rules_index(data[0]);
  const abguess::Notation notation = abguess::fuzzing::notation_of(picked);
  if (!analyses[picked]) analyses[picked] = std::make_unique<abguess::Analysis>(abguess::Objective::Guessed, notation.rules());
  ++data;
  --size;
  abguess::fuzzing::MemoryInput buffer(data, size, size % 2 == 1);
  std::istream in(&buffer);
  std::ostringstream out;
  abguess::HintDialogue dialogue(in, out, *analyses[picked],
                                 abguess::HintOptions{10, std::chrono::milliseconds(20), notation});
  dialogue.run();

  std::vector<std::string> lines;
  abguess::fuzzing::MemoryInput again(data, size, false);
  std::istream model_in(&again);
  while (const auto line = abguess::read_line(model_in)) lines.push_back(*line);
  if (dialogue.rows() != model_rows(lines, notation)) fail("the rows that stand are not what the lines typed say");
  if (!abguess::codes_fitting(dialogue.rows(), notation.rules()).any()) fail("rows stand that no code fits");
  return 0;
}
