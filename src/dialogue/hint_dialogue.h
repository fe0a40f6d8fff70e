// abguess-hint's dialogue: the player types the rows of a game they are
// guessing in, and after each row reads how many codes are left, the best
// next guess and how good the row's guess was, all exact.
//
// The dialogue reads and writes only the streams it is given, so a test or
// a fuzz target can run it in memory.
#pragma once

#include <chrono>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "dialogue/conversation.h"
#include "core/notation.h"
#include "analysis/rows.h"

namespace abguess {

inline constexpr std::string_view HINT_GREETING =
    "Type each guess and its answer, such as 0123 1A2B; help lists the commands.";
inline constexpr std::string_view NO_ROWS_YET = "No rows yet.";
inline constexpr std::string_view DROP_USAGE = "Type drop and the number of a row, such as drop 2.";

// The most codes --list asks to be listed: more than any rules have.
inline constexpr int MOST_LISTED = 1000000;

struct HintOptions {
  int list = 10;  // list the codes left when at most this many
  std::chrono::steady_clock::duration budget = std::chrono::seconds(2);  // for each answer
  Notation notation;  // the rules, and how codes are written; the analysis's rules
};

class HintDialogue {
 public:
  // `notice`, if given, hears when a search starts and ends; `lines`, if
  // given, is where typed lines come from (a line editor at a terminal).
  HintDialogue(std::istream& in, std::ostream& out, Analysis& analysis, HintOptions options,
               WaitNotice* notice = nullptr, LineSource* lines = nullptr);

  // Reads rows and commands until quit or the end of input.  Throws
  // std::system_error when reading or writing fails.
  void run();

  const std::vector<Row>& rows() const { return rows_; }

 private:
  void add_row(const std::string& line);
  void drop(std::string_view argument);
  void take_back(std::size_t index, std::string_view verb);
  void show_position();
  void show_position(std::chrono::steady_clock::time_point deadline);
  void show_rows();
  void show_help();
  std::string row_text(const Row& row) const;
  const Rules& rules() const { return options_.notation.rules(); }

  Conversation talk_;
  Commands commands_;
  Analysis& analysis_;
  HintOptions options_;
  std::vector<Row> rows_;
  bool quit_ = false;
};

// The text of a refusal of a row because no code fits it together with the
// rows that stand: `standing` names the fewest of them that conflict with
// it, and what dropping them would leave, the row typed counted.
std::string conflict_text(const Conflict& standing);

}  // namespace abguess
