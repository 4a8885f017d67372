/*
 * Checks the campfire scene as it stands right after it is built, before a child has done
 * anything: its panel and hand, pictures, node positions and opening animations. Each test opens
 * the scene with open(false), which skips the fixture's wait for input, so the first second can
 * still be observed. Where timing matters, the tests step the headless game forward and compare
 * its clock with openedAt(). A null scene ends a test at once, while the other checks here report
 * a failure and carry on.
 */
#include <gtest/gtest.h>

#include "CG_Setting_Panal.h"
#include "campfire_fixture.h"

namespace stage {
namespace {

using testing::CampfireTest;
using testing::onScreen;
using testing::animationOf;
using testing::showsPicture;

using CampfireLayout = CampfireTest;

TEST_F(CampfireLayout, BuildsOnItsFrameRowWithThePanelFirstAndNoAdFrame) {
  FireView* scene = open(false);
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->getTag(), 600);
  EXPECT_EQ(scene->framePanel(), FV_stn);
  EXPECT_EQ(scene->frameHand(), hnd_FV);
  EXPECT_EQ(FV_stn->getLocalZOrder(), 100);
  EXPECT_EQ(hnd_FV->getLocalZOrder(), 100);
  // Both nodes share z order 100, so arrival order breaks the tie: the hand, added later, is drawn
  // over the panel.
  EXPECT_LT(FV_stn->getOrderOfArrival(), hnd_FV->getOrderOfArrival());
  EXPECT_EQ(scene->adFrame(), nullptr);
  EXPECT_EQ(scene->stepNumber, FireView::kInstrumentsStep);
  // The name is read only if the count is not zero, so front() has an element to return.
  EXPECT_EQ(FileUtils::getInstance().missingCount(), 0u) << FileUtils::getInstance().missingNames().front();

  // Input opens one second after the scene was built; a touch before does nothing.
  seconds(0.9);
  // About 0.9 s after opening, input must still be closed; the tap below then has to leave
  // isDragging false.
  EXPECT_FALSE(inputOpen());
  tap(onScreen(scene->instrument(1)).x, onScreen(scene->instrument(1)).y);
  EXPECT_FALSE(scene->isDragging);
  // Measured from the opening, not from the end of the 0.9 s wait, so the expected value is the
  // full 1.0 s, give or take a frame.
  EXPECT_NEAR(whenTrue([&] { return inputOpen(); }, 1) - openedAt(), 1.0, kTolerance);
}

TEST_F(CampfireLayout, ListsEveryPictureItLoads) {
  ASSERT_NE(open(false), nullptr);
  testing::expectListsItsPictures(FireView::pictureFiles(), "FV_", "FV_FireAnimation_6.png");
}

TEST_F(CampfireLayout, PlacesTheCampSiteAtItsDesignPositions) {
  FireView* scene = open(false);
  ASSERT_NE(scene, nullptr);
  struct Place {
    const char* what;
    const Node* node;
    Vec2 position;
  };
  // An x above 1024 or below zero parks a node off screen until its step: the bag waits at 1882 on
  // the right, the progress frame at -500 on the left.
  const Place places[] = {
      {"log seat 2", scene->logSeats[1], {257, 272}},     {"child 3", scene->child(3), {168, 216}},
      {"thought bubble 1", scene->thoughtBubble(1), {602, 529}},
      {"mouth spot 2", scene->mouthSpot(2), {846, 454}},  {"child spot 3", scene->childSpot(3), {276, 331}},
      {"wood pile", scene->woodPile, {882, 122}},          {"fire pit", scene->firePit, {517, 185}},
      {"ground stone 6", scene->groundStone(6), {334, 90}}, {"ring stone 2", scene->ringStone(2), {625, 211}},
      {"laid wood 5", scene->laidWoodAt(5), {582, 196}},   {"ground wood 3", scene->groundWoodAt(3), {970, 221}},
      {"fire", scene->fire, {520, 324}},                   {"rubbing stick", scene->rubbingStick, {534, 248}},
      {"marshmallow 2", scene->marshmallow(2), {843, 190}}, {"bag", scene->bag, {1882, 170}},
      {"progress frame", scene->progressFrame(), {-500, 439}}, {"rake", scene->rake, {1933, 194}},
      {"roasting stick", scene->roastingStick, {1865, 161}}, {"tip marker", scene->tipMarker, {100000000, 100000000}},
  };
  for (const Place& p : places) EXPECT_EQ(p.node->getPosition(), p.position) << p.what;

  // The touch areas stay behind the background; what waits for its step is hidden.
  for (const Node* n : {static_cast<const Node*>(scene->mouthSpot(1)), static_cast<const Node*>(scene->childSpot(2)),
                        static_cast<const Node*>(scene->tipMarker)})
    EXPECT_EQ(n->getLocalZOrder(), -10);
  for (const Node* n : {scene->fire, scene->rubbingStick, scene->uprightStick, scene->ringStone(1), scene->laidWoodAt(1),
                        scene->marshmallow(3)})
    EXPECT_FALSE(n->isVisible());
  // The pit is made unseen by opacity rather than by visibility, which is why it is not in the
  // list above.
  EXPECT_EQ(scene->firePit->getOpacity(), 0);
  EXPECT_EQ(scene->firePit->getTag(), 1);
  EXPECT_EQ(scene->mouthSpot(1)->getTag(), 1);
  EXPECT_EQ(scene->childSpot(1)->getTag(), 0);
  EXPECT_EQ(scene->progressFrame()->getName(), "OUT");
  EXPECT_EQ(scene->progressFrame()->getTag(), 0);
  EXPECT_EQ(scene->dragSprite->getTag(), 1);
  EXPECT_EQ(scene->dragSprite->getLocalZOrder(), 5);
  EXPECT_EQ(scene->dragSprite->getAnchorPoint(), Vec2(0.5f, 0));
  EXPECT_FLOAT_EQ(scene->roastingStick->getScale(), 0.8f);
  EXPECT_FLOAT_EQ(scene->fire->getScale(), 0.6f);
  // Midpoint y 0 with a change rate of (0, 1) makes the bar fill upwards from its bottom edge at
  // full width.
  EXPECT_EQ(scene->progressBar()->getMidpoint(), Vec2(1, 0));
  EXPECT_EQ(scene->progressBar()->getBarChangeRate(), Vec2(0, 1));

  EXPECT_EQ(animationOf(scene->child(1)), "Idal");
  EXPECT_EQ(animationOf(scene->child(3)), "Setting_Idal");
  EXPECT_FLOAT_EQ(scene->child(3)->findSlot("Bubble_4")->color.a, 0);

  // The fire's flames turn over every 0.1 s.
  const Texture2D* first = scene->fire->getTexture();
  // One flame period is enough for the texture pointer to change; a wait of a whole cycle could
  // land on the first picture again.
  seconds(0.1);
  EXPECT_NE(scene->fire->getTexture(), first);
}

TEST_F(CampfireLayout, TheInstrumentPanelSlidesInAndTheHandBlinksOnTheFirstInstrument) {
  FireView* scene = open(false);
  ASSERT_NE(scene, nullptr);
  EXPECT_FLOAT_EQ(scene->thoughtBubble(2)->getScale(), 0);
  EXPECT_EQ(scene->instrument(2)->getPosition(), Vec2(-500, 358));
  // Waits until a fixed time after opening, whatever has already passed, so delays do not add up
  // from check to check. The extra frame lets an action due at 0.5 s finish.
  seconds(openedAt() + 0.5 + kFrame - now());
  EXPECT_NEAR(scene->thoughtBubble(2)->getScale(), 1, 0.01);
  EXPECT_EQ(scene->instrumentPanel->getPosition(), Vec2(-590, 353)) << "still waiting";
  seconds(openedAt() + 1.0 + kFrame - now());
  // The panel was still at x -590 in the check before, so its 680 point slide falls between the
  // two checks.
  EXPECT_EQ(scene->instrumentPanel->getPosition(), Vec2(90, 353));
  EXPECT_EQ(scene->instrument(1)->getPosition(), Vec2(90, 493));
  EXPECT_EQ(scene->instrument(3)->getPosition(), Vec2(91, 211));
  EXPECT_FALSE(hintAt(hnd_FV));

  // Tool_Indication(8) at 1.5 s, a blink 0.2 s later.
  const double shown = whenTrue([&] { return hintAt(hnd_FV).has_value(); }, 2);
  // 1.5 s plus the 0.2 s blink gives 1.7 s; hintAt has no value while the hand is parked, so its
  // first value marks the appearance.
  EXPECT_NEAR(shown - openedAt(), 1.7, kTolerance);
  // The same point where instrument 1 came to rest above.
  EXPECT_EQ(*hintAt(hnd_FV), Vec2(90, 493));
  EXPECT_FLOAT_EQ(hnd_FV->hand->getRotation(), -30);
  EXPECT_FLOAT_EQ(hnd_FV->hand->getScale(), 0.8f);
}

}  // namespace
}  // namespace stage
