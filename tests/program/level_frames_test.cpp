// `--level-frames FILE`: each level's drawn frames and what they cost, the
// figures the browser test sets beside the page's. The frames counted are
// chosen by the game's virtual time, never by the machine's speed, so a level
// counts the same frames whether it is played alone or after another one.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "program_run.h"
#include "scratch_folder.h"

namespace {

struct LevelLine {
  unsigned long drawn = 0;
  double median = 0, p95 = 0;
};

// Plays LEVELS and reads the file back: level -> its line; `order` gets the levels as written.
std::map<int, LevelLine> levelFrames(const std::string& levels, std::string* order) {
  const stage::testing::ScratchFolder data("level-frames");
  const std::string file = data.str() + "/levels.txt";
  const auto run = stage::testing::runProgram(
      BUSYDAY_PROGRAM, {"--headless", "--size", "160x120", "--autoplay", levels, "--assets", BUSYDAY_ASSET_DIR,
                        "--data", data.str() + "/data", "--level-frames", file});
  EXPECT_EQ(run.exitCode(), 0) << run.err;
  std::map<int, LevelLine> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    int level = 0;
    LevelLine l;
    EXPECT_EQ(std::sscanf(line.c_str(), "level %d drawn=%lu median=%lf p95=%lf", &level, &l.drawn, &l.median, &l.p95), 4)
        << line;
    out[level] = l;
    *order += std::to_string(level) + " ";
  }
  return out;
}

TEST(LevelFrames, EachLevelPlayedHasItsDrawnFramesWhateverCameBefore) {
  std::string order, alone;
  const auto both = levelFrames("5,7", &order);
  EXPECT_EQ(order, "5 7 ");
  for (const auto& [level, l] : both) {
    // Hundreds of drawn frames in a level of a minute or more: the menus and transitions are not in.
    EXPECT_GT(l.drawn, 100u) << level;
    EXPECT_LT(l.drawn, 60u * 120) << level;
    EXPECT_GT(l.median, 0) << level;
    EXPECT_LE(l.median, l.p95) << level;
  }
  const auto seven = levelFrames("7", &alone);
  EXPECT_EQ(alone, "7 ");
  EXPECT_EQ(seven.at(7).drawn, both.at(7).drawn);
}

}  // namespace
