// A program run on a pseudo-terminal, as a person at a terminal runs it:
// its standard input and output are the terminal; its standard error is
// the terminal too, or a pipe of its own.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace abguess::testing {

class Terminal {
 public:
  enum class Errors { ToTerminal, ToPipe };

  Terminal(const std::string& program, const std::vector<std::string>& arguments, Errors errors = Errors::ToPipe);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Reads what the terminal shows until it holds `text` (20 s at most).
  bool wait_for(const std::string& text);
  // Everything the terminal has shown so far.
  const std::string& shown() const { return shown_; }
  void type(const std::string& keys);
  // Waits until the program has taken the terminal out of line-by-line
  // mode, as a line editor does before it reads keys (5 s at most): keys
  // typed before that are echoed and buffered by the terminal itself.
  bool wait_for_key_by_key_mode();
  // The key that ends input at this terminal (Ctrl-D).
  char end_of_file_key();
  // The exit status, or -1 if the program is still running after `limit`.
  int exit_status(std::chrono::milliseconds limit);
  // What the program wrote to its standard error pipe, once it has exited.
  std::string errors();

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  int errors_ = -1;
  bool reaped_ = false;
  std::string shown_;
};

}  // namespace abguess::testing
