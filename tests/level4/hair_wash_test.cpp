/*
 * Plays the hair-wash scene through touches and checks what each move of the finger changes:
 * opacities, the running wash count, the progress bar, sounds and times. Each test gets a freshly
 * built scene, since the steps can only be done in order; a test of a later step first has the
 * fixture do the earlier ones. From there the tests count single moves, because one move that
 * reaches its target is one unit of work. Times are taken in whole frames, so they are compared
 * with a tolerance of a frame or two.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "hair_fixture.h"

namespace stage {
namespace {

using testing::HairLevelTest;
using testing::showsPicture;

// Far outside the 1024 by 768 screen; the dryer stands here once its work is done.
constexpr Vec2 kParked{100000000, 100000000};

class HairWash : public HairLevelTest {
 protected:
  // The base set-up must run first: it launches the game and selects level 4 before the scene is
  // opened. A failed assertion here makes the framework skip the test body, so the tests use the
  // scene pointer without checking it.
  void SetUp() override {
    HairLevelTest::SetUp();
    wash = openWash();
    ASSERT_NE(wash, nullptr);
  }

  // Percentage filled, as a float built up from many small steps; compare it with a tolerance.
  float bar() { return wash->progress.percentage(); }
  bool arrowShownOn(int k) { return Robot::isShown(HSV_Hand[k]->arrow); }
  // The hint layer shared by the steps: its arrow points at the bin while a leaf is held and at
  // the towel when that comes in. The leaves and patches use the layers numbered like them.
  Hand_Indication* common() { return HSV_Hand[Hair_Style_View::kCommonHint]; }
  // The arrow bounces up to 10 points above where it points.
  static void expectArrowAt(const Hand_Indication* hints, Vec2 at) {
    // The bounce is vertical, so x must match while y may lie anywhere in the 10 points above;
    // 0.01 absorbs rounding.
    EXPECT_FLOAT_EQ(hints->arrow->getPositionX(), at.x);
    EXPECT_GE(hints->arrow->getPositionY(), at.y - 0.01f);
    EXPECT_LE(hints->arrow->getPositionY(), at.y + 10.01f);
  }

  Hair_Style_View* wash = nullptr;
};

// --- Layout and frame ----------------------------------------------------------

TEST_F(HairWash, IsBuiltOnItsFrameRowWithSevenHintLayersAndThePanelFirst) {
  EXPECT_EQ(wash->getTag(), 900);
  EXPECT_EQ(wash->framePanel(), HSV_Setting);
  EXPECT_EQ(HSV_Setting->getLocalZOrder(), 10);
  // The hint layers are numbered from 1 to 7, so the slots on either side of that range must stay
  // empty.
  EXPECT_EQ(HSV_Hand[0], nullptr);
  EXPECT_EQ(HSV_Hand[8], nullptr);
  EXPECT_EQ(HSV_Hand[9], nullptr);
  for (int k = 1; k <= 7; ++k) {
    ASSERT_NE(HSV_Hand[k], nullptr) << k;
    EXPECT_EQ(HSV_Hand[k]->getParent(), wash);
    EXPECT_EQ(HSV_Hand[k]->getLocalZOrder(), 10);
    // Panel and hints share z-order 10, so the order of arrival decides which is drawn on top: the
    // hints, which are added later.
    EXPECT_GT(HSV_Hand[k]->getOrderOfArrival(), HSV_Setting->getOrderOfArrival());
  }
  ASSERT_NE(wash->adFrame(), nullptr);
  EXPECT_FALSE(Robot::isShown(wash->adFrame()));

  // The child draws between the two halves of the dustbin, the carry sprite and the bar above.
  std::vector<Node*> content;
  // Order 0 leaves out the panel and the hint layers at 10; the ad frame has to be excluded by
  // name.
  for (Node* n : wash->getChildren())
    if (n->getLocalZOrder() == 0 && n != wash->adFrame()) content.push_back(n);
  const std::vector<Node*> expected{wash->background, wash->dustbinBack, wash->characterLayer, wash->dustbinFront,
                                    wash->towel,      wash->spray,       wash->shampoo,        wash->shower,
                                    wash->dryer,      wash->carry,       wash->progress.back};
  EXPECT_EQ(content, expected);

  // The order matters, as the vectors are compared element by element: leaf 1, patch 1 and so on
  // to leaf 4, patch 4, then leaves 5 and 6, then each bubble followed by its drop.
  std::vector<Node*> child{wash->hairBack, wash->body, wash->frontHair, wash->wetHair};
  for (int k = 1; k <= 6; ++k) {
    child.push_back(wash->leaf(k));
    if (k <= 4) child.push_back(wash->patch(k));
  }
  for (int k = 1; k <= 25; ++k) {
    child.push_back(wash->bubble(k));
    child.push_back(wash->drop(k));
  }
  EXPECT_EQ(wash->characterLayer->getChildren(), child);
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_EQ(FileUtils::getInstance().missingCount(), 0u) << FileUtils::getInstance().missingNames().front();
}

TEST_F(HairWash, ListsEveryPictureItLoads) {
  testing::expectListsItsPictures(Hair_Style_View::pictureFiles(), "HSV_", "HSV_Dryer.png");
}

TEST_F(HairWash, PlacesTheChildTheToolsAndTheBarWhereTheyWait) {
  EXPECT_EQ(wash->hairBack->getPosition(), Vec2(522, 166));
  EXPECT_EQ(wash->body->getPosition(), Vec2(503, 241));
  EXPECT_TRUE(showsPicture(wash->frontHair, "HSV_Ch_Hair_1.png"));
  EXPECT_EQ(wash->wetHair->getPosition(), Vec2(501, 218));
  EXPECT_FLOAT_EQ(wash->wetHair->getScaleX(), 0.95f);
  EXPECT_EQ(wash->wetHair->getOpacity(), 0);
  EXPECT_EQ(wash->leaf(3)->getPosition(), Vec2(394, 105));
  EXPECT_EQ(wash->patch(2)->getPosition(), Vec2(493, 144));
  EXPECT_EQ(wash->bubble(25)->getPosition(), Vec2(358, 319));
  EXPECT_EQ(wash->drop(25)->getPosition(), Vec2(358, 319));
  for (int k = 1; k <= 25; ++k) {
    EXPECT_FALSE(wash->bubble(k)->isVisible());
    EXPECT_FALSE(wash->drop(k)->isVisible());
  }
  // These four wait 500 points to the right of x 804, where they rest when their step begins. The
  // shower waits further out and comes to rest at x 1350.
  for (Sprite* tool : {wash->towel, wash->spray, wash->shampoo, wash->dryer})
    EXPECT_EQ(tool->getPosition(), Vec2(1304, 253));
  EXPECT_EQ(wash->shower->getPosition(), Vec2(1804, 253));
  EXPECT_EQ(wash->dustbinFront->getPosition(), Vec2(141 - 500, 126));
  EXPECT_EQ(wash->step(), -1);
  EXPECT_EQ(wash->progress.back->getPosition(), Vec2(512, 1000));
  // The bar's name records whether it is on screen: "OUT" while it waits above the top edge, "IN"
  // from the first pick of a leaf.
  EXPECT_EQ(wash->progress.back->getName(), "OUT");
  EXPECT_EQ(wash->sprayParticles->getParent(), wash->carry);
  EXPECT_EQ(wash->shampooParticles->getLocalZOrder(), -1);
  EXPECT_EQ(wash->showerParticles->getPosition(), Vec2(45, 670));
  for (ParticleSystem* p : {wash->sprayParticles, wash->showerParticles, wash->shampooParticles, wash->dryerParticles})
    EXPECT_FALSE(p->isActive());
}

// Drawn once per bubble and per drop: the wobble and the trickle take their own time.
TEST_F(HairWash, EveryBubbleWobblesAndEveryDropTricklesAtItsOwnPace) {
  seconds(0.1);
  for (int k = 1; k <= 25; ++k) EXPECT_NEAR(wash->bubble(k)->getScaleX(), 1.0f, 0.1f) << k;
  // The trickle: 0.2 s to full size, then 15 points down in 1 to 2 s.
  Sprite* d = wash->drop(7);
  // Read 0.1 s into the scene, while the drop is still growing, so this is the height from which
  // it starts to fall.
  const float startY = d->getPositionY();
  const double downFrom = whenTrue([&] { return d->getPositionY() < startY; }, 1);
  // Exact equality works because the drop is put back at its starting height for each round rather
  // than moved there gradually.
  const double backAt = whenTrue([&] { return d->getPositionY() == startY; }, 3);
  EXPECT_GT(backAt - downFrom, 1.0 + 0.2 - kFrame);
  EXPECT_LT(backAt - downFrom, 2.0 + 0.2 + 2 * kFrame);
  std::vector<float> scales;
  seconds(1.5);
  for (int k = 1; k <= 25; ++k) scales.push_back(wash->bubble(k)->getScaleX());
  std::sort(scales.begin(), scales.end());
  // With one shared pace the smallest and largest scale would stay equal; sorting puts those two
  // at the ends.
  EXPECT_GT(scales.back() - scales.front(), 0.01f) << "all 25 bubbles wobble in step";
}

// --- Input and the dustbin ---------------------------------------------------------

TEST_F(HairWash, InputOpensAfterOneSecondAndTheDustbinBringsTheLeafArrows) {
  const double opened = whenTrue([&] { return inputOpen(); }, 3);
  // The panel opens the engine-wide input at 1 s, as in every scene with a panel.
  EXPECT_NEAR(opened - builtAt(), 1.0, kFrame);
  // The bin is also at rest while it still waits off screen, at x -359, so its position has to be
  // checked as well.
  const double arrived = whenTrue([&] { return atRest(wash->dustbinFront) && wash->dustbinFront->getPositionX() > 0; });
  EXPECT_NEAR(arrived - builtAt(), 1.5, kFrame);
  EXPECT_EQ(wash->dustbinFront->getPosition(), Vec2(141, 126));
  EXPECT_EQ(wash->dustbinBack->getPosition(), Vec2(141, 126));
  // Two halves slide in, but the sound is played once for the pair.
  EXPECT_EQ(playTimes("Panel_Entry.mp3").size(), 1u);
  const double arrows = whenTrue([&] { return arrowShownOn(1); }, 2);
  EXPECT_NEAR(arrows - builtAt(), 1.8, kFrame);
  for (int k = 1; k <= 6; ++k) {
    EXPECT_TRUE(arrowShownOn(k));
    expectArrowAt(HSV_Hand[k], wash->leaf(k)->getPosition());
  }
  // The scene's own key handler does nothing: the back key reaches the panel's popup.
  runner().back();
  frames(1);
  EXPECT_EQ(open_check, 1);
}

TEST_F(HairWash, ALeafReleasedOffTheBinFliesBackAndTheArrowsShowAgain) {
  ASSERT_GE(whenTrue([&] { return inputOpen() && arrowShownOn(1); }), 0);
  const Vec2 home = wash->leaf(2)->getPosition();
  down(centre(wash->leaf(2)));
  EXPECT_TRUE(wash->isHolding());
  EXPECT_FALSE(wash->leaf(2)->isVisible());
  // The leaf itself stays in the hair, hidden; what follows the finger is the carry sprite wearing
  // that leaf's picture.
  EXPECT_TRUE(showsPicture(wash->carry, "HSV_Ch_Leaf_2.png"));
  EXPECT_EQ(wash->progress.back->getName(), "IN");
  seconds(0.35);
  EXPECT_FALSE(arrowShownOn(2));
  EXPECT_TRUE(Robot::isShown(common()->arrow));
  // 70 points above the middle of the bin: (141, 196).
  expectArrowAt(common(), wash->dustbinBack->getPosition() + Vec2(0, 70));

  move({700, 600});
  EXPECT_EQ(wash->carry->getPosition(), Vec2(700, 600));
  up({700, 600});
  EXPECT_FALSE(wash->isHolding());
  // up() runs one frame after the release, so the release happened one frame before now.
  const double released = now() - kFrame;
  // A touch while the leaf flies home is ignored, even one on another leaf.
  down(centre(wash->leaf(1)));
  EXPECT_FALSE(wash->isHolding());
  EXPECT_TRUE(wash->leaf(1)->isVisible());
  up(centre(wash->leaf(1)));
  const double landed = whenTrue([&] { return wash->leaf(2)->isVisible(); }, 1);
  EXPECT_NEAR(landed - released, 0.25, kFrame);
  EXPECT_FALSE(wash->carry->isVisible());
  EXPECT_EQ(wash->leaf(2)->getPosition(), home);
  // Tag -1 marks a leaf that can still be picked, 0 one that is in the bin. A missed drop must
  // leave the tag alone, or the step could never be finished.
  EXPECT_EQ(wash->leaf(2)->getTag(), -1);
  seconds(0.35);
  for (int k = 1; k <= 6; ++k) EXPECT_TRUE(arrowShownOn(k)) << k;
  EXPECT_FALSE(Robot::isShown(common()->arrow));
  EXPECT_EQ(wash->leavesBinned, 0);
  EXPECT_EQ(playTimes("Tool_Exit.mp3").size(), 1u);
}

TEST_F(HairWash, SixLeavesInTheBinEndTheStepAndTheTowelComesInBehindAnInputLock) {
  ASSERT_GE(whenTrue([&] { return inputOpen() && atRest(wash->dustbinFront); }), 0);
  for (int k = 1; k <= 5; ++k) {
    down(centre(wash->leaf(k)));
    move(centre(wash->dustbinFront));
    // The leaf counts as soon as it is moved over the bin, before the finger lifts.
    EXPECT_EQ(wash->leaf(k)->getTag(), 0);
    EXPECT_TRUE(wash->leaf(k)->isVisible());
    up(centre(wash->dustbinFront));
  }
  // Each leaf is worth 16.666, so five make 83.33.
  EXPECT_NEAR(bar(), 5 * 16.666f, 0.01f);
  EXPECT_EQ(playTimes("Put_InTo_Dustbin.mp3").size(), 5u);
  seconds(0.3);
  // A binned leaf has tumbled to a spot inside the bin.
  for (int k = 1; k <= 5; ++k) {
    const Vec2 at = wash->leaf(k)->getPosition();
    EXPECT_TRUE(at.x >= 120 && at.x <= 185 && at.y >= 170 && at.y <= 210) << k << ": " << at.x << ", " << at.y;
    EXPECT_FALSE(arrowShownOn(k));
  }
  EXPECT_TRUE(arrowShownOn(6));
  // A binned leaf cannot be picked again.
  down(centre(wash->leaf(1)));
  EXPECT_FALSE(wash->isHolding());
  up(centre(wash->leaf(1)));

  down(centre(wash->leaf(6)));
  move(centre(wash->dustbinFront));
  const double sixth = now() - kFrame;
  // The sixth leaf ends the step during the move; the lift that follows must not disturb the next
  // step.
  EXPECT_EQ(wash->step(), Hair_Style_View::kTowelStep);
  EXPECT_EQ(wash->progress.back->getName(), "OUT");
  up(centre(wash->dustbinFront));
  const double locked = whenTrue([&] { return !inputOpen(); }, 1);
  EXPECT_NEAR(locked - sixth, 0.5, kFrame);
  const double reopened = whenTrue([&] { return inputOpen(); }, 3);
  // Together with the half second before the lock, the towel is ready 2.2 s after the last leaf.
  EXPECT_NEAR(reopened - locked, 1.7, kFrame);
  EXPECT_EQ(wash->towel->getPosition(), Vec2(804, 253));
  EXPECT_EQ(wash->dustbinFront->getPosition(), Vec2(141 - 500, 126));
  // The leaf goes out with the bin. Left behind, it would lie at an x between 120 and 185.
  EXPECT_LT(wash->leaf(6)->getPositionX(), 0);
  EXPECT_TRUE(Robot::isShown(common()->arrow));
  expectArrowAt(common(), {804 + 25, 253 + 25});
}

// --- The towel and the spray ---------------------------------------------------------

TEST_F(HairWash, APatchFadesInExactly17RubsAndRubbingItCleanAgainDoesNothing) {
  workUpTo(wash, Hair_Style_View::kTowelStep);
  // The steps before this one may have played the sparkle already, so later counts are compared
  // with this one.
  const size_t sparkles = audio().playedNamed("Sparkle_SFx.mp3").size();
  down(centre(wash->towel));
  EXPECT_FALSE(wash->towel->isVisible());
  seconds(0.35);
  for (int k = 1; k <= 4; ++k) EXPECT_TRUE(arrowShownOn(k)) << "the arrow on patch " << k;
  rubPatch(wash, 3, 1);
  EXPECT_FALSE(arrowShownOn(3));
  // Each rub takes 15 off an opacity of 255, so 17 rubs reach exactly 0: 240 after the first, 15
  // after the sixteenth.
  EXPECT_EQ(wash->patch(3)->getOpacity(), 240);
  rubPatch(wash, 3, 15);
  EXPECT_EQ(wash->patch(3)->getOpacity(), 15);
  EXPECT_EQ(audio().playedNamed("Sparkle_SFx.mp3").size(), sparkles);
  rubPatch(wash, 3, 1);
  EXPECT_EQ(wash->patch(3)->getOpacity(), 0);
  // A patch is worth 17 times 1.4, or 23.8; the ten extra rubs below must not add to that.
  EXPECT_NEAR(bar(), 17 * 1.4f, 0.01f);
  frames(1);
  EXPECT_EQ(audio().playedNamed("Sparkle_SFx.mp3").size(), sparkles + 1);
  rubPatch(wash, 3, 10);
  EXPECT_NEAR(bar(), 17 * 1.4f, 0.01f);
  EXPECT_EQ(wash->patch(3)->getOpacity(), 0);

  // Lifting keeps the work; the next pick goes on from there.
  rubPatch(wash, 1, 5);
  up(centre(wash->patch(1)));
  seconds(0.3);
  EXPECT_TRUE(wash->towel->isVisible());
  EXPECT_EQ(wash->patch(1)->getOpacity(), 255 - 5 * 15);
  EXPECT_EQ(wash->patch(3)->getOpacity(), 0);
  down(centre(wash->towel));
  // 5 rubs before the lift and 12 now make the 17 this patch needs.
  rubPatch(wash, 1, 12);
  rubPatch(wash, 2, 17);
  // One rub short on the last patch, which shows that the step waits for the very last unit of
  // work.
  rubPatch(wash, 4, 16);
  EXPECT_EQ(wash->step(), Hair_Style_View::kTowelStep);
  rubPatch(wash, 4, 1);
  EXPECT_EQ(wash->step(), Hair_Style_View::kSprayStep);
  // Finishing the step takes the towel out of the hand although the finger is still down.
  EXPECT_FALSE(wash->isHolding());
}

// The rubbing sounds start only while the background's delay of the last one
// has run out, and only while the held tool is over the head.
struct RubSound {
  const char* name;
  int step;
  Vec2 rubAt;  // where the finger rubs without finishing the step
  const char* sound;
  // The sound's delay in seconds.
  double every;
  // With frames of 1/60 s, 0.29 s runs out on the 18th frame, so 162 moves hold 9 plays; 0.79 s
  // takes 48 frames and gives 4, 1.28 s takes 77 and gives 3.
  size_t playsIn162Moves;  // a delay runs out on the first whole frame past it
};

// Lets the framework print a case by its name; without it a failure would show the raw bytes of
// the struct.
void PrintTo(const RubSound& c, std::ostream* os) { *os << c.name; }

class HairWashRubSound : public HairWash, public ::testing::WithParamInterface<RubSound> {};

TEST_P(HairWashRubSound, RestartsAtMostOnceInItsLengthWhileTheToolIsOverTheHead) {
  const RubSound& c = GetParam();
  workUpTo(wash, c.step);
  down(centre(wash->toolOf(c.step)));
  // Well away from the head: the tool is held and moving but must stay silent.
  for (int i = 0; i < 30; ++i) move({870, 640});
  EXPECT_TRUE(audio().playedNamed(c.sound).empty());
  const double start = now();
  for (int i = 0; i < 162; ++i) move(c.rubAt + Vec2(i % 2 ? 1.0f : -1.0f, 0));
  const std::vector<double> plays = playTimes(c.sound);
  // Stops the test on a wrong count, so that plays[0] below exists.
  ASSERT_EQ(plays.size(), c.playsIn162Moves);
  EXPECT_NEAR(plays[0], start, kFrame);
  for (size_t i = 1; i < plays.size(); ++i) EXPECT_NEAR(plays[i] - plays[i - 1], c.every, kFrame + 1e-6);
  // If the step had ended, the tool would have left the hand and the count of plays would mean
  // nothing.
  EXPECT_EQ(wash->step(), c.step);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, HairWashRubSound,
    ::testing::Values(RubSound{"towel", Hair_Style_View::kTowelStep, {495, 235}, "MP_towel_rub.mp3", 0.79, 4},
                      RubSound{"spray", Hair_Style_View::kSprayStep, HairLevelTest::kOnHair, "Spray.mp3", 0.29, 9},
                      RubSound{"shampoo", Hair_Style_View::kShampooStep, {460, 200}, "Soap_Rub.mp3", 1.28, 3}),
    [](const ::testing::TestParamInfo<RubSound>& info) { return std::string(info.param.name); });

TEST_F(HairWash, ASprayOutsideItsRectangleWetsNothingAndInsideItTakes255Moves) {
  workUpTo(wash, Hair_Style_View::kSprayStep);
  down(centre(wash->spray));
  EXPECT_EQ(common()->hand->getOpacity(), 0);
  // The finger sweeps y from 600 down to 522 at x 860, outside the rectangle in both directions.
  // 300 moves are more than the 255 that would finish the step.
  for (int i = 0; i < 300; ++i) move({860, 600 - (i % 40) * 2.0f});
  EXPECT_EQ(wash->wetHair->getOpacity(), 0);
  EXPECT_FLOAT_EQ(bar(), 0);
  EXPECT_TRUE(audio().playedNamed("Spray.mp3").empty());
  EXPECT_FALSE(wash->sprayParticles->isActive());

  for (int i = 0; i < 100; ++i) move(HairLevelTest::kOnHair);
  // One move inside adds 1 to the opacity and 0.39 to the bar, even when the finger stays on the
  // same point.
  EXPECT_EQ(wash->wetHair->getOpacity(), 100);
  EXPECT_NEAR(bar(), 100 * 0.39f, 0.01f);
  up(HairLevelTest::kOnHair);
  seconds(0.5);
  EXPECT_EQ(wash->wetHair->getOpacity(), 100);
  // 100 and 154 make 254, one short of the end. Picking the bottle up and lifting it add nothing,
  // or the step would be over here.
  sprayHair(wash, 154);
  EXPECT_EQ(wash->wetHair->getOpacity(), 254);
  EXPECT_EQ(wash->step(), Hair_Style_View::kSprayStep);
  seconds(0.5);
  sprayHair(wash, 1);
  EXPECT_EQ(wash->wetHair->getOpacity(), 255);
  EXPECT_EQ(wash->step(), Hair_Style_View::kShampooStep);
}

// --- Shampoo, shower and dryer ------------------------------------------------------------

TEST_F(HairWash, EachShampooMoveLathersOneBubbleAtTheBottlesTopCorner) {
  workUpTo(wash, Hair_Style_View::kShampooStep);
  down(centre(wash->shampoo));
  // The carried bottle is held by the middle of its top edge, unlike the other tools, which
  // changes where it must land on release.
  EXPECT_EQ(wash->carry->getAnchorPoint(), Vec2(0.5f, 1.0f));
  EXPECT_TRUE(wash->shampooParticles->isActive());
  // Bubbles 5 and 6 lie 77 points apart: the finger between their lather points reaches neither.
  move((latherPoint(wash, 5) + latherPoint(wash, 6)) * 0.5f + Vec2(60, 0));
  EXPECT_EQ(wash->washCount, 0);
  move(latherPoint(wash, 6));
  EXPECT_TRUE(wash->bubble(6)->isVisible());
  EXPECT_EQ(wash->washCount, 1);
  // Staying there lathers nothing more: bubble 6 is done and no other is in reach.
  move(latherPoint(wash, 6) + Vec2(1, 0));
  EXPECT_EQ(wash->washCount, 1);
  up(latherPoint(wash, 6));
  EXPECT_FALSE(wash->shampooParticles->isActive());
  // Back on the tray where the bottle is drawn, although the carried one hangs from its top.
  const double released = now() - kFrame;
  EXPECT_NEAR(whenTrue([&] { return wash->shampoo->isVisible(); }, 1) - released, 0.25, kFrame);
  EXPECT_EQ(wash->carry->getPosition(), wash->shampoo->getPosition() + Vec2(0, 110));
  EXPECT_EQ(wash->washCount, 1);
  EXPECT_TRUE(wash->bubble(6)->isVisible());
  // The helper passes over bubbles already visible, so it lathers the 24 that remain besides
  // bubble 6.
  latherBubbles(wash);
  EXPECT_EQ(wash->washCount, 25);
  EXPECT_NEAR(bar(), 25 * 3.81f, 0.01f);
  EXPECT_EQ(wash->progress.back->getName(), "OUT");
  EXPECT_EQ(wash->step(), Hair_Style_View::kShowerStep);
  // The carry sprite is shared by the tools, so the bottle's top anchor must be undone or the
  // shower would be drawn out of place.
  EXPECT_EQ(wash->carry->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(HairWash, TheShowerNeverGoesLeftOf800AndRinsesOnlyWhileAtMost1170) {
  workUpTo(wash, Hair_Style_View::kShowerStep);
  seconds(0.8);
  EXPECT_EQ(common()->hand->getRotation(), 25);
  down(showerGrip(wash));
  ASSERT_TRUE(wash->isHolding());
  const auto loops = audio().playedNamed("HSV_Shower.mp3");
  ASSERT_EQ(loops.size(), 1u);
  EXPECT_TRUE(loops[0].loop);
  // The shower's middle hangs 430 to the right of the finger and 330 below it.
  EXPECT_EQ(wash->carry->getPosition(), showerGrip(wash) + Vec2(430, -330));
  // Held low, its water falls below the bubbles.
  move({100, 200});
  // The finger at x 100 would put the shower at 530, which is held at 800; y is not limited and
  // becomes 200 - 330 = -130.
  EXPECT_EQ(wash->carry->getPosition(), Vec2(800, -130));
  // The count runs on from the shampoo step: 25 bubbles lathered, 50 once they are rinsed, 75 once
  // the drops are dry.
  EXPECT_EQ(wash->washCount, 25);

  // Bubble 13 (629, 409) lies in the water below a shower at x 1180, but the shower is too far right.
  const Vec2 tooFar{1180 - 430, (409 + 600) / 2.0f + 20};
  move(tooFar);
  EXPECT_FLOAT_EQ(wash->carry->getPositionX(), 1180);
  EXPECT_EQ(wash->washCount, 25);
  // Ten points to the left puts the shower at exactly 1170, the last x at which it still rinses.
  move(tooFar - Vec2(10, 0));
  EXPECT_EQ(wash->washCount, 26);
  // Finds the first bubble that has begun to fade; 0 means that none has.
  const int rinsed = [&] {
    for (int k = 1; k <= 25; ++k)
      if (wash->bubble(k)->getOpacity() != 255) return k;
    return 0;
  }();
  // The first of the bubbles under the water.
  ASSERT_EQ(rinsed, 13);
  EXPECT_TRUE(wash->drop(13)->isVisible());
  seconds(0.5);
  EXPECT_EQ(wash->bubble(13)->getOpacity(), 0);
  // While it fades, the bubble slides 70 points down, here from 409 to 339.
  EXPECT_NEAR(wash->bubble(13)->getPositionY(), 409 - 70, 0.01f);

  up(tooFar);
  EXPECT_NEAR(audio().playedNamed("HSV_Shower.mp3")[0].stopTime, now() - kFrame, kFrame);
  // Bubble 13 is no longer at full opacity, so the helper skips it and rinses the other 24: 26 +
  // 24 = 50.
  rinseBubbles(wash);
  EXPECT_EQ(wash->washCount, 50);
  EXPECT_EQ(wash->step(), Hair_Style_View::kDryerStep);
  for (int k = 1; k <= 25; ++k) EXPECT_TRUE(wash->drop(k)->isVisible()) << k;
}

TEST_F(HairWash, TheDryerDriesOneDropAMoveAndTheLastPushesTheStylingScene) {
  workUpTo(wash, Hair_Style_View::kDryerStep);
  // The helper goes through the drops by number, so drop 25 is the one left.
  dryDrops(wash, 24);
  EXPECT_EQ(wash->washCount, 74);
  // Each drop dried takes 10 off the wet hair, which leaves 15 of 255.
  EXPECT_EQ(wash->wetHair->getOpacity(), 255 - 24 * 10);
  EXPECT_FALSE(wash->drop(24)->isVisible());
  EXPECT_TRUE(wash->drop(25)->isVisible());
  seconds(0.5);
  waitForTool(wash);
  down(centre(wash->dryer));
  EXPECT_TRUE(audio().playedNamed("hair_dryer.mp3").back().loop);
  move(dryPoint(wash, 25));
  const double done = now() - kFrame;
  EXPECT_EQ(wash->washCount, 75);
  // The last drop hides the wet hair outright; 25 times 10 would still leave an opacity of 5.
  EXPECT_FALSE(wash->wetHair->isVisible());
  EXPECT_EQ(wash->step(), Hair_Style_View::kFinished);
  EXPECT_EQ(wash->dryer->getPosition(), kParked);
  up(dryPoint(wash, 25));
  ASSERT_TRUE(runner().advanceUntilScene("Hair_Style_Popup", 2));
  // The scene is pushed one second after the last drop, without a further touch, which is why the
  // Next button stays hidden.
  EXPECT_NEAR(now() - done, 1.0, 2 * kFrame);
  EXPECT_EQ(wash->carry->getPosition(), Vec2(1804, 253));
  EXPECT_FALSE(HSV_Setting->nextButton->isVisible());
}

}  // namespace
}  // namespace stage
