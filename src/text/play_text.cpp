#include "text/play_text.h"

#include "text/report_format.h"

namespace abguess {

namespace {

bool is_classic(const Notation& notation) { return notation.kind() == Notation().kind(); }

}  // namespace

std::string play_greeting(const Notation& notation, bool adversary, Front front) {
  if (front == Front::Page) {
    const std::string secret = is_classic(notation) ? "I hold a secret of four different digits (0123 counts)"
                                                    : "I hold a secret of " + notation.kind() + " (such as " +
                                                          notation.example() + ")";
    return secret + (adversary ? ", and I may change it as long as every answer stays true. Guess it." : ". Guess it.");
  }
  if (is_classic(notation)) return std::string(adversary ? ADVERSARY_GREETING : PLAY_GREETING);
  const std::string secret = "I hold a secret of " + notation.kind() + " (such as " + notation.example() + ")";
  // The kind of code varies in length: the adversary's sentence is left
  // for the console to wrap at words.
  return adversary ? secret + ", and I may change it as long as every answer stays true. Guess it; help lists the "
                              "commands."
                   : secret + ".\nGuess it; help lists the commands.";
}

std::string not_a_play_text(const Notation& notation, Front front) {
  if (front == Front::Page) return "Please type " + notation.kind() + ", such as " + notation.example() + ".";
  if (is_classic(notation)) return std::string(NOT_A_PLAY);
  return "Please type " + notation.kind() + ", such as " + notation.example() + ", or help.";
}

std::string found_text(const Notation& notation, Code code, std::size_t guesses, std::size_t taken_back) {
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
  const std::string finish =
      std::to_string(best.par) + (best.par == 1 ? " guess surely finishes" : " guesses surely finish");
  return "Hint: " + notation.text(best.guess) + " (" + finish + " from here with it" +
         (best.proven() ? ", the par)"
                        : "; the par is at least " + std::to_string(best.lower) + ", not proven in the time given)");
}

std::string no_search_text(const std::string& reason) {
  return "No hints and no review here: " + reason + ".";
}

std::string hint_text(const Notation& notation, const Report& position) {
  if (!position.best) {
    // Counting as abguess does, one code left needs no more guessing; the
    // player still has to type it.
    return "Hint: " + notation.text(position.codes.front()) + " (the only code left)";
  }
  const NextGuess& best = *position.best;
  return "Hint: " + notation.text(best.guess) + " (" +
         average_text(best.figure, static_cast<int>(position.codes.size())) + " guesses on average from it on, " +
         (best.figure.proven() ? "proven best)" : "the best found in the time given)");
}

}  // namespace abguess
