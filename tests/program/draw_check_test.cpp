// Drawing only what changed gives exactly the pictures that drawing every
// frame whole gives: the robot plays levels with `--draw-check`, which draws
// each frame both ways and stops the run at the first pixel that differs.
// The levels chosen between them have transitions, particles, skeletons, a
// scroll view (the dressing-up wardrobe), clipping nodes (the hidden-object
// lens) and the colouring canvas's fills and strokes; a small frame keeps it quick.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "scratch_folder.h"

namespace {

struct CheckedRun {
  std::string output;
  int status = -1;
};

CheckedRun playChecked(const std::string& level) {
  const stage::testing::ScratchFolder data("draw-check-" + level);
  // One rasteriser thread: the frames are tiny, and the suite runs tests side by side.
  const std::string cmd = std::string("LP_NUM_THREADS=1 \"") + BUSYDAY_PROGRAM + "\" --headless --draw-check --size 160x120 --autoplay " +
                          level + " --assets \"" + BUSYDAY_ASSET_DIR + "\" --data \"" + data.str() + "\" 2>&1";
  CheckedRun run;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> line{};
  while (fgets(line.data(), line.size(), pipe)) run.output += line.data();
  run.status = pclose(pipe);
  return run;
}

class DrawCheck : public ::testing::TestWithParam<const char*> {};

TEST_P(DrawCheck, EveryFrameDrawnWithItsDamageIsTheWholeFrame) {
  const CheckedRun run = playChecked(GetParam());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find(std::string("level ") + GetParam() + " complete"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(", 0 differ"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("differs from a whole redraw"), std::string::npos) << run.output;
  // Thousands of frames were compared, not a few.
  const auto at = run.output.find("draw check: ");
  unsigned long long compared = 0;
  ASSERT_NE(at, std::string::npos) << run.output;
  std::sscanf(run.output.c_str() + at, "draw check: %llu frames compared", &compared);
  EXPECT_GT(compared, 2000u) << run.output;
}

// Music (skeletons, particles, transitions), dressing up, hidden objects, colouring.
INSTANTIATE_TEST_SUITE_P(Levels, DrawCheck, ::testing::Values("1", "5", "7", "10"));

}  // namespace
