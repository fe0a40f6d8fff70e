// A game of the player who guesses as it was played: the host that answers,
// every guess with its answer (those taken back too, since their answers
// were shown), which of them stand, and where a hint was asked for.  The
// console's game and the page's keep their games in it.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "core/code.h"
#include "analysis/host.h"
#include "analysis/review.h"

namespace abguess {

class GameRecord {
 public:
  explicit GameRecord(Host host) : host_(std::move(host)) {}

  // Answers g and keeps the guess, marked hinted if a hint came before it.
  Row guess(Code g);
  // Takes back the last guess that stands; the guess, or nothing when none
  // stands.  It still counts.
  std::optional<Code> take_back();
  // The next guess comes after a hint.
  void note_hint() { hint_pending_ = true; }

  const Host& host() const { return host_; }
  // Every guess played, those taken back included.
  const std::vector<PlayedGuess>& played() const { return played_; }
  std::size_t taken_back() const { return played_.size() - standing_.size(); }

 private:
  Host host_;
  std::vector<PlayedGuess> played_;
  // For each row that stands, its place in played_.
  std::vector<std::size_t> standing_;
  bool hint_pending_ = false;
};

}  // namespace abguess
