/*
 * Builds the sentences abguess-play says during a game: greetings, refusals, results, hints and
 * the review of a limit, from a Notation and analysis results. Under classic rules the console
 * wording reuses the fixed strings of the header, with line breaks placed by hand; other notations
 * compose their text from kind() and example(). The Front argument chooses between page wording,
 * one sentence that never mentions help, and console wording. hint_text puts its lines together
 * from report_format's helpers: limit_line, average_text, adds_to_best and sure_finish_line.
 */
#include "text/play_text.h"

#include "text/report_format.h"

namespace abguess {

namespace {

// A notation counts as classic when its kind() text equals a default-constructed Notation's, so
// two notations whose kind text is the same get the same wording.
bool is_classic(const Notation& notation) { return notation.kind() == Notation().kind(); }

}  // namespace

std::string play_greeting(const Notation& notation, bool adversary, Front front) {
  // The page greeting is one sentence with no line break and no mention of help, even under
  // classic rules.
  if (front == Front::Page) {
    const std::string secret = is_classic(notation) ? "I hold a secret of four different digits (0123 counts)"
                                                    : "I hold a secret of " + notation.kind() + " (such as " +
                                                          notation.example() + ")";
    return secret + (adversary ? ", and I may change it as long as every answer stays true. Guess it." : ". Guess it.");
  }
  // Classic console greetings come from the header constants, whose line breaks are fixed.
  if (is_classic(notation)) return std::string(adversary ? ADVERSARY_GREETING : PLAY_GREETING);
  const std::string secret = "I hold a secret of " + notation.kind() + " (such as " + notation.example() + ")";
  // The kind of code varies in length: the adversary's sentence is left
  // for the console to wrap at words.
  return adversary ? secret + ", and I may change it as long as every answer stays true. Guess it; help lists the "
                              "commands."
                   : secret + ".\nGuess it; help lists the commands.";
}

std::string not_a_play_text(const Notation& notation, Front front) {
  // On the page the refusal leaves out ", or help", since it offers no commands.
  if (front == Front::Page) return "Please type " + notation.kind() + ", such as " + notation.example() + ".";
  if (is_classic(notation)) return std::string(NOT_A_PLAY);
  return "Please type " + notation.kind() + ", such as " + notation.example() + ", or help.";
}

std::string found_text(const Notation& notation, Code code, std::size_t guesses, std::size_t taken_back) {
  // Only the count is pluralised: 1 guess with none taken back reads "Found 0123 in 1 guess.";
  // taken_back adds a bracket only when above zero.
  std::string found =
      "Found " + notation.text(code) + " in " + std::to_string(guesses) + (guesses == 1 ? " guess" : " guesses");
  if (taken_back > 0) found += " (" + std::to_string(taken_back) + " taken back)";
  return found + ".";
}

std::string took_back_text(const Notation& notation, Code code) {
  return "Took back " + notation.text(code) + "; it still counts.";
}

std::string secret_was_text(const Notation& notation, Code secret) {
  return "The secret was " + notation.text(secret) + ".";
}

std::string par_hint_text(const Notation& notation, const ParValue& best) {
  // An unproven par shows its floor too: par 5 with lower 4 ends "; the par is at least 4, not
  // proven in the time given)".
  const std::string finish =
      std::to_string(best.par) + (best.par == 1 ? " guess surely finishes" : " guesses surely finish");
  return "Hint: " + notation.text(best.guess) + " (" + finish + " from here with it" +
         (best.proven() ? ", the par)"
                        : "; the par is at least " + std::to_string(best.lower) + ", not proven in the time given)");
}

std::string no_search_text(const std::string& reason) {
  return "No hints and no review here: " + reason + ".";
}

std::string guesses_allowed_text(int max_guesses) {
  return "You have " + std::to_string(max_guesses) + (max_guesses == 1 ? " guess." : " guesses.");
}

std::string out_of_guesses_text(int max_guesses) {
  return "That was the last of your " + std::to_string(max_guesses) + (max_guesses == 1 ? " guess." : " guesses.");
}

std::string no_take_back_text(int max_guesses) {
  return "Under the limit of " + std::to_string(max_guesses) + (max_guesses == 1 ? " guess" : " guesses") +
         " every guess counts: none can be taken back.";
}

std::string limit_review_text(const LimitStanding& standing) {
  const std::string within = " within " + std::to_string(standing.max_guesses) +
                             (standing.max_guesses == 1 ? " guess" : " guesses");
  // A known losing row is told first, then a search that was not settled, then a proven
  // impossibility; only otherwise is the guarantee said to be kept.
  if (standing.lost_at_row) {
    return "Guess " + std::to_string(*standing.lost_at_row) + " lost the guarantee of finding the code" + within + ".";
  }
  if (!standing.settled) return "Whether every guess kept the guarantee of finding the code" + within +
                                " was not settled in the time given.";
  if (!standing.sure) return "No strategy finds every code" + within + " (proven).";
  return "Every guess kept the guarantee of finding the code" + within + ".";
}

std::string hint_text(const Notation& notation, const Report& position) {
  // Each line short enough to follow the prompt on a line of its own.
  std::string text;
  // Once a limit can no longer be kept, the average-based best guess is skipped: the hint falls
  // back to the sure-finish guess, followed by the limit line.
  if (position.limit && !position.limit->sure) {
    // No strategy keeps the limit any more: what still surely finishes.
    text = position.sure ? "Hint: " + notation.text(position.sure->guess) + " (surely finishes within " +
                               std::to_string(position.sure->more) + " more guesses)."
                         : std::string("Hint: none found in the time given.");
    return text + '\n' + limit_line(*position.limit);
  }
  // Without a best guess the hint names the first code left, so codes must not be empty on this
  // path.
  if (!position.best) {
    // Counting as abguess does, one code left needs no more guessing; the
    // player still has to type it.
    return "Hint: " + notation.text(position.codes.front()) + " (the only code left)";
  }
  const NextGuess& best = *position.best;
  text = "Hint: " + notation.text(best.guess) + " (" +
         average_text(best.figure, static_cast<int>(position.codes.size())) + " guesses on average from it on, " +
         (best.figure.proven() ? "proven best)" : "the best found in the time given)");
  // The sure-finish line is added only when adds_to_best finds that it tells more than the best
  // guess's worst case.
  if (position.sure && adds_to_best(*position.sure, position.best)) {
    text += '\n';
    text += sure_finish_line(*position.sure, notation);
  }
  // The limit line comes last, after the average and any sure-finish line.
  if (position.limit) {
    text += '\n';
    text += limit_line(*position.limit);
  }
  return text;
}

}  // namespace abguess
