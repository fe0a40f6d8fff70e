/*
 * Reads and writes a checkpoint as text: a header line, then the rules, objective and limit lines,
 * one line per finished task or piece, and an end line holding the task count and an FNV-1a
 * checksum of everything before it. CheckpointWriter keeps the whole body and a running checksum
 * in memory and appends each task line as it arrives. It rewrites the file by writing a .partial
 * file and renaming it over the old one. parse_checkpoint checks the end line and checksum before
 * reading any field. checkpoint_mismatch then compares a loaded checkpoint with the run about to
 * resume.
 */
#include "cluster/checkpoint.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace abguess {

namespace {

// parse_checkpoint refuses any text whose first line differs from this.
constexpr std::string_view HEADER = "abguess checkpoint 1";

// The FNV-1a 64-bit offset basis, which is the checksum of empty text.
constexpr std::uint64_t EMPTY_SUM = 0xcbf29ce484222325ull;

// FNV-1a over the text, going on from `hash`: any altered byte changes it.
std::uint64_t checksum(std::string_view text, std::uint64_t hash = EMPTY_SUM) {
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    // The FNV-1a 64-bit prime; the product wraps modulo 2^64, as unsigned arithmetic does.
    hash *= 0x100000001b3ull;
  }
  return hash;
}

std::string hex(std::uint64_t value) {
  char text[17];
  // Sixteen hex digits with leading zeros, so every checksum has one width and parse_checkpoint
  // can compare it as text.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// The whole numbers of a line after its first word, exactly `count` of them.
std::vector<int> numbers_of(std::string_view line, std::size_t count, const std::string& where) {
  std::vector<int> numbers;
  std::string_view rest = line.substr(line.find(' ') + 1);
  // Words are split on single spaces. Two spaces in a row give an empty word, which is refused
  // below.
  while (!rest.empty()) {
    const std::size_t space = rest.find(' ');
    const std::string_view word = rest.substr(0, space);
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // Written as they are written: no sign but a minus, no leading zero.
    const bool negative = word.starts_with('-');
    const std::string_view digits = negative ? word.substr(1) : word;
    // '007' and '-0' are refused while '0' and '-7' pass, so each number has just one accepted
    // spelling.
    const bool as_written =
        !digits.empty() && (digits.size() == 1 || digits.front() != '0') && !(negative && digits == "0");
    // from_chars must use up the whole word. '12x' stops early and is refused, as is a value too
    // large for int.
    if (error != std::errc() || end != word.data() + word.size() || word.empty() || !as_written) {
      throw std::invalid_argument(where + ": '" + std::string(word) + "' is not a whole number");
    }
    numbers.push_back(value);
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
  }
  // A line with too few or too many numbers is refused, even when each number is well formed.
  if (numbers.size() != count) {
    throw std::invalid_argument(where + ": " + std::to_string(count) + " numbers expected, not " +
                                std::to_string(numbers.size()));
  }
  return numbers;
}

std::string rules_words(const Rules& rules) {
  return "rules " + std::to_string(rules.positions) + " " + std::to_string(rules.symbols) +
         (rules.repeats ? " repeats" : " no-repeats");
}

std::string head_text(const Checkpoint& checkpoint) {
  // These four lines come in the order parse_checkpoint reads them as lines[0] to lines[3]. An
  // absent limit is written as 'limit none'.
  return std::string(HEADER) + '\n' + rules_words(checkpoint.rules) + '\n' + "objective " +
         std::string(objective_name(checkpoint.objective)) + '\n' + "limit " +
         (checkpoint.max_guesses ? std::to_string(*checkpoint.max_guesses) : std::string("none")) + '\n';
}

std::string task_line(const CheckpointTask& task) {
  // Both kinds start with first, answer and second_guess. A piece then writes its piece number,
  // cost and time, and a task writes its cost, budget and time: six numbers either way.
  const std::string named = std::to_string(task.first) + ' ' + std::to_string(task.answer) + ' ' +
                            std::to_string(task.second_guess) + ' ';
  if (task.piece) {
    return "piece " + named + std::to_string(*task.piece) + ' ' + std::to_string(task.cost) + ' ' +
           std::to_string(task.milliseconds) + '\n';
  }
  return "task " + named + std::to_string(task.cost) + ' ' + std::to_string(task.budget) + ' ' +
         std::to_string(task.milliseconds) + '\n';
}

std::string end_line(std::size_t tasks, std::uint64_t sum) {
  return "end " + std::to_string(tasks) + " " + hex(sum) + "\n";
}

// `text` written whole beside `path`, then renamed over it.
void replace_file(const std::string& path, std::string_view first, std::string_view second) {
  const std::string partial = path + ".partial";
  {
    // Writing goes to a separate .partial file, so the file at path is not touched until the
    // rename.
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    if (!file) throw std::runtime_error("cannot write " + partial + ": " + std::strerror(errno));
    file.write(first.data(), static_cast<std::streamsize>(first.size()));
    file.write(second.data(), static_cast<std::streamsize>(second.size()));
    // Flushing before the check makes a failed write show up here, where it can throw.
    file.flush();
    if (!file) throw std::runtime_error("cannot write " + partial + ": " + std::strerror(errno));
  }
  if (std::rename(partial.c_str(), path.c_str()) != 0) {
    throw std::runtime_error("cannot rename " + partial + " to " + path + ": " + std::strerror(errno));
  }
}

}  // namespace

std::string checkpoint_text(const Checkpoint& checkpoint) {
  // The checksum covers the head and task lines only; the end line is left out, as
  // parse_checkpoint expects.
  std::string body = head_text(checkpoint);
  for (const CheckpointTask& task : checkpoint.tasks) body += task_line(task);
  return body + end_line(checkpoint.tasks.size(), checksum(body));
}

// How many saving times must pass after a save before the next.
constexpr int SAVING_TIMES_BETWEEN_SAVES = 10;

CheckpointWriter::CheckpointWriter(std::string path, const Checkpoint& start)
    : path_(std::move(path)), body_(head_text(start)), tasks_(start.tasks.size()), saved_tasks_(tasks_) {
  // body_ holds the head and start's tasks, and sum_ their checksum, so add only has to extend
  // both.
  for (const CheckpointTask& task : start.tasks) body_ += task_line(task);
  sum_ = checksum(body_);
}

CheckpointWriter::~CheckpointWriter() {
  try {
    // Writes out the tasks added since the last save, so an orderly end keeps them.
    flush();
  } catch (const std::exception&) {
    // Saving failed while ending: the last save stands.
  }
}

void CheckpointWriter::add(const CheckpointTask& task) {
  const std::string line = task_line(task);
  body_ += line;
  // FNV-1a run over the body piece by piece equals FNV-1a run over the whole body, so only the new
  // line is hashed.
  sum_ = checksum(line, sum_);
  ++tasks_;
  // Saves only once ten times the last save's duration has passed since it. A save that took 50 ms
  // allows the next after 500 ms, which keeps saving to about a tenth of the time.
  if (std::chrono::steady_clock::now() - saved_at_ >= SAVING_TIMES_BETWEEN_SAVES * saving_time_) flush();
}

void CheckpointWriter::flush() {
  // Nothing has been added since the last save, so nothing is written.
  if (saved_tasks_ == tasks_) return;
  const auto start = std::chrono::steady_clock::now();
  replace_file(path_, body_, end_line(tasks_, sum_));
  saved_at_ = std::chrono::steady_clock::now();
  // The measured duration paces the next save in add.
  saving_time_ = saved_at_ - start;
  saved_tasks_ = tasks_;
}

Checkpoint parse_checkpoint(std::string_view text) {
  // The last '\nend ' marks the end line. The text must also end in a newline, so a file cut off
  // mid-line fails here.
  const std::size_t end_at = text.rfind("\nend ");
  if (end_at == std::string_view::npos || !text.ends_with("\n")) {
    throw std::invalid_argument("it is cut short: it has no end line");
  }
  const std::string_view body = text.substr(0, end_at + 1);
  // For '...\nend 3 abc\n', body keeps everything through the newline before 'end', and end_line
  // is 'end 3 abc'.
  const std::string_view end_line = text.substr(end_at + 1, text.size() - end_at - 2);
  std::vector<std::string_view> lines;
  // The body ends in a newline, so every line is whole and no empty line is added after the last.
  for (std::string_view rest = body; !rest.empty();) {
    const std::size_t newline = rest.find('\n');
    lines.push_back(rest.substr(0, newline));
    rest = rest.substr(newline + 1);
  }
  if (lines.size() < 4 || lines[0] != HEADER) throw std::invalid_argument("it is not an abguess checkpoint");
  // The end line: the count of tasks, and the sum of every line before it.
  const std::size_t space = end_line.rfind(' ');
  // The checksum is tested before any field is read, so damaged text is reported as damage rather
  // than as a format error.
  if (space == std::string_view::npos || end_line.substr(space + 1) != hex(checksum(body))) {
    throw std::invalid_argument("it is altered or damaged: its checksum does not match");
  }
  Checkpoint checkpoint;
  const std::string_view rules = lines[1];
  const std::string rules_form = "its rules line is not of the form 'rules 4 10 no-repeats'";
  if (!rules.starts_with("rules ")) throw std::invalid_argument(rules_form);
  const bool repeats = rules.ends_with(" repeats") && !rules.ends_with(" no-repeats");
  if (!repeats && !rules.ends_with(" no-repeats")) throw std::invalid_argument(rules_form);
  // Dropping the last word leaves 'rules P S', whose two numbers are positions and symbols.
  const std::vector<int> sizes = numbers_of(rules.substr(0, rules.rfind(' ')), 2, "its rules line");
  checkpoint.rules = Rules{sizes[0], sizes[1], repeats};
  if (const auto problem = rules_problem(checkpoint.rules)) throw std::invalid_argument("its rules: " + *problem);
  // 10 is the length of 'objective '.
  const auto objective = lines[2].starts_with("objective ") ? parse_objective(lines[2].substr(10)) : std::nullopt;
  if (!objective) throw std::invalid_argument("its objective line names no objective guessed or named");
  checkpoint.objective = *objective;
  if (lines[3] != "limit none") {
    if (!lines[3].starts_with("limit ")) throw std::invalid_argument("its limit line is missing");
    checkpoint.max_guesses = numbers_of(lines[3], 1, "its limit line").front();
    // The limit must lie from 1 to MOST_GUESSES_LIMIT.
    if (*checkpoint.max_guesses < 1 || *checkpoint.max_guesses > MOST_GUESSES_LIMIT) {
      throw std::invalid_argument("its limit line allows no number of guesses a search takes");
    }
  }
  for (std::size_t k = 4; k < lines.size(); ++k) {
    const std::string where = "line " + std::to_string(k + 1);
    if (lines[k].starts_with("piece ")) {
      const std::vector<int> n = numbers_of(lines[k], 6, where);
      // A piece line holds first, answer, second_guess, piece, cost and milliseconds. They are
      // placed in the task's order with a budget of 0 and the piece number last.
      checkpoint.tasks.push_back({n[0], n[1], n[2], n[4], 0, n[5], n[3]});
      continue;
    }
    if (!lines[k].starts_with("task ")) throw std::invalid_argument(where + " is neither a task nor a piece");
    const std::vector<int> n = numbers_of(lines[k], 6, where);
    checkpoint.tasks.push_back({n[0], n[1], n[2], n[3], n[4], n[5], std::nullopt});
  }
  // The count on the end line must match the lines read, on top of the checksum.
  if (numbers_of(end_line.substr(0, space), 1, "its end line").front() != static_cast<int>(checkpoint.tasks.size())) {
    throw std::invalid_argument("its end line counts other tasks and pieces than it holds");
  }
  return checkpoint;
}

std::optional<std::string> checkpoint_mismatch(const Checkpoint& checkpoint, const Rules& rules, Objective objective,
                                               std::optional<int> max_guesses) {
  // Rules, objective and limit must all equal the resumed run's; the first to differ is named.
  if (checkpoint.rules != rules) return "it is of other rules: " + rules_words(checkpoint.rules);
  if (checkpoint.objective != objective) {
    return "it is of the objective " + std::string(objective_name(checkpoint.objective));
  }
  if (checkpoint.max_guesses != max_guesses) return "it is of another limit on guesses";
  return std::nullopt;
}

std::optional<Checkpoint> load_checkpoint(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    // A missing file means there is no checkpoint yet and gives nothing; any other failure to open
    // throws.
    if (errno == ENOENT) return std::nullopt;
    throw std::runtime_error(std::strerror(errno));
  }
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) throw std::runtime_error(std::strerror(errno));
  return parse_checkpoint(text.str());
}

void save_checkpoint(const std::string& path, const Checkpoint& checkpoint) {
  // The whole text goes in the first part and the second is empty.
  replace_file(path, checkpoint_text(checkpoint), "");
}

}  // namespace abguess
