// The monkey over the whole game: repeatable runs, every scene of the shell
// and every level frame reached, and faults reported with where they happened.
#include "monkey.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "LevelRouting.h"
#include "game_process.h"

#if defined(__SANITIZE_ADDRESS__)
#define RELIABILITY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RELIABILITY_ASAN 1
#endif
#endif

namespace reliability {
namespace {

struct MonkeyRun {
  MonkeyReport report;
  std::vector<std::string> trace;
  std::string closingLine;
};

MonkeyRun runMonkeyOnce(uint64_t events, uint32_t seed) {
  ScratchDir data("data");
  GameProcess game(BUSYDAY_ASSET_DIR, data.str(), kMonkeyHostSettings, seed);
  MonkeyRun run;
  EXPECT_TRUE(game.launch());
  std::ostringstream out;
  MonkeyHooks hooks;
  hooks.relaunch = [&game] { return relaunchHeadlessGame(game.runner(), game.setup()); };
  hooks.out = &out;
  hooks.report = &run.report;
  EXPECT_EQ(runMonkey(game.runner(), events, seed, hooks), 0);
  run.trace = game.trace().lines();
  run.closingLine = out.str();
  return run;
}

TEST(Monkey, TheSameSeedGivesTheSameRunAndAnotherSeedAnother) {
  const MonkeyRun first = runMonkeyOnce(400, 11);
  const MonkeyRun again = runMonkeyOnce(400, 11);
  const MonkeyRun other = runMonkeyOnce(400, 12);
  EXPECT_EQ(first.report.events, 400u);
  EXPECT_EQ(first.trace, again.trace);
  EXPECT_EQ(first.closingLine, again.closingLine);
  EXPECT_NE(first.trace, other.trace);
  EXPECT_EQ(first.closingLine.rfind("monkey: events 400 scenes ", 0), 0u) << first.closingLine;
}

// Every N events, one line of the process's memory before the closing line.
TEST(Monkey, SamplesItsMemoryEveryNEvents) {
  ScratchDir data("data");
  GameProcess game(BUSYDAY_ASSET_DIR, data.str(), kMonkeyHostSettings, 5);
  ASSERT_TRUE(game.launch());
  std::ostringstream out;
  MonkeyHooks hooks;
  hooks.relaunch = [&game] { return relaunchHeadlessGame(game.runner(), game.setup()); };
  hooks.out = &out;
  hooks.memoryEvery = 100;
  ASSERT_EQ(runMonkey(game.runner(), 250, 5, hooks), 0);
  std::istringstream lines(out.str());
  std::vector<std::string> memory;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("monkey: memory ", 0) == 0) memory.push_back(line);
  ASSERT_EQ(memory.size(), 2u) << out.str();
  for (size_t i = 0; i < memory.size(); ++i) {
    unsigned long long events = 0, launches = 0;
    double rss = -1, heap = -1;
    ASSERT_EQ(std::sscanf(memory[i].c_str(), "monkey: memory events %llu launches %llu rss_mb %lf heap_mb %lf",
                          &events, &launches, &rss, &heap),
              4)
        << memory[i];
    EXPECT_EQ(events, 100 * (i + 1));
    EXPECT_GE(launches, 1u);
    EXPECT_GT(rss, 0);
#if !defined(RELIABILITY_ASAN)
    EXPECT_GT(heap, 0);  // the sanitizer's allocator does not tell
#endif
  }
  EXPECT_GT(out.str().find("monkey: events 250 "), out.str().rfind("monkey: memory ")) << out.str();
}

TEST(Monkey, WandersThroughTheShellQuitsAndComesBackAndTapsEveryLevelFrame) {
  const MonkeyRun run = runMonkeyOnce(3000, 3);
  EXPECT_EQ(run.report.events, 3000u);
  for (const char* scene : {"lodingscreen", "CG_Main_Screen", "LevelScreen"})
    EXPECT_TRUE(run.report.scenes.contains(scene)) << scene;
  // The main menu's back key quits; the monkey opens the game again.
  EXPECT_GE(run.report.launches, 2u);
  for (int level = 1; level <= 10; ++level) EXPECT_GE(run.report.levelFrameTaps[level], 1) << "level " << level;
  // Through the frames it enters the levels that are built.
  bool anyLevelBuilt = false;
  for (int level = 1; level <= 10; ++level) anyLevelBuilt = anyLevelBuilt || hasLevelFirstScene(level);
  size_t levelScenes = 0;
  for (const std::string& scene : run.report.scenes)
    if (scene != "lodingscreen" && scene != "CG_Main_Screen" && scene != "LevelScreen" && scene != "Loading_AD")
      ++levelScenes;
  if (anyLevelBuilt) {
    EXPECT_GE(levelScenes, 1u);
  }
  EXPECT_GT(run.report.virtualSeconds, 60.0);
}

// A fault planted at event 7 of a seeded run. It runs in the death test's
// child, which never returns, so the folder belongs to the test itself.
void runWithFault(const std::string& dataDir, const std::function<void()>& fault, double hangSeconds = 5) {
  GameProcess game(BUSYDAY_ASSET_DIR, dataDir, kMonkeyHostSettings, 42);
  game.launch();
  MonkeyHooks hooks;
  hooks.hangSeconds = hangSeconds;
  hooks.beforeEvent = [&](uint64_t event) {
    if (event == 7) fault();
  };
  runMonkey(game.runner(), 50, 42, hooks);
  std::exit(0);
}

double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class MonkeyDeathTest : public ::testing::Test {
 protected:
  ScratchDir data_{"fault"};
  std::string data() const { return data_.str(); }
};

struct FatalFault {
  const char* name;
  int signal;
  const char* report;  // what standard error must match
};

// Under AddressSanitizer a crash's own report and stack come first.
const FatalFault kFatalFaults[] = {
    {"Crash", SIGSEGV,
     "seed 42, event 7 of 50, scene lodingscreen(.|\n)*stack|"
     "SEGV(.|\n)*#0(.|\n)*seed 42, event 7 of 50, scene lodingscreen"},
    {"FailedAssertion", SIGABRT, "crash: SIGABRT(.|\n)*seed 42, event 7 of 50, scene lodingscreen(.|\n)*stack"},
};

class MonkeyFatalFault : public MonkeyDeathTest, public ::testing::WithParamInterface<FatalFault> {};

TEST_P(MonkeyFatalFault, EndsTheRunWithTheSeedTheEventTheSceneAndAStack) {
  const int signal = GetParam().signal;
  EXPECT_EXIT(runWithFault(data(), [signal] { signal == SIGABRT ? std::abort() : (void)raise(signal); }),
              ::testing::ExitedWithCode(1), GetParam().report);
}

INSTANTIATE_TEST_SUITE_P(Faults, MonkeyFatalFault, ::testing::ValuesIn(kFatalFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// A frame stuck asleep (a lock never released) and one spinning in a loop are
// both hangs, reported with the stuck thread's stack. On a busy machine the
// report only comes later: the sleeping frame's after as many watchdog ticks,
// the spinning one's after as much CPU time.
TEST_F(MonkeyDeathTest, AFrameThatNeverEndsIsAHangWithTheStackOfTheStuckThread) {
  EXPECT_EXIT(runWithFault(data(), [] { std::this_thread::sleep_for(std::chrono::seconds(600)); }, 2),
              ::testing::ExitedWithCode(1),
              "hang: no frame finished for 2.0 s of watched time(.|\n)*seed 42, event 7 of 50(.|\n)*stack(.|\n)*"
              "nanosleep");
}

[[gnu::noinline]] void spinForever() {
  volatile unsigned long turns = 0;
  for (;;) turns = turns + 1;
}

TEST_F(MonkeyDeathTest, AFrameSpinningInALoopIsAHang) {
  EXPECT_EXIT(runWithFault(data(), spinForever, 2), ::testing::ExitedWithCode(1),
              "hang: no frame finished for 2.0 s of watched time \\(the limit; [0-9.]+ s of them the game's thread "
              "running(.|\n)*seed 42, event 7 of 50(.|\n)*stack \\(addresses");
}

// A process that is stopped (SIGSTOP) for three times the limit and then
// continued is a stalled machine, not a hang: the run goes on to its end. The
// stop lands while the game's thread is busy outside a frame for 0.3 s of its
// own CPU time, so that after the stop the frame is still unfinished when the
// watchdog looks; on a machine too busy to give it a core that 0.3 s may take
// many seconds, which is still no hang.
TEST_F(MonkeyDeathTest, AStoppedAndContinuedRunIsNotAHang) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    GameProcess game(BUSYDAY_ASSET_DIR, data(), kMonkeyHostSettings, 42);
    game.launch();
    MonkeyHooks hooks;
    hooks.hangSeconds = 1;
    hooks.beforeEvent = [&](uint64_t event) {
      if (event != 5) return;
      if (write(ready[1], "x", 1) != 1) _exit(3);
      const double start = threadCpuSeconds();
      while (threadCpuSeconds() - start < 0.3) {
      }
    };
    std::ostringstream out;
    hooks.out = &out;
    _exit(runMonkey(game.runner(), 40, 42, hooks) == 0 ? 0 : 2);
  }
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  kill(child, SIGSTOP);
  std::this_thread::sleep_for(std::chrono::seconds(3));
  kill(child, SIGCONT);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the run ended on signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the stall was taken for a hang";
}

#ifdef RELIABILITY_ASAN
TEST_F(MonkeyDeathTest, ASanitizerReportEndsTheRunWithItsContext) {
  EXPECT_EXIT(runWithFault(data(), [] {
                auto* freed = new int[4];
                delete[] freed;
                volatile int read = freed[2];
                (void)read;
              }),
              ::testing::ExitedWithCode(1), "heap-use-after-free(.|\n)*sanitizer report(.|\n)*seed 42, event 7 of 50");
}
#endif

}  // namespace
}  // namespace reliability
