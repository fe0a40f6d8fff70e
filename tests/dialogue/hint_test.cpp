// The guesser's side in memory: reading rows, finding the rows that cannot
// all hold, and abguess-hint's dialogue.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "text/dialogue_text.h"
#include "dialogue/hint_dialogue.h"
#include "text/report_format.h"
#include "text/row_reader.h"
#include "analysis/rows.h"
#include "text/wrap.h"

namespace abguess {
namespace {

struct RowCase {
  std::string text;
  RowProblem problem;
  Row row;
};

class RowReader : public ::testing::TestWithParam<RowCase> {};

// The expected row is compared only when no problem is expected, because the refused cases leave
// their row value-initialised.
TEST_P(RowReader, ReadsTheFormsAbguessReadsAnswersIn) {
  const RowRead read = parse_row(GetParam().text);
  EXPECT_EQ(read.problem, GetParam().problem);
  if (GetParam().problem == RowProblem::None) {
    EXPECT_EQ(read.row, GetParam().row);
  }
}

// The guess is stored as a number, so "0123" becomes 123, and the answer as A times ten plus B, so
// "1A2B" becomes 12 and "4A0B" 40. Counts may be split by blanks or a colon, and letters may be in
// either case. A wrong count of fields is NotARow, a repeated digit or a wrong length is
// NotAGuess, and counts that no code can give are Impossible, down to a negative or very large
// count.
INSTANTIATE_TEST_SUITE_P(
    Rows, RowReader,
    ::testing::Values(RowCase{"0123 1 2", RowProblem::None, {123, 12}},
                      RowCase{"0123 1A2B", RowProblem::None, {123, 12}},
                      RowCase{"  0123   1a 2b  ", RowProblem::None, {123, 12}},
                      RowCase{"0123:1A2B", RowProblem::None, {123, 12}},
                      RowCase{"9876 4A0B", RowProblem::None, {9876, 40}},
                      RowCase{"4567 0 12", RowProblem::None, {4567, 12}},
                      RowCase{"0123", RowProblem::NotARow, {}},
                      RowCase{"0123 1", RowProblem::NotARow, {}},
                      RowCase{"0123 1A2B 3", RowProblem::NotARow, {}},
                      RowCase{"hello", RowProblem::NotARow, {}},
                      RowCase{"", RowProblem::NotARow, {}},
                      RowCase{"0123x 1 2", RowProblem::NotARow, {}},
                      RowCase{"0113 1 2", RowProblem::NotAGuess, {}},
                      RowCase{"012 1 2", RowProblem::NotAGuess, {}},
                      RowCase{"01234 1 2", RowProblem::NotAGuess, {}},
                      RowCase{"0123 3A1B", RowProblem::Impossible, {}},
                      RowCase{"0123 5 7", RowProblem::Impossible, {}},
                      RowCase{"0123 -1 0", RowProblem::Impossible, {}},
                      RowCase{"0123 429496730 0", RowProblem::Impossible, {}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The dialogue played in memory with a generous budget: everything exact.
std::string run_hint(const std::string& typed, Objective objective = Objective::Guessed, int list = 10) {
  // One Analysis per objective is built once and shared by every call of run_hint.
  static Analysis guessed(Objective::Guessed);
  static Analysis named(Objective::Named);
  // The typed text is all the input there is, so each dialogue ends when it runs out; the output
  // then ends at an empty prompt.
  std::istringstream in(typed);
  std::ostringstream out;
  // The list limit decides whether the codes left are listed or only counted, the sixty-second
  // budget lets every figure come out proven, and the empty braces give the default notation.
  HintDialogue dialogue(in, out, objective == Objective::Named ? named : guessed,
                        HintOptions{list, std::chrono::seconds(60), {}});
  dialogue.run();
  return out.str();
}


bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A line as a dialogue prints it: fitted to the screen.
std::string on_screen(const std::string& line) {
  std::string text;
  // Expected lines go through the same fitting as the dialogue's output, so wrapped sentences
  // compare equal.
  for (const std::string& part : fit_to_screen(line)) text += (text.empty() ? "" : "\n") + part;
  return text;
}

TEST(HintDialogue, ShowsTheGradeTheCodesLeftAndTheBestNextGuess) {
  // After 0123 0A1B there are 1440 codes left, and after 4567 0A1B there are 216.
  const std::string out = run_hint("0123 0A1B\n4567 0A1B\n");
  EXPECT_TRUE(out.starts_with(std::string(HINT_GREETING) + "\n" + counting_text(Objective::Guessed) +
                              "\n5040 codes left.\n" +
                              on_screen("Best next guess: 0123 (5.21 guesses on average from it on, 7 at worst; proven "
                                        "best).") +
                              "\nRow 1: "))
      << out;
  EXPECT_TRUE(contains(out, on_screen("Row 1, 0123: 5.21 guesses on average from this guess on, as from the best guess: "
                                      "none lost (proven).") + "\n"))
      << out;
  EXPECT_TRUE(contains(out, "1440 codes left.\n")) << out;
  EXPECT_TRUE(contains(out, "Row 2, 4567: 4.60 guesses on average from this guess on, 4.51 from the best")) << out;
  EXPECT_TRUE(contains(out, "216 codes left.\nBest next guess: ")) << out;
  EXPECT_TRUE(out.ends_with("Row 3: \n")) << out;
}

TEST(HintDialogue, ListsTheCodesLeftUpToTheLimit) {
  // With a limit of 9, all nine codes that 0123 0A4B leaves are listed; with 8, only their count
  // is shown.
  const std::string out = run_hint("0123 0A4B\n", Objective::Guessed, 9);
  EXPECT_TRUE(contains(out, "9 codes left: 1032 1230 1302 2031 2301 2310 3012 3201 3210.\n")) << out;
  EXPECT_TRUE(contains(run_hint("0123 0A4B\n", Objective::Guessed, 8), "9 codes left.\n"));
}

TEST(HintDialogue, EndsAtFoundAndNamesTheCodeUnderNamed) {
  // Under guessed counting, a 4A0B row ends with "Found"; under named counting, one code left ends
  // with "The code is".
  EXPECT_TRUE(contains(run_hint("0123 4A0B\n"), "1 code left: 0123.\nFound 0123.\n"));
  // 0A4B then 0132 2A2B leaves 1032 alone, which named counting names.
  const std::string out = run_hint("0123 0A4B\n0132 2A2B\n", Objective::Named);
  EXPECT_TRUE(contains(out, "1 code left: 1032.\nThe code is 1032.\n")) << out;
}

TEST(HintDialogue, RefusesRowsWithAReasonAndChangesNothing) {
  struct Case {
    std::string typed;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"hello\n", "Please type a guess and its answer, such as 0123 1A2B, or help."},
      {"0113 1A2B\n", std::string(NOT_A_GUESS)},
      {"0123 3A1B\n", std::string(IMPOSSIBLE_ANSWER)},
      {"0123 1A2B extra\n", "Please type a guess and its answer, such as 0123 1A2B, or help."},
      {"undo\n", std::string(NOTHING_TO_TAKE_BACK)},
      {"drop\n", std::string(DROP_USAGE)},
      {"drop x\n", std::string(DROP_USAGE)},
      {"drop 1\n", std::string(NO_ROWS_YET)},
  };
  for (const Case& c : cases) {
    // The "rows" typed after each refusal must answer NO_ROWS_YET at a prompt still numbered 1,
    // which shows that the refused line kept nothing.
    const std::string out = run_hint(c.typed + "rows\n");
    EXPECT_TRUE(contains(out, "Row 1: " + on_screen(c.reason) + "\n")) << c.typed;
    EXPECT_TRUE(out.ends_with("Row 1: " + std::string(NO_ROWS_YET) + "\nRow 1: \n")) << c.typed;
  }
}

// A row that no code can give is wrong on its own: refused as such, never
// kept, and never blamed on a row that stands.
TEST(HintDialogue, RefusesARowNoCodeCanGiveAsSuch) {
  // Under these rules a guess may repeat a symbol. With the guess 1111, any 1 in the code sits
  // under a 1 of the guess, so a B of 1 is impossible on its own. The test checks that such a row
  // is refused without naming another row.
  Analysis analysis(Objective::Guessed, MASTERMIND_RULES);
  std::istringstream in("1111 0A1B\nrows\n1122 1A0B\n1111 0A4B\nrows\n");
  std::ostringstream out;
  HintDialogue dialogue(in, out, analysis, HintOptions{10, std::chrono::seconds(60), Notation(MASTERMIND_RULES, "123456")});
  dialogue.run();
  const std::string said = out.str();
  EXPECT_TRUE(contains(said, "Row 1: No code gives 1111 the answer 0A1B.\nRow 1: " + std::string(NO_ROWS_YET))) << said;
  EXPECT_TRUE(contains(said, "Row 2: No code gives 1111 the answer 0A4B.\nRow 2: 1: 1122 1A0B\nRow 2: ")) << said;
  EXPECT_FALSE(contains(said, "together with")) << said;
}

// When dropping no single row that stands would let the row typed fit,
// the refusal says so and names the fewest rows that would.
TEST(HintDialogue, NamesTheFewestRowsToDropForTheRowTyped) {
  // All three rows are 0A0B. Rows 1 and 2 together with row 3 exclude every digit. Dropping row 1
  // still leaves only 2 and 3, so no code. Dropping rows 1 and 2 leaves the six digits outside
  // 6789, and 6·5·4·3 = 360 codes.
  const std::string out = run_hint("0123 0A0B\n0145 0A0B\n6789 0A0B\n");
  EXPECT_TRUE(contains(out, "Row 3: " + on_screen("No code fits that row together with row 1; please check them: type "
                                                  "the row again, or drop rows (drop K). Dropping row 1 leaves no code; "
                                                  "dropping rows 1 and 2 leaves 360 codes.") + "\n"))
      << out;
}

// The rows named, and for each what is left if it alone is dropped: a
// player whose slip was row 1 sees that dropping row 3 leaves no code.
TEST(HintDialogue, NamesTheRowsAConflictingRowContradicts) {
  const std::vector<Row> rows = {{6859, 20}, {8231, 1}, {3082, 11}, {4930, 20}};
  // This counts the codes that fit once the row at the given zero-based index is removed, giving
  // the figures the conflict text should quote.
  const auto without = [&rows](std::size_t dropped) {
    std::vector<Row> others = rows;
    others.erase(others.begin() + static_cast<long>(dropped));
    return static_cast<int>(codes_fitting(others).count());
  };
  // Rows are numbered from 1 here, so dropping row 1 uses without(0) and dropping row 3 uses
  // without(2).
  const std::string text = conflict_text(Conflict{{1, 3}, {without(0), without(2)}, {}, 0});
  EXPECT_TRUE(contains(text, "Dropping row 1 leaves " + std::to_string(without(0)))) << text;
  const std::string out = run_hint("6859 2A0B\n8231 0A1B\n3082 1A1B\n4930 2A0B\nrows\n");
  EXPECT_TRUE(contains(out, "Row 4: " + on_screen(text) + "\n")) << out;
  EXPECT_TRUE(contains(out, "Dropping row 1 leaves " + std::to_string(without(0)))) << out;
  // The listing ends with three rows, so the refused fourth row was not kept.
  EXPECT_TRUE(out.ends_with("1: 6859 2A0B\n2: 8231 0A1B\n3: 3082 1A1B\nRow 4: \n")) << out;
}

TEST(HintDialogue, TakesRowsBackWithUndoDropAndNew) {
  // After "drop 2", undo takes back the row that is now last (8901), not the dropped one. "new"
  // clears every row and returns to 5040 codes.
  const std::string out = run_hint("0123 0A1B\n4567 0A1B\n8901 1A1B\ndrop 2\nrows\nundo\nrows\nnew\nrows\n");
  EXPECT_TRUE(contains(out, "Dropped row 2: 4567 0A1B.\n")) << out;
  EXPECT_TRUE(contains(out, "1: 0123 0A1B\n2: 8901 1A1B\n")) << out;
  EXPECT_TRUE(contains(out, "Took back row 2: 8901 1A1B.\n1440 codes left.\n")) << out;
  EXPECT_TRUE(contains(out, "Starting over.\n5040 codes left.\n" +
                                on_screen("Best next guess: 0123 (5.21 guesses on average from it on, 7 at worst; "
                                          "proven best).") + "\n"))
      << out;
  EXPECT_TRUE(out.ends_with(std::string(NO_ROWS_YET) + "\nRow 1: \n")) << out;
}

TEST(HintDialogue, QuitsAtQuitAndReadsCommandsInAnyCase) {
  // Blanks around a command and its case are ignored. Quit stops reading, so the later row never
  // appears, and the output ends at the prompt with no line break.
  const std::string out = run_hint("  QUIT \n0123 0A1B\n");
  EXPECT_EQ(out, std::string(HINT_GREETING) + "\n" + counting_text(Objective::Guessed) + "\n5040 codes left.\n" +
                     on_screen("Best next guess: 0123 (5.21 guesses on average from it on, 7 at worst; proven best).") +
                     "\nRow 1: ");
  EXPECT_TRUE(contains(run_hint("Help\n"), "  drop K   take back row K\n"));
}

// The JSON report holds what the text shows, field by field.
TEST(ReportJson, HoldsEveryFieldOfTheReport) {
  Analysis analysis(Objective::Guessed);
  const std::vector<Row> rows = {{123, 1}, {4567, 1}};
  // The row {123, 1} is 0123 0A1B. A total_best of 26274 over 5040 codes is the 5.21 average that
  // the text shows.
  const std::string json = report_json(analysis.report(rows, std::chrono::seconds(60)));
  EXPECT_TRUE(contains(json, "\"objective\":\"guessed\"")) << json;
  EXPECT_TRUE(contains(json, "\"codes_left\":216")) << json;
  EXPECT_TRUE(contains(json, "\"conflict\":null")) << json;
  EXPECT_TRUE(contains(json, "\"answer\":\"0A1B\",\"best_guess\":\"0123\",\"codes_after\":1440,\"codes_before\":5040,"
                             "\"guess\":\"0123\",\"lost\":0.0,\"proven\":true,\"total_best\":26274,\"total_yours\":26274"))
      << json;
  // Rows 2 and 3 give the same guess 4567 two different answers, so those two conflict. With a
  // zero budget there is no best guess either.
  const std::string conflict = report_json(analysis.report(std::vector<Row>{{123, 0}, {4567, 2}, {4567, 4}}, std::chrono::seconds(0)));
  EXPECT_TRUE(contains(conflict, "\"conflict\":[2,3]")) << conflict;
  EXPECT_TRUE(contains(conflict, "\"best\":null")) << conflict;
}

// With rows that contradict, no code is left: every row counts, in what
// is left and in what dropping each row would leave.  The rows before the
// first that no code fits with those before it are graded.
TEST(ReportJson, EveryRowCountsInAConflict) {
  Analysis analysis(Objective::Guessed);
  // All rows are 0A0B. Rows 1 and 2 leave only the digits 8 and 9, so no code. Dropping row 1
  // leaves 2 and 3, so none; dropping row 2 leaves 4567, so 24 codes. Only row 1, before the first
  // conflicting row, is graded.
  const std::vector<Row> rows = {{123, 0}, {4567, 0}, {189, 0}};
  const Report report = analysis.report(rows, std::chrono::seconds(60));
  ASSERT_TRUE(report.conflict);
  EXPECT_EQ(report.conflict->rows, (std::vector<int>{1, 2}));
  EXPECT_EQ(report.conflict->codes_without, (std::vector<int>{0, 24}));
  ASSERT_EQ(report.rows.size(), 1u);
  EXPECT_TRUE(report.codes.empty());
  EXPECT_EQ(report_lines(report, 10),
            (std::vector<std::string>{"No code fits rows 1 and 2 together; please check them.",
                                      "Dropping row 1 leaves no code; dropping row 2 leaves 24 codes."}));
  const std::string json = report_json(report);
  EXPECT_TRUE(contains(json, "\"codes_left\":0,")) << json;
  EXPECT_TRUE(contains(json, "\"codes_without\":[0,24]")) << json;
  EXPECT_TRUE(contains(json, "\"fewest_dropped\":[2]")) << json;
}

// When dropping no single row leaves a code, the fewest rows that do are named.
TEST(Report, NamesTheFewestRowsToDropWhenNoSingleRowWillDo) {
  Analysis analysis(Objective::Guessed);
  // Dropping row 1 leaves only the digits 2 and 3, and dropping row 2 leaves only 6 and 7, so
  // neither leaves a code. Dropping both leaves 2, 3, 6 and 7, so 24 codes.
  const Report report = analysis.report(std::vector<Row>{{123, 0}, {4567, 0}, {189, 0}, {4589, 0}}, std::chrono::seconds(60));
  EXPECT_EQ(report_lines(report, 10).back(),
            "Dropping any one of them leaves no code; dropping rows 1 and 2 leaves 24 codes.");
}

// A row answered 4A 0B found the code, whatever rows come after it.
TEST(Report, ARowAnsweredExactlySolvesTheGame) {
  Analysis analysis(Objective::Guessed);
  // After the 4A0B row the only code left is 0123. The second row fits it, so the report is solved
  // with no best guess to offer.
  const Report report = analysis.report(std::vector<Row>{{123, 40}, {4567, 0}}, std::chrono::seconds(60));
  EXPECT_TRUE(report.solved);
  EXPECT_FALSE(report.best.has_value());
  EXPECT_EQ(report.codes, (std::vector<Code>{123}));
  const std::vector<std::string> lines = report_lines(report, 10);
  EXPECT_EQ(lines.back(), "Found 0123.");
  // A later row that the code found does not fit is a conflict like any.
  EXPECT_TRUE(analysis.report(std::vector<Row>{{123, 40}, {4567, 1}}, std::chrono::seconds(60)).conflict.has_value());
}

}  // namespace
}  // namespace abguess
