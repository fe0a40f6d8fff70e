#include "report_format.h"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "dialogue_text.h"

namespace abguess {

namespace {


// Four decimals, as a number: 91 / 37 gives 2.4595.
double rounded(double value) { return std::round(value * 10000.0) / 10000.0; }

double per_code(int total, int codes) { return codes == 0 ? 0.0 : static_cast<double>(total) / codes; }


// Guesses lost by the row's guess; a range when either figure is a bound.
std::string lost_text(const RowGrade& grade) {
  const int n = grade.codes_before;
  if (grade.best.proven() && grade.yours.proven()) {
    if (grade.yours.total == grade.best.total) return "none lost";
    return two_decimals(per_code(grade.yours.total - grade.best.total, n)) + " lost";
  }
  const int least = std::max(0, grade.yours.lower - grade.best.total);
  const int most = grade.yours.total - grade.best.lower;
  return "between " + two_decimals(per_code(least, n)) + " and " + two_decimals(per_code(most, n)) + " lost";
}

}  // namespace

std::string two_decimals(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

std::string average_text(const Figure& figure, int codes) {
  if (figure.proven()) return two_decimals(per_code(figure.total, codes));
  return "between " + two_decimals(per_code(figure.lower, codes)) + " and " + two_decimals(per_code(figure.total, codes));
}

std::string codes_left_line(const std::vector<Code>& codes, int list) {
  std::string line = std::to_string(codes.size()) + (codes.size() == 1 ? " code left" : " codes left");
  if (!codes.empty() && static_cast<int>(codes.size()) <= list) {
    line += ":";
    for (const Code c : codes) {
      line += ' ';
      line += code_text(c).data();
    }
  }
  return line + ".";
}

std::string best_guess_line(const NextGuess& best, int codes) {
  std::string line = best.figure.proven() ? "Best next guess: " : "Best next guess found in the time given: ";
  line += code_string(best.guess) + " (" + average_text(best.figure, codes) + " guesses left on average, " +
          std::to_string(best.worst) + " at worst; ";
  line += best.figure.proven() ? "proven best)." : "not proven best)." ;
  return line;
}

std::string grade_line(int row_number, const RowGrade& grade) {
  const int n = grade.codes_before;
  std::string line = "Row " + std::to_string(row_number) + ", " + code_string(grade.row.guess) + ": " +
                     average_text(grade.yours, n) + " guesses left on average";
  const bool as_good = grade.best.proven() && grade.yours.proven() && grade.yours.total == grade.best.total;
  if (as_good) {
    line += ", as with the best guess: none lost";
  } else {
    line += " with it, " + average_text(grade.best, n) + " with the best guess (such as " +
            code_string(grade.best_guess) + "): " + lost_text(grade);
  }
  line += grade.best.proven() && grade.yours.proven() ? " (proven)." : " (not proven in the time given).";
  return line;
}

std::vector<std::string> report_lines(const Report& report, int list) {
  std::vector<std::string> lines;
  if (!report.conflict.empty()) {
    lines.push_back("No code fits " + row_list_text(report.conflict) + " together; please check them.");
    return lines;
  }
  for (std::size_t k = 0; k < report.rows.size(); ++k) lines.push_back(grade_line(static_cast<int>(k) + 1, report.rows[k]));
  lines.push_back(codes_left_line(report.codes, list));
  const int n = static_cast<int>(report.codes.size());
  if (report.solved) {
    lines.push_back("Found " + code_string(report.codes.front()) + ".");
  } else if (report.best) {
    lines.push_back(best_guess_line(*report.best, n));
  } else if (n == 1) {
    lines.push_back("The code is " + code_string(report.codes.front()) + ".");
  }
  return lines;
}

std::string report_json(const Report& report) {
  using nlohmann::json;
  json out;
  out["objective"] = std::string(objective_name(report.objective));
  out["codes_left"] = report.codes.size();
  json codes = json::array();
  for (const Code c : report.codes) codes.push_back(code_string(c));
  out["codes"] = codes;
  out["solved"] = report.solved;
  const int n = static_cast<int>(report.codes.size());
  if (report.best) {
    json best = {{"guess", code_string(report.best->guess)},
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
    json row = {{"guess", code_string(grade.row.guess)},
                {"answer", answer_text(grade.row.answer)},
                {"codes_before", grade.codes_before},
                {"codes_after", grade.codes_after},
                {"total_best", grade.best.total},
                {"total_yours", grade.yours.total},
                {"lost", rounded(per_code(grade.yours.total - grade.best.total, grade.codes_before))},
                {"best_guess", code_string(grade.best_guess)},
                {"proven", grade.best.proven() && grade.yours.proven()}};
    if (!grade.best.proven()) row["lower_best"] = grade.best.lower;
    if (!grade.yours.proven()) row["lower_yours"] = grade.yours.lower;
    rows.push_back(row);
  }
  out["rows"] = rows;
  out["conflict"] = report.conflict.empty() ? json(nullptr) : json(report.conflict);
  return out.dump();
}

}  // namespace abguess
