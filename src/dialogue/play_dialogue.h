// abguess-play's dialogue: the program holds the secret (or, as the honest
// adversary, fixes none), the player guesses, asks for exact hints, takes
// guesses back, and after each game reads what every guess cost.
//
// The dialogue reads and writes only the streams it is given, so a test or
// a fuzz target can play it in memory.
#pragma once

#include <chrono>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "adversary.h"
#include "analysis.h"
#include "host.h"
#include "review.h"

namespace abguess {

inline constexpr std::string_view PLAY_PROMPT = "Your guess : ";
inline constexpr std::string_view PLAY_AGAIN = "Play again? (y/n) ";
inline constexpr std::string_view PLAY_GREETING =
    "I hold a secret of four different digits (0123 counts). Guess it; help lists the commands.";
inline constexpr std::string_view ADVERSARY_GREETING =
    "I hold a secret of four different digits (0123 counts), and I may change it as long as every "
    "answer stays true. Guess it; help lists the commands.";
inline constexpr std::string_view NOT_A_PLAY = "Please type four different digits, such as 0123, or help.";
inline constexpr std::string_view NOT_FOUR_DIGITS = "A guess has four digits, such as 0123.";
inline constexpr std::string_view REPEATED_DIGITS = "The digits of a guess must all differ, such as 0123.";
inline constexpr std::string_view NO_GUESS_TO_TAKE_BACK = "There is no guess to take back.";
inline constexpr std::string_view YES_OR_NO = "Please type y or n.";

struct PlayOptions {
  bool adversary = false;
  bool review = true;
  std::chrono::steady_clock::duration budget = std::chrono::seconds(2);  // for each figure
};

class PlayDialogue {
 public:
  // `draw_secret` gives the secret of each new game (not asked under the
  // adversary).
  PlayDialogue(std::istream& in, std::ostream& out, Analysis& analysis, ParSearch& pars,
               std::function<Code()> draw_secret, PlayOptions options);

  // Plays games until quit, no, or the end of input.  Returns true when a
  // game was finished (found, or given up).  Throws std::system_error when
  // reading or writing fails.
  bool run();

  const Host& host() const { return host_; }

 private:
  enum class Next { Play, GameOver, Quit };

  void new_game();
  Next handle(const std::string& line);
  Next take_guess(Code g);
  void hint();
  void show_left();
  void show_help();
  void show_review();
  bool play_again();
  void say(std::string_view line);
  void ask(std::string_view prompt);

  std::istream& in_;
  std::ostream& out_;
  Analysis& analysis_;
  ParSearch& pars_;
  std::function<Code()> draw_secret_;
  PlayOptions options_;
  Host host_;
  std::vector<bool> hinted_;  // by row: a hint came before it
  bool hint_pending_ = false;
  bool finished_any_ = false;
};

// Parses a guess as the player types it: four different digits, blanks
// around allowed.  Empty when it is not one; *reason says why.
std::optional<Code> parse_played_guess(const std::string& line, std::string_view* reason);

}  // namespace abguess
