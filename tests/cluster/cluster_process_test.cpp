// abguess-solve --mpi as mpirun runs it: the strategy three processes write
// is the one a single process writes, byte for byte, and a run stopped
// midway goes on from its checkpoint to the same strategy.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "cluster/checkpoint.h"

namespace abguess {
namespace {

using testing::ChildProcess;
using testing::Finished;
using testing::run;

std::string text_of(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> mpirun_arguments(int processes, const std::vector<std::string>& solve) {
  std::vector<std::string> arguments{"--allow-run-as-root", "--oversubscribe", "-n", std::to_string(processes),
                                     ABGUESS_SOLVE_BINARY, "--mpi"};
  arguments.insert(arguments.end(), solve.begin(), solve.end());
  return arguments;
}

// The strategy file abguess-solve writes with `arguments`, on `processes`
// processes under mpirun, or (0) as one process.
std::string strategy_written(int processes, std::vector<std::string> arguments, const std::string& name) {
  const std::string path = ::testing::TempDir() + "abguess_cluster_" + name + ".txt";
  arguments.insert(arguments.end(), {"--out", path});
  const Finished finished =
      processes == 0 ? run(ABGUESS_SOLVE_BINARY, arguments) : run(MPIEXEC_BINARY, mpirun_arguments(processes, arguments));
  EXPECT_EQ(finished.status, 0) << finished.err;
  if (processes > 0) {
    EXPECT_NE(finished.out.find("on " + std::to_string(processes) + " processes"), std::string::npos) << finished.out;
  }
  const std::string text = text_of(path);
  std::remove(path.c_str());
  return text;
}

struct SharedCase {
  std::string name;
  std::vector<std::string> arguments;
};

void PrintTo(const SharedCase& c, std::ostream* os) { *os << c.name; }

class SharedSearch : public ::testing::TestWithParam<SharedCase> {};

TEST_P(SharedSearch, WritesTheSingleProcessStrategyByteForByte) {
  const SharedCase& c = GetParam();
  const std::string alone = strategy_written(0, c.arguments, c.name + "_alone");
  ASSERT_FALSE(alone.empty());
  EXPECT_EQ(strategy_written(3, c.arguments, c.name + "_shared"), alone);
}

INSTANTIATE_TEST_SUITE_P(
    Games, SharedSearch,
    ::testing::Values(SharedCase{"threeOfFive", {"--positions", "3", "--symbols", "5", "--objective", "guessed"}},
                      SharedCase{"fourOfFourRepeatsNamed", {"--positions", "4", "--symbols", "4", "--repeats"}},
                      SharedCase{"fourOfSevenRepeats",
                                 {"--positions", "4", "--symbols", "7", "--repeats", "--objective", "guessed"}}),
    [](const auto& info) { return info.param.name; });

// Each process on threads of its own, 4 of 7 with repeats as above: the
// threads of the other processes ask for work and write decisions each
// from its own search, and the strategy is still the single-process one.
TEST(SharedSearchOnThreads, WritesTheSingleProcessStrategyByteForByte) {
  const std::vector<std::string> arguments{"--positions", "4", "--symbols", "7", "--repeats", "--objective", "guessed"};
  const std::string alone = strategy_written(0, arguments, "threads_alone");
  ASSERT_FALSE(alone.empty());
  std::vector<std::string> threaded = arguments;
  threaded.insert(threaded.end(), {"--threads", "2"});
  EXPECT_EQ(strategy_written(2, threaded, "threads_shared"), alone);
}

// The default game, guessed: the compiled-in strategy is what one process
// writes (CI writes it again and compares), and three write it too.
TEST(SharedSearchOfTheDefaultGame, WritesTheCompiledInStrategy) {
  EXPECT_EQ(strategy_written(3, {"--objective", "guessed"}, "default_guessed"),
            text_of(std::string(ABGUESS_DATA_DIR) + "/optimal_guessed.txt"));
}

// Cut short by --time, the processes stop together and process 0 writes
// the best strategy found with its proven bound; the file plays its total.
TEST(SharedSearchOfTheDefaultGame, CutShortWritesTheBestFoundWithItsBound) {
  const std::string path = ::testing::TempDir() + "abguess_cluster_cut_short.txt";
  const Finished cut = run(MPIEXEC_BINARY, mpirun_arguments(2, {"--objective", "guessed", "--time", "1", "--out", path}));
  ASSERT_EQ(cut.status, 0) << cut.err;
  const std::size_t at = cut.out.find("best total found: ");
  ASSERT_NE(at, std::string::npos) << cut.out;
  EXPECT_NE(cut.out.find("proven lower bound: "), std::string::npos) << cut.out;
  const std::string total = cut.out.substr(at + 18, cut.out.find(' ', at + 18) - at - 18);
  const Finished played = run(ABGUESS_EVAL_BINARY, {"--strategy", path});
  EXPECT_NE(played.out.find("(" + total + " in all)\nnamed without"), std::string::npos) << played.out;
  std::remove(path.c_str());
}

// Stopped by SIGUSR1 to mpirun, which hands it on to every process, the
// search stops as at its deadline: process 0 writes the best strategy
// found with its proven bound, and the file plays its total.
TEST(SharedSearchOfTheDefaultGame, AStopRequestWritesTheBestFoundWithItsBound) {
  const std::string checkpoint = ::testing::TempDir() + "abguess_cluster_stop_checkpoint.txt";
  const std::string path = ::testing::TempDir() + "abguess_cluster_stopped.txt";
  std::remove(checkpoint.c_str());
  ChildProcess stopped(MPIEXEC_BINARY,
                       mpirun_arguments(2, {"--objective", "guessed", "--checkpoint", checkpoint, "--out", path}));
  // Until the search is under way: some task solved and kept.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (text_of(checkpoint).find("\ntask ") == std::string::npos && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  stopped.send_signal(SIGUSR1);
  const std::string out = stopped.read_all_output(std::chrono::seconds(60));
  EXPECT_EQ(stopped.wait_for_exit(std::chrono::seconds(30)), 0);
  const std::size_t at = out.find("best total found: ");
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_NE(out.find("proven lower bound: "), std::string::npos) << out;
  const std::string total = out.substr(at + 18, out.find(' ', at + 18) - at - 18);
  const Finished played = run(ABGUESS_EVAL_BINARY, {"--strategy", path});
  EXPECT_NE(played.out.find("(" + total + " in all)\nnamed without"), std::string::npos) << played.out;
  std::remove(checkpoint.c_str());
  std::remove(path.c_str());
}

// Stopped midway (Ctrl-C to mpirun), the run has kept what it solved, the
// pieces of the tasks split further among it; run again with the same
// checkpoint it starts from there and ends with the same strategy.  A
// checkpoint of other rules is refused, whole.
TEST(SharedSearchOfTheDefaultGame, ResumesAStoppedRunFromItsCheckpoint) {
  const std::string checkpoint = ::testing::TempDir() + "abguess_cluster_checkpoint.txt";
  std::remove(checkpoint.c_str());
  {
    ChildProcess stopped(MPIEXEC_BINARY, mpirun_arguments(2, {"--objective", "guessed", "--checkpoint", checkpoint}));
    // Until some piece of the first task, split, is solved and kept.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (text_of(checkpoint).find("\npiece ") == std::string::npos && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    stopped.interrupt();
    stopped.wait_for_exit(std::chrono::seconds(30));
  }
  const std::string kept = text_of(checkpoint);
  ASSERT_NE(kept.find("\npiece "), std::string::npos) << kept;

  const std::string path = ::testing::TempDir() + "abguess_cluster_resumed.txt";
  const Finished resumed = run(MPIEXEC_BINARY, mpirun_arguments(2, {"--objective", "guessed", "--checkpoint", checkpoint,
                                                                     "--out", path}));
  EXPECT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_NE(resumed.err.find("abguess-solve: resuming from " + checkpoint + ": "), std::string::npos) << resumed.err;
  EXPECT_NE(resumed.err.find(" of tasks split further\n"), std::string::npos) << resumed.err;
  EXPECT_EQ(text_of(path), text_of(std::string(ABGUESS_DATA_DIR) + "/optimal_guessed.txt"));

  const Finished other = run(MPIEXEC_BINARY, mpirun_arguments(2, {"--positions", "3", "--symbols", "5", "--objective",
                                                                   "guessed", "--checkpoint", checkpoint}));
  EXPECT_NE(other.status, 0);
  EXPECT_NE(other.err.find("cannot resume this search: it is of other rules: rules 4 10 no-repeats"), std::string::npos)
      << other.err;
  // Whole and of these rules, but naming a task the search does not have:
  // found by process 0 once the others wait for work, which ends them all.
  Checkpoint foreign = parse_checkpoint(text_of(checkpoint));
  foreign.tasks.push_back({0, 1, 5039, 1, 0, 0, std::nullopt});
  save_checkpoint(checkpoint, foreign);
  const Finished unknown = run(MPIEXEC_BINARY, mpirun_arguments(2, {"--objective", "guessed", "--checkpoint", checkpoint}));
  EXPECT_NE(unknown.status, 0);
  EXPECT_NE(unknown.err.find("cannot resume this search: it names a task this search does not have"), std::string::npos)
      << unknown.err;
  std::ofstream(checkpoint, std::ios::app) << "task 0 0 0 0 0 0\n";
  const Finished damaged = run(MPIEXEC_BINARY, mpirun_arguments(2, {"--objective", "guessed", "--checkpoint", checkpoint}));
  EXPECT_NE(damaged.status, 0);
  EXPECT_NE(damaged.err.find("cannot resume this search: it is altered or damaged"), std::string::npos) << damaged.err;
  std::remove(checkpoint.c_str());
  std::remove(path.c_str());
}

}  // namespace
}  // namespace abguess
