// What a search shared among processes has solved so far, kept in a file
// so that a run stopped, killed or out of time starts again where it was.
//
// The whole-game search is planned alike by every run of the same rules,
// objective and limit, so a task is named by its first guess, the answer
// to it whose part it solves and its second guess.  The file is text:
//
//     abguess checkpoint 1
//     rules 4 7 repeats
//     objective guessed
//     limit none
//     piece 0 1 520 4 611 1210
//     task 0 3 27 1402 1500 840
//     ...
//     end 3 9f0c3a1b2d4e5f60
//
// a task line giving first guess, answer, second guess, the cost found,
// the budget it was costed with (a cost at or above the budget is a lower
// bound) and the milliseconds it took, which show how the work is spread
// over the tasks; a piece line, for a task split further, one part its
// second guess leaves: first guess, answer, second guess, the answer to
// the second guess, that part's exact cost and the milliseconds; the end
// line counts the lines of tasks and pieces and sums every line before it,
// so that a file cut short or altered is refused, never read in part.  It is
// written whole to a file beside it and renamed over it, so a run killed
// while writing leaves the last one.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/objective.h"
#include "core/rules.h"

namespace abguess {

// A task, or with `piece` one part of a task split further: the answer to
// its second guess (a piece is costed exactly: it has no budget).
struct CheckpointTask {
  int first = 0;
  int answer = 0;
  int second_guess = 0;
  int cost = 0;
  int budget = 0;
  int milliseconds = 0;
  std::optional<int> piece;
  bool operator==(const CheckpointTask&) const = default;
};

struct Checkpoint {
  Rules rules;
  Objective objective = Objective::Named;
  std::optional<int> max_guesses;
  std::vector<CheckpointTask> tasks;  // and pieces, in the order they came
};

std::string checkpoint_text(const Checkpoint& checkpoint);

// The checkpoint a text holds; throws std::invalid_argument with the
// reason when it is not one whole and unaltered.
Checkpoint parse_checkpoint(std::string_view text);

// Why a checkpoint cannot resume a search of these rules, objective and
// limit; nothing when it can.
std::optional<std::string> checkpoint_mismatch(const Checkpoint& checkpoint, const Rules& rules, Objective objective,
                                               std::optional<int> max_guesses);

// The file's checkpoint; nothing when there is no such file.  Throws
// std::invalid_argument when it holds no whole checkpoint, and
// std::runtime_error when it cannot be read.
std::optional<Checkpoint> load_checkpoint(const std::string& path);

// Writes the checkpoint whole beside `path` and renames it over `path`;
// throws std::runtime_error with the reason when it cannot.
void save_checkpoint(const std::string& path, const Checkpoint& checkpoint);

// Saves a checkpoint again as tasks and pieces are added, without working
// out its text and sum again.  Saving the whole file for each of thousands
// of small tasks would take longer than the tasks: one added less than ten
// saving times after the last save waits for the next one, or for flush(),
// so saving takes at most a tenth of the time, and a run killed loses only
// what came in those few milliseconds besides the work in progress.
class CheckpointWriter {
 public:
  CheckpointWriter(std::string path, const Checkpoint& start);
  ~CheckpointWriter();
  void add(const CheckpointTask& task);
  // Saves what was added since the last save.
  void flush();

 private:
  std::string path_;
  std::string body_;  // every line before the end line
  std::uint64_t sum_;
  std::size_t tasks_;
  std::size_t saved_tasks_;
  std::chrono::steady_clock::time_point saved_at_;
  std::chrono::steady_clock::duration saving_time_{};
};

}  // namespace abguess
