// One game of the solver with its console dialogue.
//
// The game reads and writes only through the streams it is given, so a test
// or another front end can play it in memory; main() hands it the console.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string_view>
#include <vector>

#include "core/code.h"
#include "dialogue/conversation.h"
#include "text/dialogue_text.h"
#include "core/notation.h"
#include "core/store.h"
#include "solver/strategy.h"

namespace abguess {

inline constexpr std::string_view INPUT_ENDED = "Input ended before the code was found.";
// Failures are reported as "abguess: what failed: reason".
inline constexpr std::string_view FAILURE_PREFIX = "abguess: ";

enum class GameEnd {
  Solved,      // the result line was written
  InputEnded,  // input ran out first; the reason went to the error stream
  Failed,      // reading or writing failed; the reason went to the error stream
};

struct GameOptions {
  // Say how many codes are left after each answer that leaves two or more.
  bool verbose = false;
  // The rules of the game and how its codes are written.
  Notation notation;
};

class Game {
 public:
  // A reading or writing failure reaches the game as std::system_error,
  // from the streams' buffers or, for an output stream that only goes bad,
  // from the game's own check after each flush.
  Game(std::istream& in, std::ostream& out, std::ostream& err, Strategy& strategy, GameOptions options = {});

  // Plays the one game from the first guess in the given slot of the full
  // store, up to and including the result line.
  GameEnd AI(int first_slot);

  // The store as the game left it: the code found is in slot 0.
  const Store& store() const { return store_; }

 private:
  enum class Reply { Accepted, Undo, InputEnded };

  GameEnd play(Code first);
  // Shows guess g and reads until an answer is accepted (setting inpa, inpb
  // and gs) or an undo is asked for with an answer to take back.
  Reply guess_input(Code g);
  // Takes back the last accepted answer; returns its guess.
  Code take_back();

  void write_code_line(std::string_view prefix, Code g);
  void refuse(std::string_view reason);
  void flush();

  std::istream& in_;
  std::ostream& out_;
  Conversation talk_;
  std::ostream& err_;
  Strategy& strategy_;
  GameOptions options_;
  Store store_;
  std::vector<Row> turns_;  // the accepted answers, first guess first
  std::int32_t inpa = 0;
  std::int32_t inpb = 0;
  Score gs = 0;
};

}  // namespace abguess
