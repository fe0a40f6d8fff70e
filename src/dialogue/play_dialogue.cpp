/*
 * Runs play sessions: run() starts a game, then reads lines at the guess prompt, running a command
 * from the table add_commands fills or reading the line as a guess for take_guess. game_ holds the
 * host and the guesses played; next_ is the state that commands, take_guess and play_again set to
 * end a game or the session, and run checks it after every line. When a game is over the review is
 * shown if asked for, then play_again decides between a new game and returning. Built without an
 * analysis, hints answer with the no_search reason and the review is skipped.
 */
#include "dialogue/play_dialogue.h"

#include "text/dialogue_text.h"
#include "text/guess_reader.h"
#include "text/line_input.h"
#include "text/play_text.h"
#include "text/report_format.h"

namespace abguess {

namespace {

constexpr std::string_view HELP_INTRO[] = {
    "Type a guess of four different digits, such as 0123; I answer with A (right",
    "digit, right place) and B (right digit, wrong place), as in 4567: 0A2B.",
};

// A default Notation gives the classic kind; only that kind gets the fixed four-digit help text.
bool is_classic(const Notation& notation) { return notation.kind() == Notation().kind(); }

}  // namespace

// game_ is built as an adversary game only so the member has a value; run() calls new_game, which
// replaces it before any guess.
PlayDialogue::PlayDialogue(std::istream& in, std::ostream& out, Analysis& analysis, ParSearch& pars,
                           std::function<Code()> draw_secret, PlayOptions options, WaitNotice* notice,
                           LineSource* lines)
    : talk_(in, out, notice, lines),
      analysis_(&analysis),
      pars_(&pars),
      draw_secret_(std::move(draw_secret)),
      options_(options),
      game_(Host::adversary(options.notation.rules())) {
  add_commands();
}

// analysis_ and pars_ stay null here; hint, new_game and show_review test analysis_ before any
// search, and pars_ is reached only after that test.
PlayDialogue::PlayDialogue(std::istream& in, std::ostream& out, std::function<Code()> draw_secret,
                           PlayOptions options, std::string no_search, WaitNotice* notice, LineSource* lines)
    : talk_(in, out, notice, lines),
      analysis_(nullptr),
      pars_(nullptr),
      no_search_(std::move(no_search)),
      draw_secret_(std::move(draw_secret)),
      options_(options),
      game_(Host::adversary(options.notation.rules())) {
  add_commands();
}

void PlayDialogue::add_commands() {
  // Under rules too large to search there are no hints and no review:
  // hint still says so when typed, but the help does not offer it.
  const bool searched = analysis_ != nullptr;
  // An empty help string hides hint from the help list, but the command still runs and gives the
  // reason there is no search.
  commands_.add({"hint"}, "hint", searched ? "the best next guess, exactly" : "", [this](std::string_view) { hint(); });
  commands_.add({"left"}, "left", "how many codes are still possible", [this](std::string_view) { show_left(); });
  commands_.add({"undo"}, "undo", "take back your last guess (it still counts)", [this](std::string_view) { take_back(); });
  // Either spelling runs it, and the help shows "give up".
  commands_.add({"give up", "giveup"}, "give up", searched ? "show the secret and the review" : "show the secret",
                [this](std::string_view) { give_up(); });
  commands_.add({"help"}, "help", "this list", [this](std::string_view) { show_help(); });
  commands_.add({"quit"}, "quit", "end (so does the end of input)", [this](std::string_view) { next_ = Next::Quit; });
}

void PlayDialogue::new_game() {
  // draw_secret_ is called only for a held secret, never under the adversary.
  game_ = GameRecord(options_.adversary ? Host::adversary(rules()) : Host::holding(draw_secret_(), rules()));
  next_ = Next::Play;
  talk_.say(play_greeting(notation(), options_.adversary));
  if (options_.max_guesses) talk_.say(guesses_allowed_text(*options_.max_guesses));
  // The adversary's pars count every guess, the last one answered exactly.
  if (!analysis_) {
    talk_.say(no_search_text(no_search_));
    return;
  }
  // Under the adversary the counting line uses Objective::Guessed whatever the analysis's
  // objective is.
  talk_.say(counting_text(options_.adversary ? Objective::Guessed : analysis_->objective(), rules()));
}

PlayEnd PlayDialogue::run() {
  new_game();
  // Stays MidGame when input ends during a game; quit sets Quit before the same fall-through to
  // the reveal below.
  PlayEnd end = PlayEnd::MidGame;
  for (;;) {
    talk_.ask(PLAY_PROMPT);
    const std::optional<std::string> line = talk_.read_line();
    if (!line) break;
    // Blank lines are skipped; a line that names a command is never read as a guess.
    if (!command_word(*line).empty() && !commands_.run(*line)) {
      const GuessRead read = read_guess(*line, notation());
      if (read.problem == GuessProblem::None) {
        take_guess(read.code);
      } else {
        talk_.say(read.problem == GuessProblem::NotAGuess ? not_a_guess_text(notation()) : not_a_play_text(notation()));
      }
    }
    if (next_ == Next::Quit) {
      end = PlayEnd::Quit;
      break;
    }
    // Set by take_guess when the code is found or the guesses run out, and by give_up.
    if (next_ == Next::GameOver) {
      if (options_.review) show_review();
      if (!play_again()) {
        // play_again sets Quit when "quit" is typed; "n", "no" or the end of input leave GameOver,
        // giving AtTheEnd.
        end = next_ == Next::Quit ? PlayEnd::Quit : PlayEnd::AtTheEnd;
        talk_.end_line();
        return end;
      }
      new_game();
    }
  }
  // Stopped in the middle of a game: the player still learns the secret.
  talk_.end_line();
  talk_.say(secret_was_text(notation(), game_.host().secret()));
  // Flushed here because no prompt follows to flush it.
  talk_.flush();
  return end;
}

void PlayDialogue::take_guess(Code g) {
  const Row row = game_.guess(g);
  talk_.say(notation().text(row.guess) + ": " + answer_text(row.answer));
  if (!game_.host().found()) {
    // Checked only while unsolved: with a limit of 6, a sixth guess not answered exactly ends the
    // game and shows the secret.
    if (options_.max_guesses && static_cast<int>(game_.played().size()) >= *options_.max_guesses) {
      talk_.say(out_of_guesses_text(*options_.max_guesses));
      talk_.say(secret_was_text(notation(), game_.host().secret()));
      next_ = Next::GameOver;
    }
    return;
  }
  talk_.say(found_text(notation(), g, game_.played().size(), game_.taken_back()));
  next_ = Next::GameOver;
}

// A guess taken back leaves the position as it was, but its answer was
// shown: it still counts, and the review says what it cost.
void PlayDialogue::take_back() {
  // Under a limit every guess counts, so nothing is taken back.
  if (options_.max_guesses) {
    talk_.say(no_take_back_text(*options_.max_guesses));
    return;
  }
  // Empty when no guess is left to take back.
  const std::optional<Code> taken = game_.take_back();
  talk_.say(taken ? took_back_text(notation(), *taken) : std::string(NOTHING_TO_TAKE_BACK));
}

void PlayDialogue::give_up() {
  // The secret is known without any search: the one held, or the smallest
  // code the adversary still allows.
  talk_.say(secret_was_text(notation(), game_.host().secret()));
  next_ = Next::GameOver;
}

void PlayDialogue::hint() {
  if (!analysis_) {
    talk_.say(no_search_text(no_search_));
    return;
  }
  game_.note_hint();
  const std::vector<Row>& rows = game_.host().rows();
  const auto deadline = std::chrono::steady_clock::now() + options_.budget;
  // Under the adversary the hint is a par from the par search; with a held secret it comes from
  // the analysis's position.
  if (options_.adversary) {
    const ParValue best = talk_.while_thinking([&] { return pars_->par(rows, deadline); });
    talk_.say(par_hint_text(notation(), best));
    return;
  }
  const Report position = talk_.while_thinking([&] { return analysis_->position(rows, std::chrono::steady_clock::now() + options_.budget); });
  talk_.say(hint_text(notation(), position));
}

void PlayDialogue::show_left() {
  // The host's codes left are turned into a list, and codes_left_line lists them when there are at
  // most 10.
  const std::vector<Code> codes = code_space(rules()).codes_in(game_.host().codes_left());
  talk_.say(codes_left_line(codes, 10, notation()));
}

void PlayDialogue::show_help() {
  if (is_classic(notation())) {
    for (const std::string_view line : HELP_INTRO) talk_.say(line);
  } else {
    // With repeats a symbol may stand in the secret more than once: B
    // counts as the board game's white pegs do.
    const std::string b = rules().repeats ? "B, for each symbol the fewer of its counts in your guess and in the "
                                            "secret, summed, less A (the white pegs of the board game)"
                                          : "B (right symbol, wrong place)";
    talk_.say("Type a guess of " + notation().kind() + ", such as " + notation().example() +
              "; I answer with A (right symbol, right place) and " + b + ".");
  }
  talk_.say("Commands:");
  for (const std::string& line : commands_.help_lines()) talk_.say(line);
}

void PlayDialogue::show_review() {
  // Under rules too large to search the game said so at its start.
  if (game_.played().empty() || !analysis_) return;
  const Review review = talk_.while_thinking([&] {
    const auto deadline = std::chrono::steady_clock::now() + options_.budget;
    // Adversary games are reviewed against the pars; others against the analysis set by
    // review_with, or the hints' analysis when none was set.
    return options_.adversary ? review_adversary_game(game_.played(), *pars_, deadline)
                              : review_game(game_.played(), review_analysis_ ? *review_analysis_ : *analysis_,
                                            deadline);
  });
  // True only when a limit is set, the code was not found and the guesses played reached the
  // limit.
  const bool out_of_guesses =
      options_.max_guesses && !game_.host().found() && static_cast<int>(game_.played().size()) >= *options_.max_guesses;
  for (const std::string& line : review_lines(review, game_.host().found(), static_cast<int>(game_.played().size()),
                                              notation(), out_of_guesses)) {
    talk_.say(line);
  }
  // The limit review is shown only for a held secret under a limit, and only when the report names
  // a limit.
  if (options_.max_guesses && !options_.adversary) {
    // Under a limit no guess is taken back: the rows are the guesses played.
    const Report limited = talk_.while_thinking([&] {
      return analysis_->report(game_.host().rows(), std::chrono::steady_clock::now() + options_.budget);
    });
    if (limited.limit) talk_.say(limit_review_text(*limited.limit));
  }
}

bool PlayDialogue::play_again() {
  for (;;) {
    talk_.ask(PLAY_AGAIN);
    const std::optional<std::string> line = talk_.read_line();
    if (!line) return false;
    const std::string word = command_word(*line);
    // Only these exact words are accepted; anything else asks again.
    if (word == "y" || word == "yes") return true;
    // quit answers no and also ends the session, so run returns Quit rather than AtTheEnd.
    if (word == "quit") next_ = Next::Quit;
    if (word == "n" || word == "no" || word == "quit") return false;
    talk_.say(YES_OR_NO);
  }
}

}  // namespace abguess
