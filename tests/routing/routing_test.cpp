// The three ways into each of the ten levels, tapped as a child would: its
// frame on the level grid, the next button of the level before (through the
// between-level loading screen), and the panel's replay. One row per level.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "CG_Setting_Panal.h"
#include "LevelScene.h"
#include "campfire/FireView.h"
#include "dressup/Dresssup_View.h"
#include "game_harness.h"
#include "hair/Hair_Style_View.h"
#include "level10.h"
#include "shopping/Shopping_Home_View.h"
#include "tent/Tent_Making_View.h"

namespace stage {
namespace {

enum class Way { LevelGrid, NextButton, Replay };

// What a level's first scene must show however it was opened, beyond being
// that scene, fresh and current.
using FirstSceneCheck = void (*)(LevelScene* opened);

// From the first scene to where the replay is asked, as a child gets there: a
// later scene, or the level played through; false when it could not.
using IntoTheLevel = bool (*)(Robot& robot);

struct LevelRow {
  int level;
  const char* firstScene;
  FirstSceneCheck check;  // null: nothing beyond the common checks
  IntoTheLevel intoLevel = nullptr;  // null: the replay is asked on the first scene
};

// The level played to its end, the next button showing: the replay must undo all of it.
bool playedThrough(Robot& robot) {
  LevelRoutine play = levelRoutine(isSelectedLevel);
  return play && play(robot);
}
// The picture choice has no panel; the canvas behind a picture has.
bool ontoACanvas(Robot& robot) { return chooseColouringPicture(robot, 3); }

void shopDoorShows(LevelScene* opened) {
  auto* home = dynamic_cast<Shopping_Home_View*>(opened);
  ASSERT_NE(home, nullptr);
  EXPECT_TRUE(home->doorSpot->isVisible());
}

void noTentChosen(LevelScene* opened) {
  auto* site = dynamic_cast<Tent_Making_View*>(opened);
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(site->step(), Tent_Making_View::kNoTent);
}

void leafStepFirst(LevelScene* opened) {
  auto* wash = dynamic_cast<Hair_Style_View*>(opened);
  ASSERT_NE(wash, nullptr);
  EXPECT_EQ(wash->step(), Hair_Style_View::kLeafStep);
}

void undressed(LevelScene* opened) {
  auto* dressup = dynamic_cast<Dresssup_View*>(opened);
  ASSERT_NE(dressup, nullptr);
  EXPECT_FALSE(dressup->completed);
  EXPECT_EQ(dressup->current(1), 5);
}

void instrumentsFirst(LevelScene* opened) {
  auto* fire = dynamic_cast<FireView*>(opened);
  ASSERT_NE(fire, nullptr);
  EXPECT_EQ(fire->stepNumber, FireView::kInstrumentsStep);
  EXPECT_EQ(FV_stn, fire->framePanel());
}

const LevelRow kLevels[] = {
    {1, "Guitar_View", nullptr},
    {2, "Shopping_Home_View", &shopDoorShows, &playedThrough},
    {3, "Tent_Making_View", &noTentChosen, &playedThrough},
    {4, "Hair_Style_View", &leafStepFirst},
    {5, "Dresssup_View", &undressed, &playedThrough},
    {6, "FireView", &instrumentsFirst},
    {7, "Hidden_Object_View", nullptr},
    {8, "Treatment_View", nullptr},
    {9, "Inner_Cleaning_Room", nullptr, &playedThrough},
    {10, "Color_Selection", nullptr, &ontoACanvas},
};

struct RouteCase {
  LevelRow row;
  Way way;
};

void PrintTo(const RouteCase& c, std::ostream* out) { *out << "level " << c.row.level << ", " << c.row.firstScene; }

std::string caseName(const ::testing::TestParamInfo<RouteCase>& info) {
  const char* way = info.param.way == Way::LevelGrid    ? "FromItsFrameOnTheGrid"
                    : info.param.way == Way::NextButton ? "FromTheNextButtonOfTheLevelBefore"
                                                        : "FromThePanelsReplay";
  return "Level" + std::to_string(info.param.row.level) + "_" + way;
}

std::vector<RouteCase> allRoutes() {
  std::vector<RouteCase> cases;
  for (const LevelRow& row : kLevels)
    for (Way way : {Way::LevelGrid, Way::NextButton, Way::Replay})
      if (way != Way::NextButton || row.level > kFirstLevel) cases.push_back({row, way});  // no level before the first
  return cases;
}

using testing::onScreen;
constexpr double kFrame = 1.0 / 60;
// The scene a test leaves is renamed while it lives: a new one may come at its address.
constexpr const char* kLeft = "left behind";

class LevelRouting : public testing::GameTest, public ::testing::WithParamInterface<RouteCase> {
 protected:
  LevelScene* running() { return screen<LevelScene>(); }

  // The level's scene opened the way the game opens it, once input is open.
  LevelScene* openToPlay(int level) {
    isSelectedLevel = level;
    openLevel(level);
    seconds(1.1);
    return running();
  }
};

TEST_P(LevelRouting, OpensTheLevelsFirstSceneFresh) {
  const LevelRow& row = GetParam().row;
  const int level = row.level;
  if (level == 10) setDrawing(testing::Drawing::OnDemand);  // the picture choice's hit test draws
  double asked = 0;
  double delay = 0;  // from `asked` to the first scene
  switch (GetParam().way) {
    case Way::LevelGrid: {
      launchToLevelGrid();
      asked = tapLevelFrame(level);
      EXPECT_EQ(isSelectedLevel, level);
      delay = 0.5;
      break;
    }
    case Way::NextButton: {
      launch("interstitial=0");
      LevelScene* before = openToPlay(level - 1);
      ASSERT_NE(before, nullptr);
      ASSERT_EQ(runner().runningSceneName(), kLevels[level - 2].firstScene);
      ASSERT_NE(before->framePanel(), nullptr);
      before->setName(kLeft);
      before->framePanel()->Level_Complatestn();
      ASSERT_TRUE(Robot::isShown(before->framePanel()->nextItem));
      tapAt(onScreen(before->framePanel()->nextItem));
      const double lifted = now();
      EXPECT_EQ(isSelectedLevel, level);
      // The between-level screen at once, and the level when its bar is full.
      ASSERT_TRUE(runner().advanceUntilScene("Loading_AD", 1)) << runner().runningSceneName();
      EXPECT_LE(now() - lifted, kFrame + 1e-9);
      asked = now();
      delay = 7.1;
      break;
    }
    case Way::Replay: {
      // Nothing on the panel is bound to the replay: the game calls it.
      launch("interstitial=0");
      LevelScene* first = openToPlay(level);
      if (row.intoLevel) {
        Robot child = robot();
        ASSERT_TRUE(row.intoLevel(child)) << child.stuck();
        seconds(1.1);
        first = running();
        ASSERT_NE(first, nullptr) << runner().runningSceneName();
      }
      ASSERT_NE(first, nullptr);
      ASSERT_NE(first->framePanel(), nullptr) << runner().runningSceneName() << " has no panel to replay from";
      first->setName(kLeft);
      asked = now();
      first->framePanel()->replace_PlayeAre();
      frames(1);
      EXPECT_TRUE(runner().inTransition()) << "the replay fades";
      delay = 0.5;
      break;
    }
  }

  LevelScene* opened = nullptr;
  const double at = whenTrue(
      [&] { return (opened = running()) != nullptr && opened->getName() != kLeft && !runner().inTransition(); }, 12);
  ASSERT_GE(at, 0) << "still on " << runner().runningSceneName();
  EXPECT_EQ(runner().runningSceneName(), row.firstScene);
  EXPECT_NEAR(at - asked, delay, kFrame + 1e-9);
  EXPECT_EQ(isSelectedLevel, level);
  if (row.check) row.check(opened);
  EXPECT_TRUE(missingAssets().empty()) << missingAssets().front();
}

INSTANTIATE_TEST_SUITE_P(TenLevels, LevelRouting, ::testing::ValuesIn(allRoutes()), caseName);

}  // namespace
}  // namespace stage
