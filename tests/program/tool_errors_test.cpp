// The headless tools' failures: each is said in one line on stderr, the run
// ends with a failing exit code, and what came from outside (a script's words,
// a file name) is shown escaped, so that it can neither cut the line short nor
// act on the terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

using stage::testing::ProgramRun;
using stage::testing::runProgram;

class ToolErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("busyday-tool-errors-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::string script(const std::string& text) const {
    std::ofstream(path("script.txt"), std::ios::binary) << text;
    return path("script.txt");
  }
  ProgramRun headless(std::vector<std::string> args) const {
    std::vector<std::string> all = {"--headless", "--size", "64x48", "--assets", BUSYDAY_ASSET_DIR,
                                    "--data", path("data"), "--host", "interstitial=0"};
    all.insert(all.end(), args.begin(), args.end());
    return runProgram(BUSYDAY_PROGRAM, all);
  }
  // The program's own lines ("busyday: ..."), not the game's log.
  static size_t said(const std::string& text) {
    size_t count = 0;
    for (size_t at = 0; (at = text.find("busyday: ", at)) != std::string::npos; ++at) {
      if (at == 0 || text[at - 1] == '\n') ++count;
    }
    return count;
  }

 private:
  std::filesystem::path dir_;
};

TEST_F(ToolErrors, AFrameStatisticsFileThatCannotBeWrittenStopsTheRunBeforeItStarts) {
  const ProgramRun run =
      headless({"--trace", "--frame-stats", path("no-such-folder/stats.txt"), "--script", script("wait 5\n")});
  EXPECT_EQ(run.exitCode(), 2) << run.err;
  EXPECT_EQ(said(run.err), 1u) << run.err;
  EXPECT_NE(run.err.find("no-such-folder/stats.txt"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "") << "nothing ran";
}

TEST_F(ToolErrors, AScreenshotThatCannotBeWrittenFailsTheRun) {
  // Where the first scene's picture should go stands a folder of that name.
  std::filesystem::create_directories(path("shots/001-lodingscreen.png"));
  const ProgramRun run = headless({"--shots", path("shots"), "--script", script("wait 9\n")});
  EXPECT_EQ(run.exitCode(), 2) << run.err;
  EXPECT_NE(run.err.find("001-lodingscreen.png"), std::string::npos) << run.err;
  // The others are written.
  EXPECT_TRUE(std::filesystem::is_regular_file(path("shots/002-CG_Main_Screen.png")) ||
              run.err.find("no headless GL") != std::string::npos)
      << run.err;
}

TEST_F(ToolErrors, AScriptErrorShowsControlBytesEscapedAndWhole) {
  const ProgramRun run = headless({"--script", script(std::string("wait 1\nju") + '\0' + "mp\x1b[2J 3\n")});
  EXPECT_EQ(run.exitCode(), 1) << run.err;
  EXPECT_EQ(said(run.err), 1u) << run.err;
  EXPECT_NE(run.err.find("line 2"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("ju\\x00mp\\x1b[2J"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << "a raw escape reached the terminal";
  EXPECT_EQ(run.err.find('\0'), std::string::npos);
}

}  // namespace
