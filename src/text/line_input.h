// Reading a dialogue's input a line at a time.
#pragma once

#include <istream>
#include <optional>
#include <string>

namespace abguess {

// The longest line kept; the rest of a longer line is read and dropped, so
// no input, however long, grows memory without bound.
inline constexpr std::size_t LONGEST_LINE = 4096;

// The next line without its line break, or nothing at the end of input.  A
// last line without a line break still counts.  Reads nothing past the
// line's end.
std::optional<std::string> read_line(std::istream& in);

// The line without blanks at either end, in lower case.
std::string command_word(const std::string& line);

}  // namespace abguess
