// Stopping a headless run from outside (SIGTERM, SIGINT, SIGHUP) takes the game
// down as any other way out does: what the settings hold reaches the file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "scratch_folder.h"

namespace {

struct StopSignal {
  const char* name;
  int number;
};

class PoliteStop : public ::testing::TestWithParam<StopSignal> {};

TEST_P(PoliteStop, AtTheMainMenuKeepsTheSettings) {
  const stage::testing::ScratchFolder folder(std::string("polite-stop-") + GetParam().name);
  const std::string data = folder.str();
  // Long enough that only the signal ends it.
  const std::string script = data + "/wait.txt";
  std::ofstream(script) << "wait 20000\n";
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t game = fork();
  ASSERT_GE(game, 0);
  if (game == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    alarm(120);  // a watchdog: a run that is never stopped fails instead of hanging
    execl(BUSYDAY_PROGRAM, BUSYDAY_PROGRAM, "--headless", "--trace", "--size", "64x48", "--assets", BUSYDAY_ASSET_DIR,
          "--data", data.c_str(), "--host", "interstitial=0", "--script", script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  FILE* lines = fdopen(out[0], "r");
  ASSERT_NE(lines, nullptr);
  char buffer[512];
  bool atMenu = false;
  while (!atMenu && std::fgets(buffer, sizeof buffer, lines))
    atMenu = std::string(buffer).find(" scene CG_Main_Screen") != std::string::npos;
  ASSERT_TRUE(atMenu);
  kill(game, GetParam().number);
  while (std::fgets(buffer, sizeof buffer, lines)) {
  }
  std::fclose(lines);
  int status = 0;
  ASSERT_EQ(waitpid(game, &status, 0), game);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 128 + GetParam().number);
  std::ifstream file(data + "/settings.txt");
  const std::string settings{std::istreambuf_iterator<char>(file), {}};
  EXPECT_NE(settings.find("FirstTimeRateUs=true"), std::string::npos) << settings;
  EXPECT_NE(settings.find("FIRST_TIME=true"), std::string::npos) << settings;
}

INSTANTIATE_TEST_SUITE_P(Signals, PoliteStop,
                         ::testing::Values(StopSignal{"SIGTERM", SIGTERM}, StopSignal{"SIGINT", SIGINT},
                                           StopSignal{"SIGHUP", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
