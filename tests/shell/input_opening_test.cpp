// When input opens in each level scene: the panel's own Touch_Enable opens the
// engine's dispatcher 1 s after the scene is built, in every scene that has a
// panel, whatever later opening the scene schedules itself; the picture choice
// of the colouring level, which has no panel, opens its own at 1 s too.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "campfire/FireView.h"
#include "cleaning/Inner_Cleaning_Room.h"
#include "cleaning/Outer_Cleaning_Room.h"
#include "colouring/ColorView.h"
#include "colouring/Color_Selection.h"
#include "dressup/Dresssup_View.h"
#include "first_aid/Treatment_View.h"
#include "game_harness.h"
#include "hair/Hair_Style_Popup.h"
#include "hair/Hair_Style_View.h"
#include "hidden_objects/Hidden_Object_View.h"
#include "music/Brush_View.h"
#include "music/Guitar_View.h"
#include "music/Sleep_View.h"
#include "shopping/Shopping_Home_View.h"
#include "shopping/Shopping_Home_View2.h"
#include "shopping/Shopping_Home_View3.h"
#include "shopping/Shopping_View.h"
#include "tent/Tent_Inner_View.h"
#include "tent/Tent_Making_View.h"

namespace stage {
namespace {

// One row of the test table; rows may share a level, as the three music scenes share level 1.
struct SceneCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores, as GoogleTest demands.
  const char* name;
  int level;
  // A function rather than a ready scene, because the table is filled when the tests are
  // registered, before launch() has run.
  std::function<RefPtr<Scene>()> create;
};

constexpr double kFrameSeconds = HeadlessRunner::kFrameSeconds;

class InputOpening : public testing::GameTest, public ::testing::WithParamInterface<SceneCase> {};

TEST_P(InputOpening, OpensOneSecondAfterTheSceneIsBuilt) {
  launch();
  // Set before create() is called, so that code reading this global while the scene is being built
  // finds the level of this row.
  isSelectedLevel = GetParam().level;
  // Input is forced open first, so finding it closed a frame later shows that the new scene closed
  // it, not that an earlier screen left it so.
  Director::getInstance()->getEventDispatcher()->setEnabled(true);
  // Read before create() runs, so the second is counted from the building of the scene and not
  // from its first frame.
  const double built = now();
  Director::getInstance()->replaceScene(GetParam().create());
  frames(1);
  EXPECT_FALSE(inputOpen()) << "input open as the scene starts";
  const double opened = whenTrue([&] { return inputOpen(); }, 3);
  // Stops the test here, since a negative result is no time and the difference below would mean
  // nothing.
  ASSERT_GE(opened, 0) << "input never opened";
  // Accepts from 1 s to 1 s plus two frames: the centre is one frame late and the tolerance one
  // frame either way. The extra 1e-9 keeps a value right on either limit from failing through
  // floating-point rounding.
  EXPECT_NEAR(opened - built, 1 + kFrameSeconds, kFrameSeconds + 1e-9);
}

// A new level scene needs a row here to be covered. The closing lambda names each test after its
// row, for example Levels/InputOpening.OpensOneSecondAfterTheSceneIsBuilt/FireView, so a failure
// or a test filter points at one scene.
INSTANTIATE_TEST_SUITE_P(
    Levels, InputOpening,
    ::testing::Values(SceneCase{"Guitar_View", 1, [] { return Guitar_View::createScene(); }},
                      SceneCase{"Sleep_View", 1, [] { return Sleep_View::createScene(); }},
                      SceneCase{"Brush_View", 1, [] { return Brush_View::createScene(); }},
                      SceneCase{"Shopping_Home_View", 2, [] { return Shopping_Home_View::createScene(); }},
                      SceneCase{"Shopping_Home_View2", 2, [] { return Shopping_Home_View2::createScene(); }},
                      SceneCase{"Shopping_Home_View3", 2, [] { return Shopping_Home_View3::createScene(); }},
                      SceneCase{"Shopping_View", 2, [] { return Shopping_View::createScene(); }},
                      SceneCase{"Tent_Making_View", 3, [] { return Tent_Making_View::createScene(); }},
                      SceneCase{"Tent_Inner_View", 3, [] { return Tent_Inner_View::createScene(); }},
                      SceneCase{"Hair_Style_View", 4, [] { return Hair_Style_View::createScene(); }},
                      SceneCase{"Hair_Style_Popup", 4, [] { return Hair_Style_Popup::createScene(); }},
                      SceneCase{"Dresssup_View", 5, [] { return Dresssup_View::createScene(); }},
                      SceneCase{"FireView", 6, [] { return FireView::createScene(); }},
                      SceneCase{"Hidden_Object_View", 7, [] { return Hidden_Object_View::createScene(); }},
                      SceneCase{"Treatment_View", 8, [] { return Treatment_View::createScene(); }},
                      SceneCase{"Inner_Cleaning_Room", 9, [] { return Inner_Cleaning_Room::createScene(); }},
                      SceneCase{"Outer_Cleaning_Room", 9, [] { return Outer_Cleaning_Room::createScene(); }},
                      SceneCase{"Color_Selection", 10, [] { return Color_Selection::createScene(); }},
                      SceneCase{"ColorView", 10, [] { return ColorView::createScene(); }}),
    [](const ::testing::TestParamInfo<SceneCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace stage
