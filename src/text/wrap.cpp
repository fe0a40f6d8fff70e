/*
 * Breaks text into lines at blanks: wrap_words fills each line greedily and indents every line
 * after the first, while fit_to_screen wraps an over-wide line, keeping its leading blanks as a
 * margin on every piece.
 */
#include "text/wrap.h"

#include <algorithm>
#include <sstream>

namespace abguess {

std::vector<std::string> wrap_words(const std::string& text, std::size_t width, std::size_t indent) {
  std::vector<std::string> lines;
  std::istringstream words(text);
  std::string line;
  for (std::string word; words >> word;) {
    const std::size_t start = lines.empty() ? 0 : indent;
    // A word is never split, so an over-long one stands alone on its line.
    if (!line.empty() && start + line.size() + 1 + word.size() > width) {
      lines.push_back(std::string(start, ' ') + line);
      line.clear();
    }
    line += line.empty() ? word : " " + word;
  }
  // Empty text still gives one empty line.
  if (!line.empty() || lines.empty()) lines.push_back(std::string(lines.empty() ? 0 : indent, ' ') + line);
  return lines;
}

std::vector<std::string> fit_to_screen(const std::string& line) {
  if (line.size() <= SCREEN_WIDTH) return {line};
  const std::size_t lead = std::min(line.find_first_not_of(' '), line.size());
  const std::string margin(lead, ' ');
  std::vector<std::string> lines = wrap_words(line.substr(lead), SCREEN_WIDTH - lead, 2);
  for (std::string& each : lines) each = margin + each;
  return lines;
}

}  // namespace abguess
