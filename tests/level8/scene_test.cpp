// The first-aid scene itself: its frame and layout, the slide-in, the order of
// the tools, picking up and putting back, the menu button, the log line and
// the ways the level opens.
#include <gtest/gtest.h>

#include "CG_Setting_Panal.h"
#include "Exit_PopUp_Ad_View.h"
#include "first_aid_fixture.h"

namespace stage {
namespace {

using testing::FirstAidTest;
using testing::near;

constexpr Vec2 kFar = Treatment_View::kFarAway;

// Searches the direct children only and returns the first popup, or null. That is what lets the
// tests tell a popup hung on the scene from one hung on TV_stn, itself a child of the scene.
Exit_PopUp_Ad_View* popupIn(Node* layer) {
  for (Node* child : layer->getChildren())
    if (auto* popup = dynamic_cast<Exit_PopUp_Ad_View*>(child)) return popup;
  return nullptr;
}

// --- Frame and layout ------------------------------------------------------------

using FirstAidLayout = FirstAidTest;

// Opened without settling, so the layout is read before the tools slide in. Index 0 of TV_Hand
// stays null: the hint layers count from 1, like the tools and wounds.
TEST_F(FirstAidLayout, IsBuiltOnTheFrameWithFiveHintLayersAndItsOwnMenuButton) {
  ASSERT_NE(open(false), nullptr);
  EXPECT_EQ(scene->getTag(), 2000);
  EXPECT_EQ(TV_Hand[0], nullptr);
  for (int k = 1; k <= 5; ++k) {
    ASSERT_NE(TV_Hand[k], nullptr) << k;
    EXPECT_EQ(TV_Hand[k]->getParent(), scene);
    EXPECT_EQ(TV_Hand[k]->getLocalZOrder(), 5);
    // Hints and panel share z-order 5, so order of arrival has to put the panel after them.
    EXPECT_LT(TV_Hand[k]->getOrderOfArrival(), TV_stn->getOrderOfArrival());
  }
  EXPECT_EQ(TV_stn, scene->framePanel());
  EXPECT_EQ(TV_stn->getLocalZOrder(), 5);
  // The panel's own buttons leave the screen; the scene shows its own menu button.
  EXPECT_EQ(TV_stn->menuButton->getPosition(), Vec2(2000, 2000));
  EXPECT_EQ(TV_stn->moreGamesButton->getPosition(), Vec2(2000, 2000));
  EXPECT_EQ(scene->menuButton->getPosition(), Vec2(133.41f + 95, 666));
  EXPECT_EQ(scene->background->getLocalZOrder(), -2);
  EXPECT_EQ(scene->carry->getLocalZOrder(), 2);
  EXPECT_EQ(scene->carry->getAnchorPoint(), Vec2(0.5f, 0));
  EXPECT_FALSE(Robot::isShown(scene->adFrame()));

  // The upright progress bar waits off the right edge, empty, growing from its far end.
  EXPECT_EQ(scene->progress.back->getPosition(), Vec2(1500, 384));
  EXPECT_FLOAT_EQ(scene->progress.back->getRotation(), 90);
  EXPECT_EQ(scene->progress.back->getName(), "OUT");
  EXPECT_EQ(scene->progress.bar->getMidpoint(), Vec2(1, 0));
  EXPECT_FLOAT_EQ(scene->progress.percentage(), 0);
  // The streamed front() is evaluated only when the expectation fails, which means the list has an
  // entry; on success the empty list is not touched.
  EXPECT_TRUE(FileUtils::getInstance().missingNames().empty()) << FileUtils::getInstance().missingNames().front();
}

TEST_F(FirstAidLayout, ListsEveryPictureItLoads) {
  ASSERT_NE(open(false), nullptr);
  testing::expectListsItsPictures(Treatment_View::pictureFiles(), "TV_", "TV_Thumb_6.png");
  testing::expectListsItsPictures(Treatment_View::pictureFiles(), "CG_btn_menu", "CG_btn_menu.png");
}

TEST_F(FirstAidLayout, TheChildsWoundsAndThePlateStandWhereTheyShould) {
  ASSERT_NE(open(false), nullptr);
  struct Spot {
    const char* what;
    const Sprite* sprite;
    Vec2 at;
  };
  // A sample from each group of sprites, not the full list. Positions are relative to
  // characterLayer, which is why the parent is checked along with them.
  const Spot spots[] = {
      {"child", scene->child, {535.8f, 328.7f}},          {"tissue wound", scene->tissueWound, {521.21f, 353.28f}},
      {"eye 2", scene->eyeWound(2), {584.92f, 421.89f}},  {"cut 2", scene->bandageWound(2), {644.8f, 141.31f}},
      {"bandage 1", scene->bandage(1), {450.59f, 348.16f}}, {"splinter 3", scene->splinter(3), {396.09f, 446.46f}},
      {"cream spot 2", scene->creamWound(2), {605.65f, 355.33f}}, {"cream 3", scene->cream(3), {400.7f, 428.03f}},
      {"smudge 1", scene->towelWound(1), {558.82f, 520.19f}}, {"smudge 4", scene->towelWound(4), {664.76f, 114.69f}},
  };
  for (const Spot& s : spots) {
    EXPECT_EQ(s.sprite->getPosition(), s.at) << s.what;
    EXPECT_EQ(s.sprite->getParent(), scene->characterLayer) << s.what;
  }
  EXPECT_TRUE(scene->bandageWound(2)->isFlippedX());
  EXPECT_TRUE(scene->splinter(3)->isFlippedX());
  EXPECT_FALSE(scene->splinter(1)->isFlippedX());
  for (int k = 1; k <= 2; ++k) {
    EXPECT_FALSE(scene->bandage(k)->isVisible());
    EXPECT_EQ(scene->bandage(k)->getLocalZOrder(), 1);
    EXPECT_FLOAT_EQ(scene->bandage(k)->getScaleX(), 0.85f);
  }
  for (int k = 1; k <= 3; ++k) {
    EXPECT_FLOAT_EQ(scene->cream(k)->getScale(), 0);
    EXPECT_EQ(scene->creamWound(k)->getTag(), -1);
    const Sprite* laid = scene->plateSplinter(k);
    EXPECT_FALSE(laid->isVisible());
    EXPECT_EQ(laid->getPosition(), Vec2(120, 100));
    EXPECT_FLOAT_EQ(laid->getScale(), 1.3f);
    EXPECT_GE(laid->getRotation(), 45);
    EXPECT_LE(laid->getRotation(), 90);
    // Equality with its own truncated value means the angle is a whole number of degrees; together
    // with the two bounds above, 45, 46 and so on up to 90 pass, while 45.5 would fail.
    EXPECT_EQ(laid->getRotation(), static_cast<int>(laid->getRotation()));
  }
  EXPECT_EQ(scene->plate->getPosition(), Vec2(1500, 606.99f));
  EXPECT_EQ(scene->plate->getTag(), -1);
  // The tissue wound pulses: 1.2 after 0.6 s, back to 1 after 1.2 s.
  seconds(openedAt + 0.6 - now());
  EXPECT_NEAR(scene->tissueWound->getScale(), 1.2f, 0.01f);
  // Counted on from the 0.6 s check, this lands at 1.2 s after opening, the end of one full pulse.
  seconds(0.6);
  EXPECT_NEAR(scene->tissueWound->getScale(), 1.0f, 0.01f);
}

TEST_F(FirstAidLayout, TheToolsSlideInFromBothEdgesAndTheArrowStandsOnTheTissue) {
  ASSERT_NE(open(false), nullptr);
  // Each side starts 500 points further out than its resting place: the tissue at x = 1352.82,
  // beyond the right edge, and the cream at x = -411.72, beyond the left.
  EXPECT_EQ(scene->thumbnail(Treatment_View::kTissue)->getPosition(), Vec2(852.82f + 500, 389.12f));
  EXPECT_EQ(scene->thumbnail(Treatment_View::kCream)->getPosition(), Vec2(88.28f - 500, 252.93f));
  EXPECT_EQ(scene->leftPanel->getPosition(), Vec2(91.35f - 500, 361.47f));
  EXPECT_FALSE(inputOpen());

  // The sound marks the start of the slide. Times are compared with openedAt to within one frame,
  // since a condition can only be seen to hold at a frame.
  const double slide = whenTrue([&] { return !playTimes("Panel_Entry.mp3").empty(); });
  EXPECT_NEAR(slide - openedAt, 0.5, kFrame);
  // The panel opens input at 1 s, but a tool still sliding does not answer.
  seconds(openedAt + 1.2 - now());
  EXPECT_TRUE(inputOpen());
  // At 1.2 s input is open but the slide runs until 1.5 s, so a refusal here comes from the moving
  // tool and not from closed input.
  tapOn(scene->thumbnail(Treatment_View::kTissue));
  EXPECT_FALSE(scene->isHolding());

  // One tool from the right and the panel from the left stand for both sides; the loop below then
  // checks that all the tools have arrived.
  const double arrived = whenTrue([&] {
    return scene->thumbnail(Treatment_View::kTissue)->getNumberOfRunningActions() == 0 &&
           scene->leftPanel->getNumberOfRunningActions() == 0;
  });
  EXPECT_NEAR(arrived - openedAt, 1.5, kFrame);
  // Places reached by moving are compared with near, which allows a hundredth of a point, because
  // a movement made in steps need not end on the exact float.
  for (int k = 1; k <= Treatment_View::kToolCount; ++k)
    EXPECT_TRUE(near(scene->thumbnail(k)->getPosition(), scene->panelPosition(k))) << "tool " << k;
  EXPECT_EQ(scene->panelPosition(Treatment_View::kTowel), Vec2(89.04f, 144.38f));
  EXPECT_TRUE(near(scene->leftPanel->getPosition(), {91.35f, 361.47f}));

  // The arrow comes 0.2 s after the tools arrive, so a test that settles for only 1.6 s may start
  // before it shows.
  const double arrow = whenTrue([&] { return arrowShown(5); });
  EXPECT_NEAR(arrow - openedAt, 1.7, kFrame);
  // The arrow's foot is 25 points right of and above the thumbnail's position, here (877.82,
  // 414.12). arrowOn lets it be up to 10 points higher because it bounces.
  EXPECT_TRUE(arrowOn(5, {852.82f + 25, 389.12f + 25}));
  EXPECT_FALSE(scene->tissueBox->isVisible());
  EXPECT_EQ(scene->tissueBox->getPosition(), Vec2(852.82f, 389.12f));
}

// --- The order of the tools --------------------------------------------------------

using FirstAidToolOrder = FirstAidTest;

// The order is checked at two stages: with nothing done only the tissue answers, and with the
// tissue done only the eye drops do.
TEST_F(FirstAidToolOrder, OnlyTheNextToolInTheOrderAnswers) {
  ASSERT_NE(open(), nullptr);
  for (int k = Treatment_View::kEyeDrops; k <= Treatment_View::kTowel; ++k) {
    tapOn(scene->thumbnail(k));
    EXPECT_FALSE(scene->isHolding()) << "tool " << k << " before the tissue";
    EXPECT_TRUE(scene->thumbnail(k)->isVisible());
  }
  pick(Treatment_View::kTissue);
  EXPECT_TRUE(scene->isHolding());
  EXPECT_EQ(scene->selectedTool(), Treatment_View::kTissue);
  EXPECT_FALSE(scene->thumbnail(Treatment_View::kTissue)->isVisible());
  EXPECT_TRUE(scene->tissueBox->isVisible());
  EXPECT_EQ(scene->carry->getPosition(), finger);
  EXPECT_FLOAT_EQ(scene->carry->getRotation(), 0);
  // Five refused taps and one pick came before this, so a count of one also shows that refused
  // taps make no press sound.
  EXPECT_EQ(playTimes("button_press.mp3").size(), 1u);
  // Putting the tissue back unused must not count as finishing it. The wait is needed because
  // finishTissue picks it up again, and a pick during the flight home would be ignored.
  lift();
  waitForRest();
  finishTissue();

  // The finished tissue shows again but never answers; only the dropper does now.
  EXPECT_TRUE(scene->thumbnail(Treatment_View::kTissue)->isVisible());
  // Tool 2 is left out because it is next in the order; a tap on it would be answered.
  for (int k : {1, 3, 4, 5, 6}) {
    tapOn(scene->thumbnail(k));
    EXPECT_FALSE(scene->isHolding()) << "tool " << k << " after the tissue";
  }
  whenTrue([&] { return arrowShown(5); }, 1);
  EXPECT_TRUE(arrowOn(5, scene->panelPosition(Treatment_View::kEyeDrops) + Vec2(25, 25)));
  pick(Treatment_View::kEyeDrops);
  EXPECT_TRUE(scene->isHolding());
  EXPECT_EQ(scene->selectedTool(), Treatment_View::kEyeDrops);
}

TEST_F(FirstAidToolOrder, PickingPointsAtTheToolsWoundsAndLiftingPutsItBackWithTheWorkKept) {
  ASSERT_NE(open(), nullptr);
  pick(Treatment_View::kTissue);
  frames(12);
  EXPECT_FALSE(arrowShown(5));
  EXPECT_TRUE(arrowOn(1, scene->tissueWound->getPosition()));
  rub(Treatment_View::kTissue, scene->tissueWound, 10);
  // Each move over the wound takes 3 from its opacity, so ten moves leave 225. The arrow on the
  // wound goes once the rubbing has begun.
  EXPECT_EQ(scene->tissueWound->getOpacity(), 255 - 30);
  EXPECT_FALSE(arrowShown(1));

  // Read before lift(), which itself runs a frame, so that the 0.5 s flight is timed from the
  // moment of release.
  const double lifted = now();
  const Vec2 home = scene->panelPosition(Treatment_View::kTissue);
  lift();
  EXPECT_FALSE(scene->isHolding());
  EXPECT_EQ(playTimes("Tool_Exit.mp3").size(), 1u);
  const double shown = whenTrue([&] { return scene->thumbnail(Treatment_View::kTissue)->isVisible(); });
  EXPECT_NEAR(shown - lifted, 0.5, kFrame);
  EXPECT_FALSE(scene->tissueBox->isVisible());
  // The tool has landed on its thumbnail and waits far away; the arrow is back on the tissue.
  EXPECT_EQ(scene->carry->getPosition(), kFar);
  EXPECT_GT(whenTrue([&] { return arrowShown(5); }, 0.5), 0);
  EXPECT_TRUE(arrowOn(5, home + Vec2(25, 25)));

  // Taken again: the wound and the bar go on from where they were.
  const float bar = scene->progress.percentage();
  // Each rubbing move adds 1.179 to the bar: ten give 11.79, and the 85 that clear the wound give
  // 100.2, just enough to fill it.
  EXPECT_NEAR(bar, 10 * 1.179f, 1e-3);
  // Until the rubbing sound's 0.79 s are over the tissue stays put.
  whenTrue([&] { return scene->thumbnail(Treatment_View::kTissue)->getNumberOfRunningActions() == 0; });
  pick(Treatment_View::kTissue);
  // Holding the tool for 30 frames without moving it over the wound does no work, so the bar must
  // not change.
  frames(30);
  EXPECT_FLOAT_EQ(scene->progress.percentage(), bar);
  // With the ten earlier moves this makes 84, and 255 - 84 * 3 leaves 3. The tissue is done only
  // with the 85th move, the count finishTissue uses.
  rub(Treatment_View::kTissue, scene->tissueWound, 74);
  EXPECT_EQ(scene->tissueWound->getOpacity(), 3);
  rub(Treatment_View::kTissue, scene->tissueWound, 1);
  EXPECT_EQ(scene->tissueWound->getOpacity(), 0);
  EXPECT_TRUE(scene->isDone(Treatment_View::kTissue));
}

TEST_F(FirstAidToolOrder, ATapWhileTheToolOrThePlateIsMovingIsIgnoredEvenOnTheMenuButton) {
  ASSERT_NE(open(), nullptr);
  // The tissue flying back to its place.
  pick(Treatment_View::kTissue);
  lift();
  seconds(0.2);
  // At 0.2 s the tissue is still on its 0.5 s flight home. The scene's menu button is blocked by
  // that too, not only the tools.
  tapOn(scene->menuButton);
  EXPECT_EQ(open_check, 0);
  EXPECT_EQ(popupIn(scene), nullptr);
  tapOn(scene->thumbnail(Treatment_View::kTissue));
  EXPECT_FALSE(scene->isHolding());

  // The plate leaving after the third splinter, while nothing else moves.
  waitForRest();
  finishUpTo(Treatment_View::kPlucker);
  pluck(1);
  pluck(2);
  // The third splinter is moved step by step instead of with pluck(), whose closing waits would
  // let the plate finish leaving before the taps below.
  pick(Treatment_View::kPlucker);
  workOn(Treatment_View::kPlucker, scene->splinter(3));
  waitForRest();
  onPlate();
  lift();
  seconds(0.6);
  // These two conditions are asserted because the case depends on them: with the tool at rest and
  // the plate still moving, only the plate can be the reason for a refusal.
  ASSERT_EQ(scene->carry->getNumberOfRunningActions(), 0u);
  ASSERT_GT(scene->plate->getNumberOfRunningActions(), 0u);
  tapOn(scene->menuButton);
  EXPECT_EQ(open_check, 0);
  pick(Treatment_View::kCream);
  EXPECT_FALSE(scene->isHolding());
  // The refused pick still left a finger down, so it has to be lifted before the menu button can
  // be tapped as a new touch.
  lift();
  waitForRest();

  // At rest the menu button opens the quit popup over a paused game.
  tapOn(scene->menuButton);
  EXPECT_EQ(open_check, 1);
  EXPECT_NE(popupIn(scene), nullptr);
  EXPECT_EQ(popupIn(scene)->getLocalZOrder(), 100);
  EXPECT_TRUE(Director::getInstance()->isPaused());
  EXPECT_FALSE(playTimes("button_press.mp3").empty());
}

// The key is tried on both sides of the 1 s mark at which the panel opens input. At 1.1 s the
// tools are still sliding, which does not hold the key back as it would a tap on a tool.
TEST_F(FirstAidToolOrder, TheBackKeyOpensThePopupThroughThePanel) {
  ASSERT_NE(open(false), nullptr);
  seconds(openedAt + 0.5 - now());
  runner().back();
  EXPECT_EQ(open_check, 0);
  seconds(openedAt + 1.1 - now());
  runner().back();
  EXPECT_EQ(open_check, 1);
  EXPECT_EQ(popupIn(scene), nullptr);
  // The popup hangs on the panel here, whereas the scene's own menu button puts it on the scene;
  // code that looks for an open popup has to consider both parents.
  EXPECT_NE(popupIn(TV_stn), nullptr);
}

TEST_F(FirstAidToolOrder, EveryTouchEndWritesTheNumberedLogLine) {
  ASSERT_NE(open(), nullptr);
  tap(100.5f, 200.25f);
  tap(300, 40);
  const auto lines = trace().linesOfKind("log");
  ASSERT_GE(lines.size(), 2u);
  // The index counts from the end, so earlier log lines do not matter; the size check above keeps
  // size() - 2 from wrapping round. Coordinates are written with two decimals, so 100.5 becomes
  // 100.50.
  EXPECT_NE(lines[lines.size() - 2].find("Cream_Injury[1]->setPosition(Vec2(POSX*100.50,POSY*200.25));"),
            std::string::npos)
      << lines[lines.size() - 2];
  EXPECT_NE(lines.back().find("Cream_Injury[2]->setPosition(Vec2(POSX*300.00,POSY*40.00));"), std::string::npos)
      << lines.back();
  // The counter holds the number for the next line: it starts at 1, and two taps leave it at 3.
  // Touches before these would have shifted the numbers in both lines.
  EXPECT_EQ(scene->logCounter(), 3);
}

}  // namespace
}  // namespace stage
