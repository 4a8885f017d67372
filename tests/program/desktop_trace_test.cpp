// The desktop window's trace: the same "T KIND TEXT" lines as a headless run,
// stamped with the time since launch and written while the game runs, so a
// pipe (a person's `| grep`, a tool) sees each line as it happens.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "scratch_folder.h"

namespace {

TEST(DesktopTrace, StreamsTimeStampedLinesWhileTheGameRuns) {
  const stage::testing::ScratchFolder folder("desktop-trace");
  const std::string data = folder.str();
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t game = fork();
  ASSERT_GE(game, 0);
  if (game == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("DISPLAY");
    // A watchdog, not a timing: a game whose lines never come is ended after
    // two minutes, which closes the pipe and fails the test instead of hanging it.
    alarm(120);
    execl(BUSYDAY_PROGRAM, BUSYDAY_PROGRAM, "--trace", "--size", "320x240", "--assets", BUSYDAY_ASSET_DIR, "--data",
          data.c_str(), "--host", "interstitial=0", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  FILE* lines = fdopen(out[0], "r");
  ASSERT_NE(lines, nullptr);
  char buffer[512];
  std::string first;
  // The game shows its loading screen and asks the host for an ad: those lines
  // arrive long before anything ends the game.
  while (std::fgets(buffer, sizeof buffer, lines)) {
    first = buffer;
    if (first.find(" host ") != std::string::npos) break;
  }
  int status = 0;
  const bool stillRunning = waitpid(game, &status, WNOHANG) == 0;
  kill(game, SIGKILL);
  waitpid(game, &status, 0);
  std::fclose(lines);
  EXPECT_TRUE(stillRunning) << "the lines came only when the game ended";
  EXPECT_TRUE(std::regex_search(first, std::regex(R"(^\d+\.\d{3} host \w+)"))) << first;
}

}  // namespace
