/*
 * Each guess is answered through the host and kept in played_, while standing_ indexes the entries
 * not taken back, so a take-back only marks its entry and the answer it showed stays recorded.
 */
#include "analysis/game_record.h"

namespace abguess {

Row GameRecord::guess(Code g) {
  const std::vector<Row> before = host_.rows();
  const Row row = host_.guess(g);
  standing_.push_back(played_.size());
  played_.push_back({before, row, hint_pending_, false});
  hint_pending_ = false;
  return row;
}

std::optional<Code> GameRecord::take_back() {
  if (standing_.empty()) return std::nullopt;
  const Code taken = host_.rows().back().guess;
  host_.take_back();
  played_[standing_.back()].taken_back = true;
  standing_.pop_back();
  return taken;
}

}  // namespace abguess
