#include "wrap.h"

#include <sstream>

namespace abguess {

std::vector<std::string> wrap_words(const std::string& text, std::size_t width, std::size_t indent) {
  std::vector<std::string> lines;
  std::istringstream words(text);
  std::string line;
  for (std::string word; words >> word;) {
    const std::size_t start = lines.empty() ? 0 : indent;
    if (!line.empty() && start + line.size() + 1 + word.size() > width) {
      lines.push_back(std::string(start, ' ') + line);
      line.clear();
    }
    line += line.empty() ? word : " " + word;
  }
  if (!line.empty() || lines.empty()) lines.push_back(std::string(lines.empty() ? 0 : indent, ' ') + line);
  return lines;
}

}  // namespace abguess
