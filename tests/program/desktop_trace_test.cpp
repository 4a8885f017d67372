// The desktop window's trace and its ways out. The trace is the headless run's
// ("T KIND TEXT" lines: scenes, sounds, host calls ...), stamped with the time
// since launch and written while the game runs, so a pipe (a person's
// `| grep`, a tool) sees each line as it happens. A polite stop from outside
// (SIGTERM, SIGINT, SIGHUP when the terminal closes) takes the game down as
// closing the window does: what the settings hold reaches the file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "scratch_folder.h"

namespace {

// The game in a window of SDL's offscreen driver, its trace read from a pipe.
class DesktopGame {
 public:
  explicit DesktopGame(const std::string& name) : folder_("desktop-" + name), data_(folder_.str()) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      unsetenv("DISPLAY");
      // A watchdog, not a timing: a game whose lines never come is ended after
      // two minutes, which closes the pipe and fails the test instead of hanging it.
      alarm(120);
      execl(BUSYDAY_PROGRAM, BUSYDAY_PROGRAM, "--trace", "--size", "320x240", "--assets", BUSYDAY_ASSET_DIR,
            "--data", data_.c_str(), "--host", "interstitial=0", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    lines_ = fdopen(out[0], "r");
  }
  ~DesktopGame() {
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (lines_) std::fclose(lines_);
  }

  bool started() const { return pid_ > 0 && lines_; }
  pid_t pid() const { return pid_; }
  // Reads lines until one holds `text`; that line, or "" when the game's output ended first.
  std::string lineWith(const std::string& text) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, lines_)) {
      if (std::string(buffer).find(text) != std::string::npos) return buffer;
    }
    return "";
  }
  // Reads to the end of the output and waits for the game: its wait status.
  int end() {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, lines_)) {
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    waited_ = true;
    return status;
  }
  std::string settings() const {
    std::ifstream file(data_ + "/settings.txt");
    return {std::istreambuf_iterator<char>(file), {}};
  }

 private:
  stage::testing::ScratchFolder folder_;
  std::string data_;
  pid_t pid_ = -1;
  FILE* lines_ = nullptr;
  bool waited_ = false;
};

TEST(DesktopTrace, StreamsTheHeadlessLinesWhileTheGameRuns) {
  DesktopGame game("trace");
  ASSERT_TRUE(game.started());
  // The game shows its loading screen and asks the host for an ad: those lines
  // arrive long before anything ends the game.
  const std::string scene = game.lineWith(" scene ");
  EXPECT_TRUE(std::regex_search(scene, std::regex(R"(^\d+\.\d{3} scene lodingscreen\n)"))) << scene;
  const std::string host = game.lineWith(" host ");
  EXPECT_TRUE(std::regex_search(host, std::regex(R"(^\d+\.\d{3} host \w+)"))) << host;
  int status = 0;
  EXPECT_EQ(waitpid(game.pid(), &status, WNOHANG), 0) << "the lines came only when the game ended";
  // The menu's music and its scene, as a headless run traces them.
  EXPECT_NE(game.lineWith(" scene CG_Main_Screen"), "");
}

struct StopSignal {
  const char* name;
  int number;
};

class DesktopStop : public ::testing::TestWithParam<StopSignal> {};

TEST_P(DesktopStop, AtTheMainMenuClosesTheWindowAndKeepsTheSettings) {
  DesktopGame game(GetParam().name);
  ASSERT_TRUE(game.started());
  ASSERT_NE(game.lineWith(" scene CG_Main_Screen"), "");
  kill(game.pid(), GetParam().number);
  const int status = game.end();
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string settings = game.settings();
  EXPECT_NE(settings.find("FirstTimeRateUs=true"), std::string::npos) << settings;
  EXPECT_NE(settings.find("FIRST_TIME=true"), std::string::npos) << settings;
}

INSTANTIATE_TEST_SUITE_P(Signals, DesktopStop,
                         ::testing::Values(StopSignal{"SIGTERM", SIGTERM}, StopSignal{"SIGINT", SIGINT},
                                           StopSignal{"SIGHUP", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
