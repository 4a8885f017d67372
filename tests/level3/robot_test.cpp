// The robot builds each tent through touches only, from the level grid.
#include <gtest/gtest.h>

#include <set>

#include "level3.h"
#include "tent_fixture.h"

namespace stage {
namespace {

// With tent n every picture the two scenes show is one of tent n's.
class RobotBuildsEachTent : public testing::TentLevelTest, public ::testing::WithParamInterface<int> {};

TEST_P(RobotBuildsEachTent, FromTheLevelGridToTheNextButtonWithThatTentsPictures) {
  const int n = GetParam();
  Tent_Making_View* site = openFromTheGrid<Tent_Making_View>(3, static_cast<uint32_t>(n));
  ASSERT_NE(site, nullptr);
  Robot robot = this->robot();

  // Every picture the tent shows, and the tent pictures of each pegging scene.
  std::vector<std::string> stages;
  std::set<std::string> pegging;
  runner().setFrameObserver([&] {
    if (stages.empty() || stages.back() != site->shownPicture())
      if (!site->shownPicture().empty()) stages.push_back(site->shownPicture());
    if (auto* inner = robot.screen<Tent_Inner_View>()) {
      pegging.insert(inner->tentBack->getTexture()->getName());
      pegging.insert(inner->tentFront->getTexture()->getName());
      pegging.insert(inner->tentStrip(1)->getSprite()->getTexture()->getName());
    }
  });
  EXPECT_TRUE(playTentLevel(robot, n)) << robot.stuck();
  runner().setFrameObserver(nullptr);

  EXPECT_EQ(Tent_Seletion, n);
  EXPECT_EQ(site->step(), Tent_Making_View::kDone);
  std::vector<std::string> expected;
  for (int stage = 1; stage <= 9; ++stage) expected.push_back(Tent_Making_View::tentPicture(stage));
  EXPECT_EQ(stages, expected);
  const std::string tent = std::to_string(n);
  EXPECT_EQ(pegging, (std::set<std::string>{"TI_Tent_Back_" + tent + ".png", "TI_Tent_Strip_" + tent + ".png",
                                            "TI_Tent_Up_" + tent + ".png"}));
  EXPECT_TRUE(missingAssets().empty()) << missingAssets().front();
}

INSTANTIATE_TEST_SUITE_P(Tents, RobotBuildsEachTent, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) { return "Tent" + std::to_string(info.param); });

}  // namespace
}  // namespace stage
