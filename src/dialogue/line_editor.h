// Line editing and history at a terminal, through libedit (BSD licence):
// arrow keys move within the line and through the lines typed before,
// instead of printing ^[[D.  Pipes and files are read as they always were.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace abguess {

// Where a dialogue's lines come from when a person types them.
class LineSource {
 public:
  virtual ~LineSource() = default;
  // Shows `prompt`, then returns the line typed without its break; nothing
  // at the end of input.
  virtual std::optional<std::string> read_line(std::string_view prompt) = 0;
};

class TerminalLineEditor final : public LineSource {
 public:
  // True when standard input and output are both a terminal: only then is
  // there a person to edit lines for.
  static bool wanted();

  std::optional<std::string> read_line(std::string_view prompt) override;
};

}  // namespace abguess
