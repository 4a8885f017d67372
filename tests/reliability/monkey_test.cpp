// The monkey over the whole game: repeatable runs, every scene of the shell
// and every level frame reached, and faults reported with where they happened.
#include "monkey.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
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

// A fault planted at event 7 of a seeded run.
void runWithFault(const std::function<void()>& fault, double hangSeconds = 5) {
  ScratchDir data("fault");
  GameProcess game(BUSYDAY_ASSET_DIR, data.str(), kMonkeyHostSettings, 42);
  game.launch();
  MonkeyHooks hooks;
  hooks.hangSeconds = hangSeconds;
  hooks.beforeEvent = [&](uint64_t event) {
    if (event == 7) fault();
  };
  runMonkey(game.runner(), 50, 42, hooks);
  std::exit(0);
}

using MonkeyDeathTest = ::testing::Test;

TEST_F(MonkeyDeathTest, ACrashEndsTheRunWithTheSeedTheEventTheSceneAndAStack) {
  EXPECT_EXIT(runWithFault([] { raise(SIGSEGV); }), ::testing::ExitedWithCode(1),
              // Under AddressSanitizer its report and stack come first.
              "seed 42, event 7 of 50, scene lodingscreen(.|\n)*stack|"
              "SEGV(.|\n)*#0(.|\n)*seed 42, event 7 of 50, scene lodingscreen");
}

TEST_F(MonkeyDeathTest, AFailedAssertionEndsTheRunTheSameWay) {
  EXPECT_EXIT(runWithFault([] { std::abort(); }), ::testing::ExitedWithCode(1),
              "crash: SIGABRT(.|\n)*seed 42, event 7 of 50, scene lodingscreen(.|\n)*stack");
}

TEST_F(MonkeyDeathTest, AFrameThatNeverEndsIsAHangWithTheStackOfTheStuckThread) {
  EXPECT_EXIT(runWithFault([] { std::this_thread::sleep_for(std::chrono::seconds(30)); }, 0.3),
              ::testing::ExitedWithCode(1),
              "hang: no frame finished for 0.3 s(.|\n)*seed 42, event 7 of 50(.|\n)*stack(.|\n)*nanosleep");
}

#ifdef RELIABILITY_ASAN
TEST_F(MonkeyDeathTest, ASanitizerReportEndsTheRunWithItsContext) {
  EXPECT_EXIT(runWithFault([] {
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
