/*
 * Turns analysis results (row grades, reports, reviews and conflicts) into the lines a player
 * reads and into one JSON object for programs. Figures are totals of guesses over a set of codes:
 * per_code makes them averages, two_decimals and hundredths render them, and a figure not proven
 * is shown as the range from its lower bound to its total. Losses are worked out from the rounded
 * hundredths actually printed, so the figures on a line subtract, and the lines of a review add
 * up, exactly as shown. report_lines and review_lines build whole listings from the per-row
 * helpers, and report_json gives the same report in machine form.
 */
#include "text/report_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "text/dialogue_text.h"

namespace abguess {

namespace {


// Four decimals, as a number: 91 / 37 gives 2.4595.
double rounded(double value) { return std::round(value * 10000.0) / 10000.0; }

// Zero codes give 0.0 instead of dividing by zero.
double per_code(int total, int codes) { return codes == 0 ? 0.0 : static_cast<double>(total) / codes; }

// A total over `codes` codes as the hundredths of a guess it is shown
// with: a loss is shown as the difference of the figures shown, so the
// figures on a line, and the lines of a review, add up as printed.
long hundredths(int total, int codes) { return std::lround(100.0 * per_code(total, codes)); }

// Divides the whole hundredths by 100 before formatting, so 246 prints as "2.46".
std::string hundredths_text(long value) { return two_decimals(static_cast<double>(value) / 100.0); }

// Guesses lost, in hundredths, as the figures shown give them.
struct ShownLoss {
  // The smallest loss the shown figures allow: your lower bound's hundredths less the best
  // total's, never below zero.
  long least = 0;
  // The largest loss: your total's hundredths less the best's lower bound's; this one is not
  // clamped.
  long most = 0;
};

ShownLoss shown_loss(const RowGrade& grade, int codes) {
  // With 37 codes and both figures proven, yours 115 (3.11) and best 109 (2.95): least = 311 − 295
  // = 16 and most = 16, shown as "0.16 guesses lost".
  return {std::max(0L, hundredths(grade.yours.lower, codes) - hundredths(grade.best.total, codes)),
          hundredths(grade.yours.total, codes) - hundredths(grade.best.lower, codes)};
}

// "none lost", "0.12 guesses lost", "between 0.01 and 0.10 guesses lost".
std::string lost_text(const ShownLoss& loss, bool whole_guesses) {
  // In whole mode the codes are 1, so a value is 100 times a whole count and dividing by 100 gives
  // it back: 300 reads "3".
  const auto amount = [whole_guesses](long value) {
    return whole_guesses ? std::to_string(value / 100) : hundredths_text(value);
  };
  // Singular only for exactly one whole guess; decimal amounts such as "1.00" keep "guesses".
  const auto unit = [whole_guesses](long value) { return whole_guesses && value == 100 ? " guess" : " guesses"; };
  // Equal bounds give one amount, and a zero amount reads "none lost".
  if (loss.least == loss.most) return loss.most == 0 ? "none lost" : amount(loss.most) + unit(loss.most) + " lost";
  // A range always takes the plural unit.
  return "between " + amount(loss.least) + " and " + amount(loss.most) + " guesses lost";
}

// A row's loss is always in decimals, averaged over the codes before its guess.
std::string lost_text(const RowGrade& grade) { return lost_text(shown_loss(grade, grade.codes_before), false); }

}  // namespace

std::string two_decimals(double value) {
  char text[32];
  // printf rounding to two places: 2.4595 gives "2.46".
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

std::string average_text(const Figure& figure, int codes) {
  // An unproven figure becomes a range: with 37 codes, lower 89 and total 91 give "between 2.41
  // and 2.46".
  if (figure.proven()) return two_decimals(per_code(figure.total, codes));
  return "between " + two_decimals(per_code(figure.lower, codes)) + " and " + two_decimals(per_code(figure.total, codes));
}

std::string codes_left_line(const std::vector<Code>& codes, int list, const Notation& notation) {
  std::string line = std::to_string(codes.size()) + (codes.size() == 1 ? " code left" : " codes left");
  // Codes are listed only when some are left and their count is at most list; a list of zero or
  // less never lists any.
  if (!codes.empty() && static_cast<int>(codes.size()) <= list) {
    line += ":";
    for (const Code c : codes) {
      line += ' ';
      line += notation.text(c);
    }
  }
  return line + ".";
}

std::string best_guess_detail(const NextGuess& best, int codes) {
  return average_text(best.figure, codes) + " guesses on average from it on, " + std::to_string(best.worst) +
         " at worst; " + (best.figure.proven() ? "proven best" : "not proven best");
}

std::string best_guess_line(const NextGuess& best, int codes, const Notation& notation) {
  // The heading itself says whether the best guess is proven or only the best found in the time
  // given.
  const std::string head = best.figure.proven() ? "Best next guess: " : "Best next guess found in the time given: ";
  return head + notation.text(best.guess) + " (" + best_guess_detail(best, codes) + ").";
}

std::string lost_amount_text(const RowGrade& grade) {
  const ShownLoss loss = shown_loss(grade, grade.codes_before);
  // Uses the same ShownLoss as the grade line's lost text, so the amount here matches what that
  // line prints.
  if (loss.least == loss.most) return loss.most == 0 ? "none" : hundredths_text(loss.most);
  return "between " + hundredths_text(loss.least) + " and " + hundredths_text(loss.most);
}

namespace {

std::string guesses_text(int guesses) { return std::to_string(guesses) + (guesses == 1 ? " guess" : " guesses"); }

// A row graded against a limit on guesses whose guess, or every guess at
// its position, cannot keep it whatever the answer.
std::string past_limit_grade_line(const std::string& head, const RowGrade& grade, int limit,
                                  const Notation& notation) {
  // The unit is singular only for a limit of one guess.
  const std::string within = "within " + guesses_text(limit);
  // When even the best guess's total is past the limit, its lower bound decides: also past means
  // proven that no guess can, otherwise the search was not settled.
  if (past_limit(grade.best.total)) {
    return head + (past_limit(grade.best.lower) ? "no guess could surely find every code " + within + " here."
                                                : "whether any guess could surely find every code " + within +
                                                      " here was not settled in the time given.");
  }
  const std::string best = "the best guess (such as " + notation.text(grade.best_guess) + ") does, with " +
                           average_text(grade.best, grade.codes_before) + " guesses on average from it on";
  // Here the best guess keeps the limit; yours is proven unable when its lower bound is past it,
  // and otherwise only no way was found.
  if (past_limit(grade.yours.lower)) {
    return head + "this guess cannot surely find every code " + within + "; " + best + " (proven).";
  }
  return head + "no way for this guess to surely find every code " + within + " was found in the time given; " +
         best + " (not proven).";
}

}  // namespace

std::string grade_line(int row_number, const RowGrade& grade, const Notation& notation, std::optional<int> limit) {
  const int n = grade.codes_before;
  // Under a limit, a row where either figure is past it gets the limit sentence in place of
  // averages.
  if (limit && (past_limit(grade.best.total) || past_limit(grade.yours.total))) {
    return past_limit_grade_line("Row " + std::to_string(row_number) + ", " + notation.text(grade.row.guess) + ": ",
                                 grade, *limit, notation);
  }
  // The row's own guess is counted: the figure is the guesses from it on.
  std::string line = "Row " + std::to_string(row_number) + ", " + notation.text(grade.row.guess) + ": " +
                     average_text(grade.yours, n) + " guesses on average from this guess on";
  // Both figures must be proven and equal; equal totals that are not proven go to the loss branch,
  // which may show a range.
  const bool as_good = grade.best.proven() && grade.yours.proven() && grade.yours.total == grade.best.total;
  if (as_good) {
    line += ", as from the best guess: none lost";
  } else {
    line += ", " + average_text(grade.best, n) + " from the best guess (such as " + notation.text(grade.best_guess) +
            "): " + lost_text(grade);
  }
  // The closing bracket is "(proven)" only when both figures are proven.
  line += grade.best.proven() && grade.yours.proven() ? " (proven)." : " (not proven in the time given).";
  return line;
}

std::string limit_line(const LimitStanding& standing) {
  const std::string limit = "the limit of " + guesses_text(standing.max_guesses) + " (" +
                            std::to_string(standing.guesses_made) + " played)";
  // Checked in order: kept, then not settled, then lost, where a known row is named before the
  // bare proof.
  if (standing.sure) return "Every code left can surely be found within " + limit + ".";
  if (!standing.settled) return "Whether every code left can be found within " + limit + " was not settled in the time given.";
  const std::string none = "no strategy finds every code left within " + limit + ".";
  if (standing.lost_at_row) return "Row " + std::to_string(*standing.lost_at_row) + " lost the guarantee: " + none;
  return "Proven: " + none;
}

std::string sure_finish_line(const SureFinish& sure, const Notation& notation) {
  return "From here you can surely finish within " + std::to_string(sure.more) + " more " +
         (sure.more == 1 ? "guess" : "guesses") + ", with " + notation.text(sure.guess) +
         (sure.fewest ? "." : " (fewer not ruled out).");
}

bool adds_to_best(const SureFinish& sure, const std::optional<NextGuess>& best) {
  // The line is dropped only when fewer guesses are not ruled out, a best guess exists, and its
  // worst case equals sure.more: worst 4 and more 4 hide it.
  return sure.fewest || !best || best->worst != sure.more;
}

std::vector<std::string> report_lines(const Report& report, int list, const Notation& notation) {
  std::vector<std::string> lines;
  // A conflict returns just two lines: the rows that clash and what dropping them leaves; no
  // grades follow.
  if (report.conflict) {
    lines.push_back("No code fits " + row_list_text(report.conflict->rows) + " together; please check them.");
    lines.push_back(dropping_text(*report.conflict));
    return lines;
  }
  // Only the maximum of guesses is passed on, so grade_line can test each row against it.
  const std::optional<int> limit =
      report.limit ? std::optional<int>(report.limit->max_guesses) : std::optional<int>();
  for (std::size_t k = 0; k < report.rows.size(); ++k) {
    lines.push_back(grade_line(static_cast<int>(k) + 1, report.rows[k], notation, limit));
  }
  lines.push_back(codes_left_line(report.codes, list, notation));
  const int n = static_cast<int>(report.codes.size());
  // The limit line is left out once the code is found.
  if (report.limit && !report.solved) lines.push_back(limit_line(*report.limit));
  // A solved report names codes.front() as the code found; without a best guess and with exactly
  // one code left, that code is named; otherwise nothing about the next guess is said.
  if (report.solved) {
    lines.push_back("Found " + notation.text(report.codes.front()) + ".");
  } else if (report.best) {
    lines.push_back(best_guess_line(*report.best, n, notation));
  } else if (n == 1) {
    lines.push_back("The code is " + notation.text(report.codes.front()) + ".");
  }
  // The sure-finish line can follow any of the three endings, unless adds_to_best finds it says no
  // more than the best guess.
  if (report.sure && adds_to_best(*report.sure, report.best)) lines.push_back(sure_finish_line(*report.sure, notation));
  return lines;
}

namespace {

// Raw whole totals, for the adversary's review: an unproven figure reads "lower to total", for
// example "5 to 6".
std::string whole_figure(const Figure& figure) {
  return figure.proven() ? std::to_string(figure.total)
                         : std::to_string(figure.lower) + " to " + std::to_string(figure.total);
}

// One played guess: the figure with it against the best, and the loss.
std::string review_line(std::size_t number, const ReviewLine& line, bool whole, ShownLoss& loss,
                        const Notation& notation) {
  // The loss is written into the caller's ShownLoss, for review_lines to add up.
  const RowGrade& g = line.grade;
  std::string text = std::to_string(number) + ". " + notation.text(g.row.guess) + " " + answer_text(g.row.answer);
  if (line.taken_back) {
    // A taken-back guess counts as exactly one guess lost (100 hundredths) in both modes: "1 guess
    // lost" in whole mode, "1.00 guesses lost" in decimals.
    loss = {100, 100};
    return text + ", taken back: " + lost_text(loss, whole);
  }
  text += ", " + std::to_string(g.codes_before) + " -> " + std::to_string(g.codes_after) +
          (g.codes_after == 1 ? " code: " : " codes: ");
  // In whole mode codes is 1, so yours 6 against par 5 gives least = most = 600 − 500 = 100, "1
  // guess lost".
  const int codes = whole ? 1 : g.codes_before;
  const auto figure = [whole, codes](const Figure& f) { return whole ? whole_figure(f) : average_text(f, codes); };
  loss = shown_loss(g, codes);
  // A largest possible loss of zero means the guess matches the best, or the par.
  if (loss.most == 0) {
    text += figure(g.yours) + (whole ? ", the par" : ", as the best");
  } else {
    text += figure(g.yours) + " against " + (whole ? "par " : "") + figure(g.best) + " with " +
            notation.text(g.best_guess);
  }
  text += ": " + lost_text(loss, whole);
  // The bracket appears when either figure is not proven, so a line can show a range and still be
  // flagged.
  if (!(g.best.proven() && g.yours.proven())) text += " (not proven in the time given)";
  if (line.hinted) text += " (after a hint)";
  return text;
}

}  // namespace

std::vector<std::string> review_lines(const Review& review, bool found, int guesses, const Notation& notation,
                                      bool out_of_guesses) {
  // An adversary's review counts whole guesses against the par, not averages.
  const bool whole = review.adversary;
  std::vector<std::string> lines;
  lines.push_back(whole ? "Review (guesses that surely finish with your guess, against the par):"
                        : "Review (guesses on average from each guess on, against the best guess):");
  ShownLoss total;
  bool proven = true;
  for (std::size_t k = 0; k < review.lines.size(); ++k) {
    ShownLoss loss;
    lines.push_back("  " + review_line(k + 1, review.lines[k], whole, loss, notation));
    // The sum adds the shown losses row by row, taken-back rows at 100 each, so "In all" equals
    // the sum of the lines printed.
    total.least += loss.least;
    total.most += loss.most;
    const RowGrade& g = review.lines[k].grade;
    // proven stays true only while every row not taken back has both figures proven; taken-back
    // rows never clear it.
    proven = proven && (review.lines[k].taken_back || (g.best.proven() && g.yours.proven()));
  }
  std::string sum = "In all: " + lost_text(total, whole);
  // Whole mode never prints "(proven)" on the sum, but does give the par from the first guess, as
  // a range when it is not proven.
  if (whole) {
    const Figure& par = review.best_from_first;
    sum += ". The par from your first guess is " +
           (par.proven() ? std::to_string(par.total)
                         : "between " + std::to_string(par.lower) + " and " + std::to_string(par.total));
  } else {
    sum += proven ? " (proven)" : "";
    sum += ". Best play from your first guess needs " + average_text(review.best_from_first, review.codes) +
           " guesses on average";
  }
  const std::string count = std::to_string(guesses) + (guesses == 1 ? " guess" : " guesses");
  // Found comes first, then running out of guesses; otherwise the player gave up.
  sum += found ? "; you took " + count + "."
        : out_of_guesses ? "; your " + count + " ran out."
                         : "; you gave up after " + count + ".";
  lines.push_back(sum);
  return lines;
}

std::string counting_text(Objective objective, const Rules& rules) {
  // The exact answer is built from rules.positions, so four positions read "4A 0B".
  return objective == Objective::Named
             ? "Counting the guesses until one code is left."
             : "Counting every guess until the code is answered " + std::to_string(rules.positions) + "A 0B.";
}

std::string codes_count_text(int codes) {
  // Zero reads "no code", not "0 codes".
  return codes == 0 ? std::string("no code") : std::to_string(codes) + (codes == 1 ? " code" : " codes");
}

std::string dropping_text(const Conflict& conflict) {
  // True when dropping some single row leaves at least one code.
  const bool one_will_do = std::any_of(conflict.codes_without.begin(), conflict.codes_without.end(),
                                       [](int codes) { return codes > 0; });
  std::string text;
  // When one drop will do, or no fewest set is known, each row is listed with what its drop
  // leaves; the loop stops at the shorter of rows and codes_without.
  if (one_will_do || conflict.fewest_dropped.empty()) {
    for (std::size_t k = 0; k < conflict.rows.size() && k < conflict.codes_without.size(); ++k) {
      text += k == 0 ? "Dropping row " : "; dropping row ";
      text += std::to_string(conflict.rows[k]) + " leaves " + codes_count_text(conflict.codes_without[k]);
    }
    return text + ".";
  }
  // Otherwise no single drop helps: the text says so, then names the fewest rows whose removal
  // leaves codes.
  text = conflict.rows.size() == 1 ? "Dropping row " + std::to_string(conflict.rows.front()) + " leaves no code"
                                   : std::string("Dropping any one of them leaves no code");
  return text + "; dropping " + row_list_text(conflict.fewest_dropped) + " leaves " +
         codes_count_text(conflict.codes_after_dropping) + ".";
}

std::string report_json(const Report& report, const Notation& notation) {
  using nlohmann::json;
  json out;
  out["objective"] = std::string(objective_name(report.objective));
  // The counts text takes the exact answer from answer_text, not from the sentence counting_text
  // builds.
  out["counts"] = report.objective == Objective::Named ? "guesses until one code is left"
                                                       : "every guess until the code is answered " +
                                                             answer_text(notation.rules().exact());
  out["codes_left"] = report.codes.size();
  json codes = json::array();
  for (const Code c : report.codes) codes.push_back(notation.text(c));
  out["codes"] = codes;
  out["solved"] = report.solved;
  const int n = static_cast<int>(report.codes.size());
  if (report.best) {
    json best = {{"guess", notation.text(report.best->guess)},
                 {"total", report.best->figure.total},
                 {"expected", rounded(per_code(report.best->figure.total, n))},
                 {"worst", report.best->worst},
                 {"proven", report.best->figure.proven()}};
    if (!report.best->figure.proven()) best["lower"] = report.best->figure.lower;
    out["best"] = best;
  } else {
    out["best"] = nullptr;
  }
  json rows = json::array();
  for (const RowGrade& grade : report.rows) {
    json row = {{"guess", notation.text(grade.row.guess)},
                {"answer", answer_text(grade.row.answer)},
                {"codes_before", grade.codes_before},
                {"codes_after", grade.codes_after},
                {"total_best", grade.best.total},
                {"total_yours", grade.yours.total},
                {"lost", rounded(per_code(grade.yours.total - grade.best.total, grade.codes_before))},
                {"best_guess", notation.text(grade.best_guess)},
                {"proven", grade.best.proven() && grade.yours.proven()}};
    if (!grade.best.proven()) row["lower_best"] = grade.best.lower;
    if (!grade.yours.proven()) row["lower_yours"] = grade.yours.lower;
    if (report.limit) {
      // These two keys appear only under a limit, and say whether each figure stays within it.
      row["best_within_limit"] = !past_limit(grade.best.total);
      row["yours_within_limit"] = !past_limit(grade.yours.total);
    }
    rows.push_back(row);
  }
  out["rows"] = rows;
  if (report.sure) {
    out["surely_within"] = {{"more", report.sure->more},
                            {"guess", notation.text(report.sure->guess)},
                            {"fewest", report.sure->fewest}};
  } else {
    out["surely_within"] = nullptr;
  }
  if (report.limit) {
    const LimitStanding& standing = *report.limit;
    out["limit"] = {{"max_guesses", standing.max_guesses},
                    {"guesses_made", standing.guesses_made},
                    {"sure", standing.sure},
                    {"settled", standing.settled},
                    {"lost_at_row", standing.lost_at_row ? json(*standing.lost_at_row) : json(nullptr)}};
  }
  if (report.conflict) {
    out["conflict"] = report.conflict->rows;
    out["codes_without"] = report.conflict->codes_without;
    out["fewest_dropped"] = report.conflict->fewest_dropped;
    out["codes_after_dropping"] = report.conflict->codes_after_dropping;
  } else {
    out["conflict"] = nullptr;
  }
  // dump() with no indent writes the object on one line.
  return out.dump();
}

}  // namespace abguess
