/*
 * Backs the console streams with direct read and write calls, and shows a notice while a wait
 * lasts. DescriptorInput refills its buffer in underflow and stays at end once input has ended.
 * DescriptorOutput collects characters until overflow or sync writes them, retrying interrupted
 * writes and throwing on failure. TerminalWaitNotice runs one helper thread that begin and end
 * wake through a condition variable, with all shared flags under one mutex. The destructor sets
 * stopping and joins that thread.
 */
#include "dialogue/console.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

#include <unistd.h>

namespace abguess {

namespace {

// errno must still hold the failed call's code here, so nothing may run between that call and this
// one.
[[noreturn]] void fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

// Waits shorter than this pass without a word.
constexpr auto NOTICE_AFTER = std::chrono::milliseconds(500);
constexpr std::string_view THINKING = "thinking\u2026";
// Back to the start of the line, blanks over the word, back again.
constexpr std::string_view CLEAR_THINKING = "\r          \r";

void write_error(std::string_view text) {
  // A notice that cannot be written is no reason to stop the dialogue.
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
}

}  // namespace

DescriptorInput::DescriptorInput(int descriptor) : descriptor_(descriptor), terminal_(::isatty(descriptor) != 0) {}

DescriptorInput::int_type DescriptorInput::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (ended_) return traits_type::eof();
  for (;;) {
    const ssize_t got = ::read(descriptor_, buffer_.data(), buffer_.size());
    if (got > 0) {
      // At a terminal, a read that ends without a line break comes from Ctrl-D after part of a
      // line. ended_ then makes the next underflow report end of input instead of blocking.
      if (terminal_ && buffer_[got - 1] != '\n') ended_ = true;
      setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
      return traits_type::to_int_type(*gptr());
    }
    if (got == 0) {
      ended_ = true;
      return traits_type::eof();
    }
    // Interrupted reads are retried; any other error throws.
    if (errno != EINTR) fail("cannot read standard input");
  }
}

DescriptorOutput::DescriptorOutput(int descriptor) : descriptor_(descriptor) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

DescriptorOutput::~DescriptorOutput() {
  // What is still pending was never flushed, and a destructor must not throw.
  try {
    write_pending();
  } catch (const std::system_error&) {
  }
}

void DescriptorOutput::write_pending() {
  const char* next = pbase();
  while (next < pptr()) {
    const ssize_t written = ::write(descriptor_, next, static_cast<std::size_t>(pptr() - next));
    if (written > 0) {
      next += written;
    } else if (written == 0 || errno != EINTR) {
      // A write of zero bytes sets no errno, so EIO gives the error a cause.
      if (written == 0) errno = EIO;
      // The put area is emptied before throwing, so the destructor's later write_pending finds
      // nothing to write again.
      setp(buffer_.data(), buffer_.data() + buffer_.size());
      fail("cannot write to standard output");
    }
  }
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

DescriptorOutput::int_type DescriptorOutput::overflow(int_type ch) {
  write_pending();
  if (!traits_type::eq_int_type(ch, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
  }
  return traits_type::not_eof(ch);
}

int DescriptorOutput::sync() {
  write_pending();
  return 0;
}

std::unique_ptr<LineSource> terminal_line_source() {
  if (!TerminalLineEditor::wanted()) return nullptr;
  return std::make_unique<TerminalLineEditor>();
}

// A thread that sleeps until a wait has lasted long enough to mention.
struct TerminalWaitNotice::Waiter {
  std::mutex mutex;
  std::condition_variable changed;
  bool waiting = false;
  bool shown = false;
  bool stopping = false;
  std::thread thread;

  void run() {
    std::unique_lock lock(mutex);
    while (!stopping) {
      changed.wait(lock, [this] { return waiting || stopping; });
      if (stopping) break;
      // Sleeps at most NOTICE_AFTER; true means end or the destructor came first, and nothing is
      // shown.
      const bool ended = changed.wait_for(lock, NOTICE_AFTER, [this] { return !waiting || stopping; });
      if (!ended) {
        write_error(THINKING);
        shown = true;
        // Stays here until the current wait ends before it looks for the next begin.
        changed.wait(lock, [this] { return !waiting || stopping; });
      }
    }
  }
};

TerminalWaitNotice::TerminalWaitNotice() : terminal_(::isatty(STDERR_FILENO) != 0) {
  if (!terminal_) return;
  waiter_ = std::make_unique<Waiter>();
  waiter_->thread = std::thread([waiter = waiter_.get()] { waiter->run(); });
}

TerminalWaitNotice::~TerminalWaitNotice() {
  if (!waiter_) return;
  {
    const std::lock_guard lock(waiter_->mutex);
    waiter_->stopping = true;
  }
  waiter_->changed.notify_all();
  waiter_->thread.join();
}

void TerminalWaitNotice::begin() {
  if (!waiter_) return;
  const std::lock_guard lock(waiter_->mutex);
  waiter_->waiting = true;
  waiter_->shown = false;
  waiter_->changed.notify_all();
}

void TerminalWaitNotice::end() {
  if (!waiter_) return;
  const std::lock_guard lock(waiter_->mutex);
  waiter_->waiting = false;
  // The blanks go out only if the word was printed; shown is read under the same mutex the thread
  // holds when it sets it.
  if (waiter_->shown) write_error(CLEAR_THINKING);
  waiter_->shown = false;
  waiter_->changed.notify_all();
}

}  // namespace abguess
