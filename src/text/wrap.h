// Text broken into lines at word boundaries, so that everything the
// programs print fits a terminal of 80 columns.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace abguess {

inline constexpr std::size_t SCREEN_WIDTH = 80;

// `text` broken into lines of at most `width` columns at blanks, each line
// after the first indented by `indent` blanks; a word longer than a line
// stands alone on its line.
std::vector<std::string> wrap_words(const std::string& text, std::size_t width, std::size_t indent = 0);

// A line as printed on a screen of SCREEN_WIDTH columns: unchanged when it
// fits, else wrapped at words, keeping its own indentation and indenting
// what follows two columns more.
std::vector<std::string> fit_to_screen(const std::string& line);

}  // namespace abguess
