/*
 * Starts a program on a pseudo-terminal with forkpty, then lets a test read what the terminal
 * shows, type keys into it, watch its line mode and collect its exit status and separate error
 * pipe. The one master descriptor carries both directions: wait_for adds everything read from it
 * to shown_, and type writes keys to it. errors() returns text only after exit_status has reaped
 * the child. The destructor kills and reaps a child never reaped, then closes both descriptors.
 */
#include "terminal.h"

#include <pty.h>
#include <signal.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace abguess::testing {

Terminal::Terminal(const std::string& program, const std::vector<std::string>& arguments, Errors errors) {
  int pipe_ends[2] = {-1, -1};
  // The pipe must exist before the fork so that the child inherits its write end.
  if (errors == Errors::ToPipe && pipe(pipe_ends) != 0) throw std::runtime_error("no pipe");
  pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
  if (pid_ < 0) throw std::runtime_error("no pseudo-terminal");
  if (pid_ == 0) {
    if (errors == Errors::ToPipe) {
      // forkpty has already pointed descriptor 2 at the terminal; this replaces it with the pipe,
      // while Errors::ToTerminal leaves it on the terminal.
      dup2(pipe_ends[1], 2);
      close(pipe_ends[0]);
    }
    // A terminal type that line editing knows, whatever the tests run under.
    setenv("TERM", "xterm", 1);
    // execv wants a null-terminated array of char*; the strings it points into live until execv
    // replaces the process.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails: the child ends at once with status 127.
    _exit(127);
  }
  if (errors == Errors::ToPipe) {
    // The parent keeps only the read end.
    close(pipe_ends[1]);
    errors_ = pipe_ends[0];
  }
}

Terminal::~Terminal() {
  // A child already reaped is not killed again, since its process id may no longer be its own.
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  if (errors_ >= 0) close(errors_);
}

bool Terminal::wait_for(const std::string& text) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (shown_.find(text) == std::string::npos && std::chrono::steady_clock::now() < give_up) {
    char buffer[256];
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(master_, &ready);
    timeval wait{0, 100000};
    // Each select waits at most 100 ms, so the 20 s limit is checked often; a read returning 0 or
    // -1 adds nothing and the loop goes on.
    if (select(master_ + 1, &ready, nullptr, nullptr, &wait) > 0) {
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got > 0) shown_.append(buffer, static_cast<std::size_t>(got));
    }
  }
  // Checked again so that text arriving on the last read still counts.
  return shown_.find(text) != std::string::npos;
}

void Terminal::type(const std::string& keys) {
  // A partial write throws rather than sending the rest.
  if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
    throw std::runtime_error("the terminal took not all keys");
  }
}

bool Terminal::wait_for_key_by_key_mode() {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < give_up) {
    termios settings{};
    if (tcgetattr(master_, &settings) == 0 && (settings.c_lflag & ICANON) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

char Terminal::end_of_file_key() {
  termios settings{};
  tcgetattr(master_, &settings);
  return static_cast<char>(settings.c_cc[VEOF]);
}

int Terminal::exit_status(std::chrono::milliseconds limit) {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < give_up) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      reaped_ = true;
      // Death by a signal gives -1, the same value as running past the limit.
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

std::string Terminal::errors() {
  std::string text;
  if (!reaped_ || errors_ < 0) return text;
  char buffer[256];
  for (ssize_t got; (got = read(errors_, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
  return text;
}

}  // namespace abguess::testing
