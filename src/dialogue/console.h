// The console as streams the game can use: standard input and output read
// and written straight through their file descriptors, so that a failure is
// seen where it happens and says why.
//
// Both buffers throw std::system_error on a failed read or write (a
// directory given as input, a full disk, a closed pipe with SIGPIPE
// ignored).  End of input is not a failure.
#pragma once

#include <array>
#include <istream>
#include <ostream>
#include <memory>
#include <streambuf>

#include "dialogue/conversation.h"
#include "dialogue/line_editor.h"

namespace abguess {

// Once input has ended it stays ended: a terminal answers a read after
// Ctrl-D by waiting for more, so asking again would need a second Ctrl-D.
// At a terminal, Ctrl-D after part of a line hands over that part without a
// line break; that too ends the input, after the part.
class DescriptorInput final : public std::streambuf {
 public:
  explicit DescriptorInput(int descriptor);

 protected:
  int_type underflow() override;

 private:
  int descriptor_;
  bool terminal_;
  bool ended_ = false;
  std::array<char, 4096> buffer_{};
};

class DescriptorOutput final : public std::streambuf {
 public:
  explicit DescriptorOutput(int descriptor);
  ~DescriptorOutput() override;

 protected:
  int_type overflow(int_type ch) override;
  int sync() override;

 private:
  void write_pending();

  int descriptor_;
  std::array<char, 4096> buffer_{};
};

// At a terminal, a wait longer than half a second shows "thinking…" on
// standard error, cleared when the wait ends; anywhere else it shows
// nothing, so pipes see exactly the dialogue.
class TerminalWaitNotice final : public WaitNotice {
 public:
  TerminalWaitNotice();
  ~TerminalWaitNotice() override;
  void begin() override;
  void end() override;

 private:
  struct Waiter;
  bool terminal_;
  std::unique_ptr<Waiter> waiter_;
};

// The line editor when a person types at a terminal, else nothing: pipes
// and files are read through the console's input stream.
std::unique_ptr<LineSource> terminal_line_source();

// Standard input and output as streams for a dialogue: a failed write
// reaches the dialogue as the buffer's own error.
struct Console {
  DescriptorInput input_buffer{0};
  DescriptorOutput output_buffer{1};
  std::istream in{&input_buffer};
  std::ostream out{&output_buffer};
  Console() { out.exceptions(std::ios::badbit); }
};

}  // namespace abguess
