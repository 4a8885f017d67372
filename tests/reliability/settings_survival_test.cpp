// The game's two settings ("FIRST_TIME" and "FirstTimeRateUs") are never lost:
// not when the game goes to the background, not when it ends, and not when it
// is killed at any frame.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>

#include "game_process.h"
#include "stage/log.h"
#include "stage/settings_store.h"

namespace reliability {
namespace {

using stage::SettingsStore;

struct OnDisk {
  bool exists = false;
  bool damaged = false;  // it did not read back cleanly
  bool firstTime = false;
  bool rateUs = false;
};

// What a new start of the game would read from the folder.
OnDisk readBack(const std::string& dir) {
  OnDisk disk;
  SettingsStore reader(dir);
  disk.exists = std::filesystem::exists(reader.getFilePath());
  if (!disk.exists) return disk;
  // A damaged file reads as defaults with a warning on stderr.
  std::fflush(stderr);
  std::FILE* capture = std::tmpfile();
  const int saved = dup(2);
  dup2(fileno(capture), 2);
  disk.firstTime = reader.getBoolForKey("FIRST_TIME");
  disk.rateUs = reader.getBoolForKey("FirstTimeRateUs");
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  disk.damaged = std::ftell(capture) > 0;
  std::fclose(capture);
  return disk;
}

// Launches with the interstitial ready at once and runs to the main menu, by
// which time the loading screen has stored "FirstTimeRateUs" without flushing.
void runToTheMainMenu(GameProcess& game) {
  ASSERT_TRUE(game.launch());
  ASSERT_TRUE(game.runner().advanceUntilScene("CG_Main_Screen", 20));
  ASSERT_TRUE(SettingsStore::getInstance().getBoolForKey("FirstTimeRateUs"));
}

TEST(GameSettings, AreWrittenWhenTheGameGoesToTheBackground) {
  ScratchDir data("data");
  GameProcess game(BUSYDAY_ASSET_DIR, data.str(), "interstitial=0");
  runToTheMainMenu(game);
  EXPECT_FALSE(readBack(data.str()).rateUs) << "stored without a flush until now";
  game.runner().enterBackground();
  const OnDisk disk = readBack(data.str());
  EXPECT_TRUE(disk.firstTime);
  EXPECT_TRUE(disk.rateUs);
  EXPECT_FALSE(SettingsStore::getInstance().hasUnflushedChanges());
}

TEST(GameSettings, AreWrittenWhenTheGameEnds) {
  ScratchDir data("data");
  {
    GameProcess game(BUSYDAY_ASSET_DIR, data.str(), "interstitial=0");
    runToTheMainMenu(game);
    // The back key on the main menu quits.
    game.runner().advance(2.1);
    game.runner().back();
    game.runner().advanceFrame();
    ASSERT_TRUE(stage::Director::getInstance()->isEnded());
  }
  const OnDisk disk = readBack(data.str());
  EXPECT_TRUE(disk.firstTime);
  EXPECT_TRUE(disk.rateUs);
}

// The child: the game from launch, going to the background now and then; it
// ends by itself after `lastFrame` (0: never) and writes a byte to `progress`
// after every frame.
[[noreturn]] void playUntilKilled(const std::string& dir, uint32_t seed, int progress, int lastFrame) {
  std::mt19937 rng(seed);
  GameProcess game(BUSYDAY_ASSET_DIR, dir, "interstitial=" + std::to_string(rng() % 3), seed);
  game.launch();
  int nextBackground = 1 + static_cast<int>(rng() % 200);
  for (int frame = 1; lastFrame == 0 || frame <= lastFrame; ++frame) {
    game.runner().advanceFrame();
    if (frame == nextBackground) {
      game.runner().enterBackground();
      game.runner().enterForeground();
      nextBackground += 1 + static_cast<int>(rng() % 200);
    }
    const char tick = 1;
    if (write(progress, &tick, 1) != 1) _exit(3);
  }
  // A normal end: the process-wide store flushes as the program exits.
  std::exit(0);
}

TEST(GameSettings, SurviveTheGameBeingKilledAtAnyFrame) {
  ScratchDir data("data");
  std::mt19937 rng(2024);
  constexpr int kRounds = 150;
  constexpr int kFrames = 1000;  // the main menu opens at about frame 400
  OnDisk before;
  int kills = 0, killRounds = 0, roundsWithRateUs = 0;
  for (int round = 0; round < kRounds; ++round) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    // One round in five the game ends by itself at a random frame; the others
    // are killed at a random frame, a random moment into it.
    const bool endsItself = rng() % 5 == 0;
    const int lastFrame = endsItself ? 1 + static_cast<int>(rng() % kFrames) : 0;
    const int killFrame = endsItself ? lastFrame + 1 : static_cast<int>(rng() % kFrames);
    const useconds_t extraMicros = rng() % 2000;
    if (!endsItself) ++killRounds;
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeFds[0]);
      playUntilKilled(data.str(), static_cast<uint32_t>(round), pipeFds[1], lastFrame);
    }
    close(pipeFds[1]);
    // Count the child's frames; kill it at its frame, a random moment later.
    int frames = 0;
    char buffer[256];
    while (frames < killFrame) {
      const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
      if (n <= 0) break;  // it ended by itself
      frames += static_cast<int>(n);
    }
    if (frames >= killFrame) {
      usleep(extraMicros);
      kill(child, SIGKILL);
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) ++kills;

    const OnDisk now = readBack(data.str());
    ASSERT_FALSE(now.damaged) << "round " << round << ": the settings file does not read back";
    // Old or new, never less than before: a key once on disk stays there.
    if (before.exists) {
      ASSERT_TRUE(now.exists) << "round " << round;
    }
    if (now.exists) {
      ASSERT_TRUE(now.firstTime) << "round " << round << ": FIRST_TIME is the first thing written";
    }
    if (before.rateUs) {
      ASSERT_TRUE(now.rateUs) << "round " << round << ": FirstTimeRateUs was lost";
    }
    if (now.rateUs) ++roundsWithRateUs;
    before = now;
  }
  EXPECT_EQ(kills, killRounds);
  EXPECT_GT(roundsWithRateUs, 0) << "no round lived long enough to store FirstTimeRateUs";
  RecordProperty("Kills", kills);
}

}  // namespace
}  // namespace reliability
