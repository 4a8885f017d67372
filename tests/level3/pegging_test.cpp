/*
 * Plays the pegging of the tent in its fixed order: four straps, then four pegs, then the hammer
 * on each peg. A tool is picked up, the targets still open show a ring, and moving the tool onto a
 * ring places it at once, without waiting for the finger to lift. The tags of straps and pegs
 * record what is done and decide which rings appear next. After the last peg the scene pops itself
 * and the tent site below it runs again.
 */
#include <gtest/gtest.h>

#include "stage/texture_cache.h"
#include "tent_fixture.h"

namespace stage {
namespace {

using testing::TentLevelTest;
using Pegging = Tent_Inner_View;

class PeggingScene : public TentLevelTest {};

// Raising the frame starts on the pegging's pictures (for the tent chosen),
// and the pegging then loads those.
TEST_F(PeggingScene, TheFrameGoingUpHasThePeggingsPicturesDecodedBeforeTheTap) {
  for (const int tent : {1, 3}) {
    SCOPED_TRACE(tent);
    Tent_Making_View* site = siteWithTent(tent);
    toFrameUp(site);
    // The list depends on the tent chosen, so it is read only after the site has been set up with
    // that tent.
    const std::vector<std::string> files = Tent_Inner_View::pictureFiles();
    auto& cache = TextureCache::getInstance();
    // A picture may still be waiting as decoded data or already be a finished texture; either way
    // it is ready before the tap.
    for (const std::string& name : files)
      EXPECT_TRUE(cache.getPrefetchedForKey(name) || cache.getTextureForKey(name)) << name;
    ASSERT_NE(openPegging(site), nullptr);
    testing::expectListsItsPictures(files, "TI_", "TI_Tent_Strip_" + std::to_string(tent) + ".png");
  }
}

TEST_F(PeggingScene, TheStrapSlidesInFromTheLeftAndTheArrowStandsOnIt) {
  // Has to be set before the scene is pushed, because the scene picks its back, front and strap
  // pictures by this number.
  Tent_Seletion = 2;
  Pegging* pegging = pushPegging();
  ASSERT_NE(pegging, nullptr);
  ASSERT_EQ(playTimes("Tool_Exit.mp3").size(), 1u);
  EXPECT_NEAR(playTimes("Tool_Exit.mp3")[0], openedAt_, kFrame);
  EXPECT_EQ(pegging->stripTool->getPosition(), Vec2(100, 384));
  EXPECT_EQ(pegging->nailTool->getPosition(), Vec2(-400, 384));
  EXPECT_EQ(pegging->hammerTool->getPosition(), Vec2(-400, 200));
  EXPECT_EQ(pegging->dragSprite->getTag(), Pegging::kStripTag);
  EXPECT_TRUE(TI_Hand[5]->arrow->isVisible());
  EXPECT_EQ(TI_Hand[5]->arrow->getPositionX(), 125);
  for (int n = 1; n <= 4; ++n) EXPECT_FALSE(ringShown(n)) << "ring " << n;

  EXPECT_EQ(pegging->tentBack->getTexture()->getName(), "TI_Tent_Back_2.png");
  EXPECT_EQ(pegging->tentFront->getTexture()->getName(), "TI_Tent_Up_2.png");
  EXPECT_EQ(pegging->tentStrip(1)->getSprite()->getTexture()->getName(), "TI_Tent_Strip_2.png");
  EXPECT_TRUE(missingAssets().empty()) << missingAssets().front();
}

TEST_F(PeggingScene, AHeldToolRingsEveryOpenTargetAndADropOnARingPlacesThatStrap) {
  Pegging* pegging = pushPegging();
  toolReady(pegging, Pegging::kStrip);
  runner().touchDown(toolGrip(pegging, Pegging::kStrip));
  frames(2);
  EXPECT_TRUE(pegging->isDragging());
  EXPECT_FALSE(pegging->stripTool->isVisible());
  EXPECT_FALSE(TI_Hand[5]->arrow->isVisible());
  for (int n = 1; n <= 4; ++n) {
    ASSERT_TRUE(ringShown(n)) << "ring " << n;
    EXPECT_EQ(Pegging::ring(n)->getPosition(), Pegging::pegPoint(n));
  }

  runner().touchMove(Pegging::pegPoint(3));
  // No frame has run since the move, so the checks below show that the drop is decided inside the
  // touch move itself.
  const double dropped = now();
  EXPECT_FALSE(pegging->isDragging());
  EXPECT_FALSE(pegging->dragSprite->isVisible());
  EXPECT_EQ(pegging->cornerStrip(3)->getTag(), Pegging::kDone);
  for (int n = 1; n <= 4; ++n) EXPECT_FALSE(ringShown(n)) << "ring " << n << " after the drop";
  runner().touchUp(Pegging::pegPoint(3));
  // Just over the 0.35 s that placing takes, so the strap has reached its final place and length.
  seconds(0.36);
  EXPECT_TRUE(pegging->cornerStrip(3)->isVisible());
  EXPECT_EQ(pegging->cornerStrip(3)->getPosition(), Pegging::pegPoint(3));
  EXPECT_TRUE(pegging->tentStrip(3)->isVisible());
  EXPECT_FLOAT_EQ(pegging->tentStrip(3)->getPercentage(), Pegging::kStrapDrawn);
  // The strap comes back for the next one: 0.35 s of placing, then 0.25 s of flight.
  const double back = whenTrue([&] { return pegging->stripTool->isVisible(); });
  EXPECT_NEAR(back - dropped, 0.6, kFrame);

  // The placed strap shows no ring any more and cannot be placed again.
  toolReady(pegging, Pegging::kStrip);
  runner().touchDown(toolGrip(pegging, Pegging::kStrip));
  frames(2);
  EXPECT_FALSE(ringShown(3));
  EXPECT_TRUE(ringShown(1) && ringShown(2) && ringShown(4));
  runner().touchMove(Pegging::pegPoint(3));
  // Over a strap that is already placed the tool stays in hand, as it would over empty ground, and
  // the count of one sparkle sound below confirms that nothing was placed twice.
  EXPECT_TRUE(pegging->isDragging());
  frames(1);
  runner().touchUp(Pegging::pegPoint(3));
  EXPECT_EQ(pegging->cornerStrip(3)->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(playTimes("Sparkle_SFx.mp3").size(), 1u);
}

// A tool let go away from every ring flies home in a quarter of a second and
// its arrow comes back; while it flies, touches are ignored.
class PeggingMiss : public TentLevelTest, public ::testing::WithParamInterface<int> {};

TEST_P(PeggingMiss, AToolDroppedAwayFromEveryRingFliesBackInAQuarterSecond) {
  const int tool = GetParam();
  Pegging* pegging = pushPegging();
  // The comparisons rely on the tool numbers rising in order of use: the peg needs the straps
  // placed, and the hammer needs straps and pegs.
  if (tool >= Pegging::kNail) placeAllStraps(pegging);
  if (tool >= Pegging::kHammer) placeAllNails(pegging);
  toolReady(pegging, tool);
  const Vec2 home = pegging->toolSprite(tool)->getPosition();
  const Vec2 grip = toolGrip(pegging, tool);

  runner().touchDown(grip);
  frames(1);
  runner().touchMove({512, 384});
  frames(1);
  const double released = now();
  runner().touchUp({512, 384});
  EXPECT_FALSE(pegging->isDragging());
  // Six frames are 0.1 s, well inside the 0.25 s flight, so the tap comes while the tool is still
  // on its way.
  frames(6);
  tapAt(grip);
  EXPECT_FALSE(pegging->isDragging()) << "picked up while it was still flying";
  const double back = whenTrue([&] { return pegging->toolSprite(tool)->isVisible(); });
  EXPECT_NEAR(back - released, 0.25, kFrame);
  EXPECT_FALSE(pegging->dragSprite->isVisible());
  EXPECT_EQ(pegging->dragSprite->getPosition(), home);
  const double arrow = whenTrue([&] { return TI_Hand[5]->arrow->isVisible(); });
  // The arrow returns 0.05 s after the tool has landed.
  EXPECT_NEAR(arrow - released, 0.3, kFrame);
  for (int n = 1; n <= 4; ++n) EXPECT_FALSE(ringShown(n)) << "ring " << n;
}

std::string toolName(const ::testing::TestParamInfo<int>& info) {
  switch (info.param) {
    case Pegging::kStrip: return "Strap";
    case Pegging::kNail: return "Peg";
    default: return "Hammer";
  }
}

INSTANTIATE_TEST_SUITE_P(Tools, PeggingMiss, ::testing::Values(Pegging::kStrip, Pegging::kNail, Pegging::kHammer),
                         toolName);

TEST_F(PeggingScene, TheToolsComeInTurnStrapsThenPegsThenTheHammer) {
  Pegging* pegging = pushPegging();
  placeAllStraps(pegging);
  EXPECT_EQ(pegging->dragSprite->getTag(), Pegging::kNailTag);
  const double slid = now();
  const double pegIn = whenTrue([&] { return pegging->nailTool->getNumberOfRunningActions() == 0; });
  EXPECT_NEAR(pegIn - slid, 0.5, kFrame);
  EXPECT_EQ(pegging->nailTool->getPosition(), Vec2(100, 384));
  EXPECT_FALSE(pegging->stripTool->isVisible());

  placeAllNails(pegging);
  EXPECT_EQ(pegging->dragSprite->getTag(), Pegging::kHammerTag);
  // A tap on the hammer while it slides in does not pick it up.
  whenTrue([&] { return pegging->hammerTool->getPositionX() > 90; });
  // Makes sure the slide is still running when the tap comes. Past x = 90 the hammer is close to
  // its final x of 100, so the tap is refused because of the slide and not because it misses.
  ASSERT_GT(pegging->hammerTool->getNumberOfRunningActions(), 0u);
  tapAt(toolGrip(pegging, Pegging::kHammer));
  EXPECT_FALSE(pegging->isDragging());
  EXPECT_TRUE(pegging->hammerTool->isVisible());
  whenTrue([&] { return pegging->hammerTool->getNumberOfRunningActions() == 0; });
  EXPECT_EQ(pegging->hammerTool->getPosition(), Vec2(100, 200));
  EXPECT_FALSE(pegging->nailTool->isVisible());
  for (int n = 1; n <= 4; ++n) {
    EXPECT_TRUE(pegging->nail(n)->isVisible());
    EXPECT_EQ(pegging->nail(n)->getTag(), Pegging::kOpen);
  }
  // The hammer's arrow stands on its head.
  const double arrow = whenTrue([&] { return TI_Hand[5]->arrow->isVisible(); });
  EXPECT_GT(arrow, 0);
  EXPECT_EQ(TI_Hand[5]->arrow->getPosition(), Vec2(90, 370));
}

TEST_F(PeggingScene, PegsAreHammeredInAnyOrderEachOnceAndTheScenePopsTwoSecondsAfterTheLast) {
  Pegging* pegging = pushPegging();
  placeAllStraps(pegging);
  placeAllNails(pegging);

  double lastDriven = 0;
  // The order is mixed on purpose, and peg 2 has to stay last, because the check at the end of the
  // loop treats it as the final one.
  for (int n : {3, 1, 4, 2}) {
    toolReady(pegging, Pegging::kHammer);
    // Only the pegs not yet driven are ringed.
    runner().touchDown(toolGrip(pegging, Pegging::kHammer));
    frames(2);
    for (int k = 1; k <= 4; ++k)
      EXPECT_EQ(ringShown(k), pegging->nail(k)->getTag() == Pegging::kOpen) << "ring " << k << " before peg " << n;
    // Earlier pegs have left their knocks in the list, so the two new ones are found from this
    // index on.
    const size_t knocks = playTimes("HammerTap.mp3").size();
    runner().touchMove(hammerOn(n));
    const double struck = now();
    EXPECT_EQ(pegging->nail(n)->getTag(), Pegging::kDone);
    EXPECT_FALSE(pegging->isDragging());
    runner().touchUp(hammerOn(n));
    const double driven = whenTrue([&] { return pegging->nail(n)->getPosition() == Pegging::drivenNailPoint(n); });
    // The knocks come 0.15 s and 0.45 s after the strike, and the peg is fully driven at 0.6 s.
    EXPECT_NEAR(driven - struck, 0.6, kFrame);
    EXPECT_EQ(pegging->nail(n)->getTexture()->getName(), "TI_Nail_Use_1.png");
    const auto times = playTimes("HammerTap.mp3");
    ASSERT_EQ(times.size(), knocks + 2);
    EXPECT_NEAR(times[knocks] - struck, 0.15, kFrame);
    EXPECT_NEAR(times[knocks + 1] - struck, 0.45, kFrame);
    frames(1);
    EXPECT_FALSE(pegging->hammer(n)->isVisible());
    // This is the time of the strike, not of the peg reaching its depth 0.6 s later; the 2 s until
    // the scene closes are counted from the strike.
    lastDriven = struck;
    // After the last peg the hammer does not come back, so waiting for it would only use up time
    // needed to measure the closing.
    if (n != 2) {
      const double back = whenTrue([&] { return pegging->hammerTool->isVisible(); });
      EXPECT_NEAR(back - struck, 1.25, kFrame);
    }
  }
  // Nothing more to drive: the hammer stays away and the scene closes.
  EXPECT_EQ(Director::getInstance()->getSceneCount(), 2u);
  const double popped = whenTrue([&] { return screen<Tent_Making_View>() != nullptr; }, 3);
  EXPECT_NEAR(popped - lastDriven, 2.0, kFrame);
  // The pegging was pushed on top of the tent site, so popping it takes the count from 2 to 1.
  EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
}

}  // namespace
}  // namespace stage
