// The robot plays each level through touches only, from a cold launch: the
// loading screen, the menu, the grid, the level, and out through the menu
// button and the quit popup's yes, back on the grid. One row per run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "game_harness.h"
#include "shopping/Shopping_View.h"

namespace stage {
namespace {

// What a run must have left in the trace beyond the common checks.
using RunCheck = void (*)(Trace& trace);

struct RobotRun {
  std::vector<int> levels;  // played in this order, each through the last one's next button
  uint32_t seed;
  const char* host;  // the simulated host's settings; "" = the headless defaults
  RunCheck check;    // null: nothing beyond the common checks
  bool drawing = false;  // the colouring level's hit test needs a GL view
};

void everyDeliveryLogged(Trace& trace) {
  EXPECT_GE(trace.linesOfKind("log").size(), static_cast<size_t>(Shopping_View::kDeliveries));
}

void stylingCardCameAndWent(Trace& trace) {
  EXPECT_THAT(trace.linesOfKind("scene"), ::testing::Contains(::testing::HasSubstr("Hair_Style_Popup")));
}

const char* const kQuick = "interstitial=0";

const RobotRun kRuns[] = {
    {{1}, 1, "", nullptr},
    {{1}, 7, "", nullptr},
    {{1}, 4242, "", nullptr},
    {{1}, 90210, "", nullptr},
    // Level 1's next button leads through the between-level screen: the robot
    // must wait for level 2's first scene, not take level 1's last one (still
    // running for a frame after the tap) for it.
    {{1, 2}, 11, kQuick, nullptr},
    {{2}, 1, kQuick, &everyDeliveryLogged},
    {{2}, 5, kQuick, &everyDeliveryLogged},
    {{2}, 2024, kQuick, &everyDeliveryLogged},
    {{3}, 1, kQuick, nullptr},
    {{3}, 5, kQuick, nullptr},
    {{3}, 2024, kQuick, nullptr},
    {{4}, 1, kQuick, &stylingCardCameAndWent},
    {{4}, 5, kQuick, &stylingCardCameAndWent},
    {{4}, 2024, kQuick, &stylingCardCameAndWent},
    {{5}, 9, kQuick, nullptr},
    {{6}, 1, kQuick, nullptr},
    {{6}, 6, kQuick, nullptr},
    {{6}, 2024, kQuick, nullptr},
    {{7}, 9, kQuick, nullptr},
    {{7, 8}, 3, kQuick, nullptr},
    {{9}, 3, kQuick, nullptr},
    {{9}, 2024, kQuick, nullptr},
    {{10}, 1, "", nullptr, true},
};

void PrintTo(const RobotRun& run, std::ostream* out) {
  *out << "levels";
  for (int level : run.levels) *out << ' ' << level;
  *out << ", seed " << run.seed;
}

std::string runName(const ::testing::TestParamInfo<RobotRun>& info) {
  std::string name = "Level";
  for (size_t i = 0; i < info.param.levels.size(); ++i) name += (i ? "Then" : "") + std::to_string(info.param.levels[i]);
  return name + "_Seed" + std::to_string(info.param.seed);
}

class RobotPlays : public testing::GameTest, public ::testing::WithParamInterface<RobotRun> {};

TEST_P(RobotPlays, FromAColdLaunchBackToTheGrid) {
  const RobotRun& run = GetParam();
  if (run.drawing) setDrawing(testing::Drawing::OnDemand);
  launch(run.host, run.seed);
  std::ostringstream progress;
  const AutoplayResult result = runAutoplay(runner(), run.levels, "", progress);
  ASSERT_TRUE(result.ok) << result.stuck;
  for (int level : run.levels)
    EXPECT_THAT(progress.str(), ::testing::HasSubstr("level " + std::to_string(level) + " complete at "));
  EXPECT_EQ(runner().runningSceneName(), "LevelScreen");
  EXPECT_NE(screen<LevelScreen>(), nullptr);
  EXPECT_TRUE(missingAssets().empty()) << missingAssets().front();
  EXPECT_TRUE(trace().linesOfKind("missing").empty());
  if (run.check) run.check(trace());
}

INSTANTIATE_TEST_SUITE_P(EachLevel, RobotPlays, ::testing::ValuesIn(kRuns), runName);

// A robot that is asked to stay stops where the last level was completed,
// the panel's next button showing, and says so for each level as it happens.
using RobotStays = testing::GameTest;

TEST_F(RobotStays, AtTheLastLevelWhenAskedAndReportsEachCompletion) {
  launch(kQuick, 11);
  std::ostringstream progress;
  AutoplayOptions options;
  options.leaveLastLevel = false;
  std::vector<std::pair<int, std::string>> completed;
  options.levelComplete = [&](int level) { completed.push_back({level, runner().runningSceneName()}); };
  const AutoplayResult result = runAutoplay(runner(), {1, 2}, options, progress);
  ASSERT_TRUE(result.ok) << result.stuck;
  ASSERT_EQ(completed.size(), 2u);
  EXPECT_EQ(completed[0].first, 1);
  EXPECT_EQ(completed[1], (std::pair<int, std::string>{2, "Shopping_View"}));
  EXPECT_EQ(runner().runningSceneName(), "Shopping_View");
  auto* scene = screen<LevelScene>();
  ASSERT_NE(scene, nullptr);
  ASSERT_NE(scene->framePanel(), nullptr);
  EXPECT_TRUE(Robot::isShown(scene->framePanel()->nextItem));
}

}  // namespace
}  // namespace stage
