// The checkpoint of a search shared among processes: read back as written,
// and refused whole, with the reason, when cut short, altered or of
// another search.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "cluster/checkpoint.h"

namespace abguess {
namespace {

// Four tasks of a 4-position, 7-symbol game with repeats and no limit on guesses; the first has
// its last field set and is written as a piece line, the other three as task lines, so the end
// line below counts 4.
Checkpoint sample() {
  return Checkpoint{Rules{4, 7, true}, Objective::Guessed, std::nullopt,
                    {{0, 1, 520, 611, 0, 1210, 4},
                     {0, 3, 27, 1402, 1500, 840, std::nullopt},
                     {0, 4, 19, 1500, 1500, 12, std::nullopt},
                     {5, 12, 301, 88, 120, 0, std::nullopt}}};
}

// Tasks and the pieces of tasks split further, in the order they came.
TEST(Checkpoint, ReadsBackWhatItWrites) {
  // The expected text starts with a newline, so a header comes before the first task line, and the
  // piece comes first with the three tasks after it, in the order they were added.
  EXPECT_NE(checkpoint_text(sample()).find("\npiece 0 1 520 4 611 1210\ntask 0 3 27 1402 1500 840\n"), std::string::npos);
  // The limit on guesses is checked both when it is absent and when it is 6, so a missing value is
  // written in a form that reads back as missing and not as a number.
  for (const std::optional<int> limit : {std::optional<int>(), std::optional<int>(6)}) {
    Checkpoint written = sample();
    written.max_guesses = limit;
    const Checkpoint read = parse_checkpoint(checkpoint_text(written));
    EXPECT_EQ(read.rules, written.rules);
    EXPECT_EQ(read.objective, written.objective);
    EXPECT_EQ(read.max_guesses, limit);
    EXPECT_EQ(read.tasks, written.tasks);
  }
  // A checkpoint with no tasks still writes an end line and reads back with none.
  const Checkpoint empty{Rules{}, Objective::Named, std::nullopt, {}};
  EXPECT_TRUE(parse_checkpoint(checkpoint_text(empty)).tasks.empty());
}

// One damaged text: name is the test's name, text is what is parsed, and reason is the exact
// message the refusal must carry.
struct Damage {
  std::string name;
  std::string text;
  std::string reason;
};

// Prints only the name, so a failure shows which damage it was and not the whole checkpoint text.
void PrintTo(const Damage& damage, std::ostream* os) { *os << damage.name; }

class DamagedCheckpoint : public ::testing::TestWithParam<Damage> {};

// Any return from parse_checkpoint fails the case; an exception of another type than
// std::invalid_argument escapes the catch and is reported by the framework.
TEST_P(DamagedCheckpoint, IsRefusedWholeWithTheReason) {
  try {
    parse_checkpoint(GetParam().text);
    ADD_FAILURE() << "read";
  } catch (const std::invalid_argument& refused) {
    EXPECT_EQ(std::string(refused.what()), GetParam().reason);
  }
}

const std::string WHOLE = checkpoint_text(sample());

// Replaces only the first match of from, so from must occur in text: if find returns npos,
// std::string::replace throws std::out_of_range.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  return text.replace(text.find(from), from.size(), to);
}

// The three cut texts all fail as having no end line, so a cut is found before the checksum is
// checked; dropping a whole task line is reported as a checksum mismatch and not a count mismatch,
// while changing only the end line's count is reported as a count mismatch, and "04" is refused
// although it reads as 4.
INSTANTIATE_TEST_SUITE_P(
    Texts, DamagedCheckpoint,
    ::testing::Values(
        Damage{"Empty", "", "it is cut short: it has no end line"},
        Damage{"CutBeforeTheEnd", WHOLE.substr(0, WHOLE.find("end ")), "it is cut short: it has no end line"},
        Damage{"CutInTheEndLine", WHOLE.substr(0, WHOLE.size() - 5), "it is cut short: it has no end line"},
        Damage{"ATaskAltered", replaced(WHOLE, "1402", "1401"), "it is altered or damaged: its checksum does not match"},
        Damage{"ATaskDropped", replaced(WHOLE, "task 0 4 19 1500 1500 12\n", ""),
               "it is altered or damaged: its checksum does not match"},
        Damage{"TheCountAltered", replaced(WHOLE, "end 4 ", "end 3 "),
               "its end line counts other tasks and pieces than it holds"},
        Damage{"APieceAltered", replaced(WHOLE, "611", "610"), "it is altered or damaged: its checksum does not match"},
        Damage{"NotACheckpoint", "# A strategy\nend 0 0\n", "it is not an abguess checkpoint"},
        Damage{"ALeadingZero", replaced(WHOLE, "end 4 ", "end 04 "), "its end line: '04' is not a whole number"}),
    [](const auto& info) { return info.param.name; });

// A match gives nullopt, and each mismatch gives a reason that names the checkpoint's own setting:
// its rules in full, its objective, or only that its limit differs.
TEST(Checkpoint, ResumesOnlyTheSearchItIsOf) {
  const Checkpoint kept = sample();
  EXPECT_EQ(checkpoint_mismatch(kept, Rules{4, 7, true}, Objective::Guessed, std::nullopt), std::nullopt);
  EXPECT_EQ(checkpoint_mismatch(kept, Rules{4, 8, true}, Objective::Guessed, std::nullopt),
            "it is of other rules: rules 4 7 repeats");
  EXPECT_EQ(checkpoint_mismatch(kept, Rules{4, 7, true}, Objective::Named, std::nullopt),
            "it is of the objective guessed");
  EXPECT_EQ(checkpoint_mismatch(kept, Rules{4, 7, true}, Objective::Guessed, 7), "it is of another limit on guesses");
}

// Written whole beside the file and renamed over it: what is there is
// always a whole checkpoint.
TEST(Checkpoint, IsSavedWholeAndLoadedBack) {
  const std::string path = ::testing::TempDir() + "abguess_checkpoint_test.txt";
  // A file left by an earlier run would make the first load return a checkpoint, not nullopt.
  std::remove(path.c_str());
  EXPECT_EQ(load_checkpoint(path), std::nullopt);
  save_checkpoint(path, sample());
  Checkpoint more = sample();
  more.tasks.push_back({5, 13, 2, 40, 120, 7, std::nullopt});
  save_checkpoint(path, more);
  const auto loaded = load_checkpoint(path);
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->tasks, more.tasks);
  // The save writes to a ".partial" file beside the target and renames it over the target, so none
  // may remain afterwards.
  EXPECT_FALSE(std::ifstream(path + ".partial").good());
  // A task line after the end line must make the whole load fail, not be ignored.
  std::ofstream(path, std::ios::app) << "task 0 0 0 0 0 0\n";
  EXPECT_THROW(load_checkpoint(path), std::invalid_argument);
  std::remove(path.c_str());
  // A folder that cannot be written is a std::runtime_error, kept apart from the
  // std::invalid_argument that a damaged text gives.
  EXPECT_THROW(save_checkpoint("/nonexistent-folder/checkpoint.txt", sample()), std::runtime_error);
}

// Tasks added one by one make the file the whole checkpoint once flushed,
// and every save on the way is a whole checkpoint too.
TEST(Checkpoint, AWriterSavesTheTasksAddedOneByOne) {
  const std::string path = ::testing::TempDir() + "abguess_checkpoint_writer_test.txt";
  std::remove(path.c_str());
  Checkpoint all = sample();
  {
    // The writer starts from a checkpoint holding one task, so after 500 adds the full count is
    // 501.
    CheckpointWriter writer(path, Checkpoint{all.rules, all.objective, all.max_guesses, {all.tasks[0]}});
    for (int k = 0; k < 500; ++k) {
      const CheckpointTask task{1, k % 14, k, 100 + k, 200, k % 3, std::nullopt};
      all.tasks.push_back(task);
      writer.add(task);
      // Every hundredth add, the file must load as a whole checkpoint, but it may still lack the
      // latest tasks, so only an upper bound is checked.
      if (k % 100 == 0) {
        const auto saved = load_checkpoint(path);
        ASSERT_TRUE(saved.has_value());
        EXPECT_LE(saved->tasks.size(), all.tasks.size());
      }
    }
    // Only after flush must the file hold every task added.
    writer.flush();
    EXPECT_EQ(load_checkpoint(path)->tasks.size(), 501u);
  }
  std::remove(path.c_str());
}

}  // namespace
}  // namespace abguess
