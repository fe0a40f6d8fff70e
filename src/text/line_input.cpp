/*
 * Reads one line at a time straight from a stream's buffer, keeping at most LONGEST_LINE
 * characters of it, and reduces a line to a trimmed, lower-cased word for matching commands.
 */
#include "text/line_input.h"

namespace abguess {

std::optional<std::string> read_line(std::istream& in) {
  std::streambuf* buffer = in.rdbuf();
  if (buffer == nullptr) return std::nullopt;
  using Traits = std::char_traits<char>;
  std::string line;
  bool read_any = false;
  for (;;) {
    // Taking characters from the buffer one at a time stops right after the newline, so nothing
    // past this line is consumed.
    const int ch = buffer->sbumpc();
    if (ch == Traits::eof()) break;
    read_any = true;
    if (ch == '\n') break;
    // Characters past LONGEST_LINE are still read, but dropped, so the loop always runs to the
    // line's end.
    if (line.size() < LONGEST_LINE) line.push_back(static_cast<char>(ch));
  }
  // Only an end of input with nothing read gives nullopt; a bare "\n" returns an empty string.
  if (!read_any) return std::nullopt;
  return line;
}

std::string command_word(const std::string& line) {
  // '\r' counts as a blank, so a line ending in CR LF still gives the bare word.
  const auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\v' || ch == '\f'; };
  std::size_t begin = 0;
  std::size_t end = line.size();
  while (begin < end && blank(line[begin])) ++begin;
  while (end > begin && blank(line[end - 1])) --end;
  std::string word = line.substr(begin, end - begin);
  for (char& ch : word) {
    // Only ASCII capitals are lowered, whatever the locale; every other byte passes through
    // unchanged.
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return word;
}

}  // namespace abguess
