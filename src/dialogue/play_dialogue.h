// abguess-play's dialogue: the program holds the secret (or, as the honest
// adversary, fixes none), the player guesses, asks for exact hints, takes
// guesses back, and after each game reads what every guess cost.
//
// The dialogue reads and writes only the streams it is given, so a test or
// a fuzz target can play it in memory.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/adversary.h"
#include "analysis/analysis.h"
#include "dialogue/conversation.h"
#include "analysis/game_record.h"
#include "analysis/host.h"
#include "core/notation.h"
#include "text/play_text.h"
#include "analysis/review.h"

namespace abguess {

inline constexpr std::string_view PLAY_PROMPT = "Your guess : ";
inline constexpr std::string_view PLAY_AGAIN = "Play again? (y/n) ";
inline constexpr std::string_view YES_OR_NO = "Please type y or n.";

struct PlayOptions {
  bool adversary = false;
  bool review = true;
  std::chrono::steady_clock::duration budget = std::chrono::seconds(2);  // for each figure
  Notation notation;  // the rules, and how codes are written; the analysis's and the pars' rules
  // The guesses a game allows: the last one not answered exactly ends it.
  // The hints' analysis must keep the same limit; a guess cannot be taken
  // back, as every guess counts against it.
  std::optional<int> max_guesses;
};

// How a session ended.
enum class PlayEnd {
  Quit,        // the player typed quit
  AtTheEnd,    // input ended between games
  MidGame,     // input ended while a game was being played
};

class PlayDialogue {
 public:
  // `draw_secret` gives the secret of each new game (not asked under the
  // adversary); `notice`, if given, hears when a search starts and ends;
  // `lines`, if given, is where typed lines come from.
  PlayDialogue(std::istream& in, std::ostream& out, Analysis& analysis, ParSearch& pars,
               std::function<Code()> draw_secret, PlayOptions options, WaitNotice* notice = nullptr,
               LineSource* lines = nullptr);
  // A game under rules too large for the exact search: the secret is held
  // (or the adversary plays) as under any rules, and a hint or the review
  // says `no_search`, why there is none.
  PlayDialogue(std::istream& in, std::ostream& out, std::function<Code()> draw_secret, PlayOptions options,
               std::string no_search, WaitNotice* notice = nullptr, LineSource* lines = nullptr);

  // Plays games until quit, no, or the end of input.  Throws
  // std::system_error when reading or writing fails.
  PlayEnd run();

  // Under a limit on guesses the review grades each guess against best
  // play with no limit, by `analysis` (the hints' analysis keeps the
  // limit), and says which guess lost the guarantee of keeping it.
  void review_with(Analysis& analysis) { review_analysis_ = &analysis; }

  const Host& host() const { return game_.host(); }

 private:
  enum class Next { Play, GameOver, Quit };

  void add_commands();
  void new_game();
  void take_guess(Code g);
  void take_back();
  void hint();
  void show_left();
  void show_help();
  void give_up();
  void show_review();
  bool play_again();
  const Notation& notation() const { return options_.notation; }
  const Rules& rules() const { return options_.notation.rules(); }

  Conversation talk_;
  Commands commands_;
  // Both null under rules too large to search, with the reason.
  Analysis* analysis_;
  Analysis* review_analysis_ = nullptr;
  ParSearch* pars_;
  std::string no_search_;
  std::function<Code()> draw_secret_;
  PlayOptions options_;
  GameRecord game_;
  Next next_ = Next::Play;
};

}  // namespace abguess
