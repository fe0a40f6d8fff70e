// What every dialogue does the same way: lines out, prompts flushed before
// each read (output may be a pipe that a person or a program reads), a
// failed write reported instead of talking on blind, lines in, a notice
// while a long search runs, and a table of commands with their help.
//
// A conversation reads and writes only the streams it is given, so tests
// and fuzz targets run every dialogue in memory.
#pragma once

#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/line_editor.h"

namespace abguess {

inline constexpr std::string_view OUTPUT_FAILED = "cannot write to standard output";

// Told when the program starts and stops a piece of work that may take a
// while, so that a terminal can say it is thinking.
class WaitNotice {
 public:
  virtual ~WaitNotice() = default;
  virtual void begin() = 0;
  virtual void end() = 0;
};

// Tells a notice that work began, and that it ended however it ends.
class NoticeScope {
 public:
  explicit NoticeScope(WaitNotice* notice) : notice_(notice) {
    if (notice_ != nullptr) notice_->begin();
  }
  ~NoticeScope() {
    if (notice_ != nullptr) notice_->end();
  }
  NoticeScope(const NoticeScope&) = delete;
  NoticeScope& operator=(const NoticeScope&) = delete;

 private:
  WaitNotice* notice_;
};

class Conversation {
 public:
  // With a line source, lines are read from it, and it shows the prompts.
  Conversation(std::istream& in, std::ostream& out, WaitNotice* notice = nullptr, LineSource* lines = nullptr)
      : in_(in), out_(out), notice_(notice), lines_(lines) {}

  // One line of output.
  void say(std::string_view line);
  // A prompt, then everything written so far is flushed.
  void ask(std::string_view prompt);
  // Throws std::system_error when the output cannot be written.
  void flush();
  // The next line without its break; nothing at the end of input.
  std::optional<std::string> read_line();
  // Ends the output with a line break, so that a shell prompt after an
  // ended dialogue starts on a line of its own.
  void end_line();

  // Runs `work`, telling the notice, if any, when it starts and ends.
  template <typename Work>
  auto while_thinking(Work&& work) -> decltype(work()) {
    const NoticeScope scope(notice_);
    return work();
  }

  std::istream& in() { return in_; }
  std::ostream& out() { return out_; }

 private:
  std::istream& in_;
  std::ostream& out_;
  WaitNotice* notice_;
  LineSource* lines_;
  std::string pending_prompt_;  // shown by the line source when it reads
  bool at_line_start_ = true;
};

// The commands a dialogue takes besides its rows or guesses.  A command is
// matched by its words, in any case, with blanks around; one that takes an
// argument ("drop 2") gets the rest of the line.
class Commands {
 public:
  using Handler = std::function<void(std::string_view argument)>;

  // `names`: the spellings that run it; `shown`: how the help writes it;
  // an empty `help` leaves it out of the help.
  void add(std::vector<std::string> names, std::string shown, std::string help, Handler handler,
           bool takes_argument = false);
  // Runs the command `line` names; false when it names none.
  bool run(const std::string& line) const;
  // "  undo     take back the last row", one line per command.
  std::vector<std::string> help_lines() const;

 private:
  struct Command {
    std::vector<std::string> names;
    std::string shown;
    std::string help;
    Handler handler;
    bool takes_argument;
  };
  std::vector<Command> commands_;
};

}  // namespace abguess
