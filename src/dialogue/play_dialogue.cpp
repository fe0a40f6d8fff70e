#include "play_dialogue.h"

#include <system_error>

#include "dialogue_text.h"
#include "line_input.h"
#include "report_format.h"

namespace abguess {

namespace {

constexpr std::string_view HELP[] = {
    "Type a guess of four different digits, such as 0123; I answer with A (right digit, right place) and",
    "B (right digit, wrong place), as in 4567: 0A2B.",
    "Commands:",
    "  hint     the best next guess, exactly",
    "  left     how many codes are still possible",
    "  undo     take back your last guess",
    "  give up  show the secret and the review",
    "  help     this list",
    "  quit     end (so does the end of input)",
};

std::string lost_text(double least, double most, bool whole) {
  const auto amount = [whole](double v) {
    if (whole) return std::to_string(static_cast<int>(v)) + (v == 1 ? " guess" : " guesses");
    return two_decimals(v) + " guesses";
  };
  if (least == most) return least == 0 ? "none lost" : amount(most) + " lost";
  return "between " + amount(least) + " and " + amount(most) + " lost";
}

}  // namespace

std::optional<Code> parse_played_guess(const std::string& line, std::string_view* reason) {
  std::size_t begin = line.find_first_not_of(" \t\r\v\f");
  std::size_t end = line.find_last_not_of(" \t\r\v\f");
  const std::string text = begin == std::string::npos ? "" : line.substr(begin, end - begin + 1);
  const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  if (!digits) {
    *reason = NOT_A_PLAY;
    return std::nullopt;
  }
  if (text.size() != CODE_DIGITS) {
    *reason = NOT_FOUR_DIGITS;
    return std::nullopt;
  }
  const std::optional<Code> code = parse_code(text);
  if (!code) *reason = REPEATED_DIGITS;
  return code;
}

PlayDialogue::PlayDialogue(std::istream& in, std::ostream& out, Analysis& analysis, ParSearch& pars,
                           std::function<Code()> draw_secret, PlayOptions options)
    : in_(in),
      out_(out),
      analysis_(analysis),
      pars_(pars),
      draw_secret_(std::move(draw_secret)),
      options_(options),
      host_(Host::adversary()) {}

void PlayDialogue::say(std::string_view line) { out_ << line << '\n'; }

void PlayDialogue::ask(std::string_view prompt) {
  out_ << prompt;
  out_.flush();
  // Never go on blind: a stream that cannot take the dialogue ends it.
  if (!out_) throw std::system_error(std::make_error_code(std::errc::io_error), "cannot write to standard output");
}

void PlayDialogue::new_game() {
  host_ = options_.adversary ? Host::adversary() : Host::holding(draw_secret_());
  hinted_.clear();
  hint_pending_ = false;
  say(options_.adversary ? ADVERSARY_GREETING : PLAY_GREETING);
}

bool PlayDialogue::run() {
  new_game();
  for (;;) {
    ask(PLAY_PROMPT);
    const std::optional<std::string> line = read_line(in_);
    if (!line) break;
    const Next next = handle(*line);
    if (next == Next::Quit) break;
    if (next == Next::GameOver) {
      finished_any_ = true;
      if (options_.review) show_review();
      if (!play_again()) break;
      new_game();
    }
  }
  out_.flush();
  return finished_any_;
}

PlayDialogue::Next PlayDialogue::handle(const std::string& line) {
  const std::string word = command_word(line);
  if (word.empty()) return Next::Play;
  if (word == "quit") return Next::Quit;
  if (word == "help") {
    show_help();
  } else if (word == "hint") {
    hint();
  } else if (word == "left") {
    show_left();
  } else if (word == "undo") {
    const bool any = !host_.rows().empty();
    if (!any) {
      say(NO_GUESS_TO_TAKE_BACK);
    } else {
      const Code taken = host_.rows().back().guess;
      host_.take_back();
      hinted_.pop_back();
      say("Took back " + code_string(taken) + ".");
    }
  } else if (word == "give up" || word == "giveup") {
    say("The secret was " + code_string(host_.secret()) + ".");
    return Next::GameOver;
  } else {
    std::string_view reason;
    const std::optional<Code> g = parse_played_guess(line, &reason);
    if (!g) {
      say(reason);
      return Next::Play;
    }
    return take_guess(*g);
  }
  return Next::Play;
}

PlayDialogue::Next PlayDialogue::take_guess(Code g) {
  const Row row = host_.guess(g);
  hinted_.push_back(hint_pending_);
  hint_pending_ = false;
  say(code_string(row.guess) + ": " + answer_text(row.answer));
  if (!host_.found()) return Next::Play;
  const std::size_t count = host_.rows().size();
  say("Found " + code_string(g) + " in " + std::to_string(count) + (count == 1 ? " guess." : " guesses."));
  return Next::GameOver;
}

void PlayDialogue::hint() {
  hint_pending_ = true;
  const std::vector<Row>& rows = host_.rows();
  if (options_.adversary) {
    const ParValue best = pars_.par(rows, std::chrono::steady_clock::now() + options_.budget);
    const std::string finish = std::to_string(best.par) + (best.par == 1 ? " guess surely finishes" : " guesses surely finish") + " from here with it";
    say("Hint: " + code_string(best.guess) + " (" + finish +
        (best.proven() ? ", the par)" : "; the par is at least " + std::to_string(best.lower) + ", not proven in the time given)"));
    return;
  }
  const Report position = analysis_.position(rows, options_.budget);
  if (!position.best) {
    // Counting as abguess does, one code left needs no more guessing; the
    // player still has to type it.
    say("Hint: " + code_string(position.codes.front()) + " (the only code left)");
    return;
  }
  const NextGuess& best = *position.best;
  say("Hint: " + code_string(best.guess) + " (" + average_text(best.figure, static_cast<int>(position.codes.size())) +
      " guesses left on average, " + (best.figure.proven() ? "proven best)" : "the best found in the time given)"));
}

void PlayDialogue::show_left() {
  const std::vector<Code> codes = codes_in(host_.codes_left());
  say(codes_left_line(codes, 10));
}

void PlayDialogue::show_help() {
  for (const std::string_view line : HELP) say(line);
}

void PlayDialogue::show_review() {
  const std::vector<Row>& rows = host_.rows();
  if (rows.empty()) return;
  const Review review = options_.adversary ? review_adversary_game(rows, hinted_, pars_, options_.budget)
                                           : review_game(rows, hinted_, analysis_, options_.budget);
  const bool whole = review.adversary;
  say(whole ? "Review (guesses that surely finish with your guess, against the par):"
            : "Review (guesses left on average with your guess, against the best guess):");
  for (std::size_t k = 0; k < review.lines.size(); ++k) {
    const ReviewLine& line = review.lines[k];
    const RowGrade& g = line.grade;
    std::string text = std::to_string(k + 1) + ". " + code_string(g.row.guess) + " " + answer_text(g.row.answer) +
                       ", " + std::to_string(g.codes_before) + " -> " + std::to_string(g.codes_after) +
                       (g.codes_after == 1 ? " code: " : " codes: ");
    const auto figure = [whole, &g](const Figure& f) {
      if (!whole) return average_text(f, g.codes_before);
      return f.proven() ? std::to_string(f.total) : std::to_string(f.lower) + " to " + std::to_string(f.total);
    };
    const bool as_good = line.lost_most == 0;
    if (as_good) {
      text += figure(g.yours) + (whole ? ", the par" : ", as the best");
    } else {
      text += figure(g.yours) + " against " + (whole ? "par " : "") + figure(g.best) + " with " +
              code_string(g.best_guess);
    }
    text += ": " + lost_text(line.lost_least, line.lost_most, whole);
    if (!(g.best.proven() && g.yours.proven())) text += " (not proven in the time given)";
    if (line.hinted) text += " (after a hint)";
    say("  " + text);
  }
  std::string total = "In all: " + lost_text(review.lost_least, review.lost_most, whole);
  if (whole) {
    const Figure& par = review.best_from_first;
    total += ". The par from your first guess is " +
             (par.proven() ? std::to_string(par.total) : "between " + std::to_string(par.lower) + " and " + std::to_string(par.total));
  } else {
    total += review.proven() ? " (proven)" : "";
    total += ". Best play from your first guess needs " + average_text(review.best_from_first, review.codes) +
             " guesses on average";
  }
  const std::string count = std::to_string(rows.size()) + (rows.size() == 1 ? " guess" : " guesses");
  total += host_.found() ? "; you took " + count + "." : "; you gave up after " + count + ".";
  say(total);
}

bool PlayDialogue::play_again() {
  for (;;) {
    ask(PLAY_AGAIN);
    const std::optional<std::string> line = read_line(in_);
    if (!line) return false;
    const std::string word = command_word(*line);
    if (word == "y" || word == "yes") return true;
    if (word == "n" || word == "no" || word == "quit") return false;
    say(YES_OR_NO);
  }
}

}  // namespace abguess
