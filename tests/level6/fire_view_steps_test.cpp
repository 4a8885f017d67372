/*
 * Plays the campfire scene with touches sent through the runner and reads the result from the
 * scene's public sprites, the hand's hint and the log of played sounds. Progress is kept in node
 * tags, opacities and names as well as in stepNumber, so the checks read those instead of pictures
 * alone. The steps run from the instruments through wood, rake, pit, stones, rubbing and bag to
 * roasting, and a test opens the scene at the step it covers. Times are compared with now() taken
 * just before the touch that starts something, and the audio log is cleared before sounds are
 * counted from a given point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "SoundCues.h"

#include "campfire_fixture.h"

namespace stage {
namespace {

using testing::CampfireTest;
using testing::onScreen;
using testing::animationOf;
using testing::showsPicture;

// --- Step 8: instruments --------------------------------------------------------

using CampfireInstruments = CampfireTest;

TEST_F(CampfireInstruments, TheWrongChildDoesNothingAndTheReleaseSendsTheInstrumentBack) {
  FireView* scene = open();
  ASSERT_NE(scene, nullptr);
  // Emptied here so that the single pick-up sound expected below can come from this touch alone.
  audio().clearPlayed();
  const Vec2 slot = onScreen(scene->instrument(1));
  runner().touchDown(slot);
  ASSERT_TRUE(scene->isDragging);
  // The instrument itself is hidden, not moved. The drag sprite takes its picture and carries its
  // number as a tag, which is how the scene knows what is being held.
  EXPECT_EQ(scene->instrument(1)->getOpacity(), 0);
  EXPECT_TRUE(showsPicture(scene->dragSprite, "FV_Panal_Item_1.png"));
  EXPECT_EQ(scene->dragSprite->getTag(), 1);
  EXPECT_EQ(audio().playedNamed("tool_pick_up.mp3").size(), 1u);
  seconds(0.2 + kFrame);
  EXPECT_EQ(hintAt(hnd_FV), onScreen(scene->childSpot(1))) << "the hand shows the drum's child";

  // Child 2 wants the maracas: the drum over child 2's spot does nothing.
  runner().touchMove(onScreen(scene->childSpot(2)));
  // One frame passes so that a delivery accepted in a frame update, and not in the touch handler,
  // would show up here too.
  frames(1);
  EXPECT_TRUE(scene->isDragging);
  EXPECT_EQ(scene->childSpot(2)->getOpacity(), 255);
  // The tag of child 1's spot counts the instruments delivered to all the children: 0 here, 3 at
  // the end of the next test.
  EXPECT_EQ(scene->childSpot(1)->getTag(), 0);
  EXPECT_EQ(animationOf(scene->child(2)), "Idal");

  const double released = now();
  runner().touchUp(onScreen(scene->childSpot(2)));
  EXPECT_FALSE(scene->isDragging);
  // Touches while the drum flies back are ignored.
  seconds(0.1);
  // Sent 0.1 s after the release, half way through the 0.2 s flight. A pick-up accepted now would
  // take over the one drag sprite while it still stands for the drum.
  runner().touchDown(onScreen(scene->instrument(2)));
  EXPECT_FALSE(scene->isDragging);
  runner().touchUp(onScreen(scene->instrument(2)));
  const double back = whenTrue([&] { return scene->instrument(1)->getOpacity() == 255; }, 1);
  EXPECT_NEAR(back - released, 0.2, kTolerance);
  // kFar is where the drag sprite is parked when nothing is held. The next two checks make sure
  // that the drum itself was not parked with it.
  EXPECT_EQ(scene->dragSprite->getPosition(), kFar);
  EXPECT_NE(scene->instrument(1)->getPosition(), kFar);
  EXPECT_EQ(scene->instrument(1)->getPosition(), slot);
  // The hint comes back 0.3 s after the release, blinking 0.2 s later on the drum.
  const double hinted = whenTrue([&] { return hintAt(hnd_FV) == slot; }, 1);
  EXPECT_NEAR(hinted - released, 0.5, kTolerance);
  EXPECT_EQ(hintAt(hnd_FV), slot);
}

// Delivery happens on contact during the move, so the finger is still down when the instrument is
// handed over. The third delivery starts a chain of timed events leading to the wood step.
TEST_F(CampfireInstruments, EachChildPlaysItsOwnAndThePanelLeavesAfterTheThird) {
  FireView* scene = open();
  ASSERT_NE(scene, nullptr);
  // Any order: the guitar first.
  double third = 0;
  for (int n : {3, 1, 2}) {
    runner().touchDown(onScreen(scene->instrument(n)));
    frames(1);
    // Overwritten on each pass, so after the loop it holds the moment just before the last
    // delivery, from which the later times are measured.
    third = now();
    runner().touchMove(onScreen(scene->childSpot(n)));
    // The drag ends by itself on contact. The touchUp further down merely lifts the finger and has
    // no instrument left to send back.
    EXPECT_FALSE(scene->isDragging);
    // Child 3 has an animation name of its own while the other two share one. The comparison is
    // letter by letter, so the strings must match the names the scene plays.
    EXPECT_EQ(animationOf(scene->child(n)), n == 3 ? "Instruent_Idal" : "Instrument") << "child " << n;
    EXPECT_EQ(scene->childSpot(n)->getOpacity(), 0);
    EXPECT_EQ(scene->instrument(n)->getOpacity(), 0);
    runner().touchUp(onScreen(scene->childSpot(n)));
    settle(scene);
  }
  // The count sits on spot 1 although the guitar, which belongs to child 3, was delivered first.
  EXPECT_EQ(scene->childSpot(1)->getTag(), 3);
  EXPECT_EQ(scene->stepNumber, 9) << "between the instruments and the wood";
  // settle() has already used up some time, so the wait is worked out as what remains until half a
  // second after the third delivery, plus a frame of margin.
  seconds(third + 0.5 + kFrame - now());
  for (int n = 1; n <= FireView::kChildren; ++n) EXPECT_FLOAT_EQ(scene->thoughtBubble(n)->getScale(), 0);
  EXPECT_EQ(playTimes("Sparkle_SFx.mp3").size(), 3u);

  const double started = whenTrue([&] { return scene->stepNumber == FireView::kGatherStep; }, 2);
  EXPECT_NEAR(started - third, 1.0, kTolerance);
  // A negative x puts the panel beyond the left edge of the screen by the time the wood step
  // starts.
  EXPECT_EQ(scene->instrumentPanel->getPosition(), Vec2(-590, 353));
  // The hand slides from the first piece of wood to the pile, after 0.5 s.
  const double slid = whenTrue([&] { return hintAt(hnd_FV).has_value(); }, 1);
  // The hint is measured from the start of the step and not from the delivery, so in all it comes
  // 1.0 + 0.5 = 1.5 s after the third instrument.
  EXPECT_NEAR(slid - started, 0.5, kTolerance);
  EXPECT_EQ(hintAt(hnd_FV), onScreen(scene->groundWoodAt(1)));
}

// Two fingers at once would leave the first tool neither held nor back in its place.
TEST_F(CampfireInstruments, ASecondFingerPicksNothingWhileAToolIsHeld) {
  FireView* scene = open();
  ASSERT_NE(scene, nullptr);
  // The last argument tells the fingers apart: finger 0 holds the drum throughout while finger 1
  // tries the second instrument.
  runner().touchDown(onScreen(scene->instrument(1)), 0);
  runner().touchDown(onScreen(scene->instrument(2)), 1);
  EXPECT_EQ(scene->instrument(2)->getOpacity(), 255);
  EXPECT_EQ(scene->dragSprite->getTag(), 1);
  // The second finger goes up first, while the drum is still held. The drum is then released over
  // its own place.
  runner().touchUp(onScreen(scene->instrument(2)), 1);
  runner().touchUp(onScreen(scene->instrument(1)), 0);
  // Longer than the 0.2 s flight home, so by now both instruments must be visible again.
  seconds(0.3);
  EXPECT_EQ(scene->instrument(1)->getOpacity(), 255);
  EXPECT_EQ(scene->instrument(2)->getOpacity(), 255);
}

// --- Step 1: wood to the pile -------------------------------------------------------

using CampfireWood = CampfireTest;

// The pile's tag counts the pieces laid on it. The fifth piece moves the scene on to the rake
// step.
TEST_F(CampfireWood, WoodOnThePileCannotBePickedAgainAndTheFifthPieceBringsTheRake) {
  FireView* scene = openAtStep(FireView::kGatherStep);
  ASSERT_NE(scene, nullptr);
  carry(scene, onScreen(scene->groundWoodAt(1)), onScreen(scene->woodPile));
  EXPECT_EQ(scene->woodPile->getTag(), 1);
  // Opacity tells the states of a piece apart: 255 lies ready, 0 is being carried or flying home,
  // 254 is on the pile. The eye cannot tell 254 from 255, yet the touch that follows finds the
  // piece no longer pickable.
  EXPECT_EQ(scene->groundWoodAt(1)->getOpacity(), 254);
  EXPECT_TRUE(scene->groundWoodAt(1)->getBoundingBox().intersectsRect(scene->woodPile->getBoundingBox()));

  runner().touchDown(onScreen(scene->groundWoodAt(1)));
  EXPECT_FALSE(scene->isDragging);
  runner().touchUp(onScreen(scene->groundWoodAt(1)));
  EXPECT_EQ(scene->groundWoodAt(1)->getOpacity(), 254);

  // Wood let go on the grass goes home and is ready again 0.2 s later.
  const Vec2 home = onScreen(scene->groundWoodAt(2));
  runner().drag(home, {400, 500}, 0.1);
  frames(1);
  // One frame after the release the piece is still hidden, because the drag sprite is flying home
  // in its stead.
  EXPECT_EQ(scene->groundWoodAt(2)->getOpacity(), 0);
  seconds(0.2);
  EXPECT_EQ(scene->groundWoodAt(2)->getOpacity(), 255);
  EXPECT_EQ(scene->dragSprite->getPosition(), kFar);

  // Starts at 2 because piece 1 is on the pile already; four more bring the tag from 1 to 5.
  for (int n = 2; n <= FireView::kWood; ++n) carry(scene, onScreen(scene->groundWoodAt(n)), onScreen(scene->woodPile));
  EXPECT_EQ(scene->woodPile->getTag(), 5);
  EXPECT_EQ(scene->stepNumber, FireView::kRakeStep);
  EXPECT_EQ(scene->rake->getPosition(), Vec2(933, 194));
  // All five show on the pile, each piece brought on top of the ones before.
  for (int n = 1; n < FireView::kWood; ++n)
    EXPECT_NE(scene->groundWoodAt(n)->getPosition(), scene->groundWoodAt(n + 1)->getPosition());
  // Siblings of equal z are drawn in order of arrival, so a smaller number means that piece 1 lies
  // beneath piece 5.
  EXPECT_LT(scene->groundWoodAt(1)->getOrderOfArrival(), scene->groundWoodAt(5)->getOrderOfArrival());
  seconds(0.25);
  EXPECT_EQ(hintAt(hnd_FV), Vec2(933, 194)) << "the hand blinks on the rake";
}

// --- Step 2: the rake -------------------------------------------------------------------

using CampfireRake = CampfireTest;

// Forty strokes of 2.5 percent fill the bar. The pit's opacity rises by 6 a stroke, giving 60
// after ten and 234 after thirty-nine, and the fortieth sets it to 255 instead of 240.
TEST_F(CampfireRake, FortyStrokesInThePitFillTheBarAndStrokesOutsideOrDuringAStepAddNothing) {
  FireView* scene = openAtStep(FireView::kRakeStep);
  ASSERT_NE(scene, nullptr);
  audio().clearPlayed();
  const Vec2 pit = onScreen(scene->firePit);
  // The scene tests the teeth, not the finger. With the finger at pit - kRakeTeeth the teeth,
  // which sit at finger + kRakeTeeth, are exactly on the pit.
  const Vec2 overPit = pit - kRakeTeeth;
  runner().touchDown(onScreen(scene->rake));
  ASSERT_TRUE(scene->isDragging);
  EXPECT_EQ(scene->rake->getOpacity(), 0);
  // The name of the progress frame holds its state: "IN" once it has been called in and "OUT" once
  // it has been sent away, even while it is still sliding.
  EXPECT_EQ(scene->progressFrame()->getName(), "IN");
  EXPECT_EQ(audio().playedNamed("Panel_Entry.mp3").size(), 1u);
  seconds(0.4);
  EXPECT_EQ(scene->progressFrame()->getPosition(), Vec2(50, 439));

  // The teeth beside the pit: nothing.
  for (int i = 0; i < 10; ++i) {
    // Each move shifts the rake by one point, so these are ten real strokes that differ from good
    // ones only in place.
    runner().touchMove(overPit + Vec2(0, 200 + i));
    frames(1);
  }
  EXPECT_EQ(scene->firePit->getOpacity(), 0);
  EXPECT_FLOAT_EQ(scene->progressBar()->getPercentage(), 0);

  // A stroke in the pit starts a 0.05 s step; strokes while it runs add nothing.
  const double firstStroke = now();
  runner().touchMove(overPit);
  // The pit darkens at once, while the bar needs 0.05 s to reach its new value. That is why
  // opacity is read right after the move and the percentage after the step.
  EXPECT_EQ(scene->firePit->getOpacity(), 6);
  runner().touchMove(overPit + Vec2(5, 0));
  frames(1);
  runner().touchMove(overPit);
  // Two more moves came while the bar was still running, so the value stays at 6 and does not
  // become 18.
  EXPECT_EQ(scene->firePit->getOpacity(), 6);
  EXPECT_EQ(scene->tipMarker->getPosition(), pit);
  const double stepped = whenTrue([&] { return scene->progressBar()->getNumberOfRunningActions() == 0; }, 1);
  EXPECT_NEAR(stepped - firstStroke, 0.05, kTolerance);
  // One stroke out of forty: 100 / 40 = 2.5.
  EXPECT_FLOAT_EQ(scene->progressBar()->getPercentage(), 2.5f);

  // Makes one stroke that counts. Odd and even numbers go to opposite sides so that the rake
  // really moves, and waiting for the bar's action to finish keeps the next stroke from being
  // swallowed.
  auto stroke = [&](int i) {
    runner().touchMove(overPit + Vec2(i % 2 ? 6.0f : -6.0f, 0));
    whenTrue([&] { return scene->progressBar()->getNumberOfRunningActions() == 0; }, 1);
  };
  // Stroke 1 was made above, so this ends at ten strokes, or 10 x 6 = 60.
  for (int i = 2; i <= 10; ++i) stroke(i);
  EXPECT_EQ(scene->firePit->getOpacity(), 60);

  // Let go half way: the rake goes back, the bar stays in with what was raked.
  runner().touchUp(overPit);
  seconds(0.3);
  EXPECT_EQ(scene->rake->getOpacity(), 255);
  EXPECT_EQ(scene->progressFrame()->getName(), "IN");
  // Ten strokes of 2.5 percent are kept over the release, so raking resumes at the eleventh.
  EXPECT_FLOAT_EQ(scene->progressBar()->getPercentage(), 25);
  runner().touchDown(onScreen(scene->rake));
  ASSERT_TRUE(scene->isDragging);

  // Stops one stroke short, at 39 x 6 = 234, to prove that the step does not change early.
  for (int i = 11; i <= 39; ++i) stroke(i);
  EXPECT_EQ(scene->firePit->getOpacity(), 234);
  EXPECT_EQ(scene->stepNumber, FireView::kRakeStep);
  // The sparkle is recognised as one more than this count, so earlier ones cannot be mistaken for
  // it.
  const size_t sparklesBefore = playTimes("Sparkle_SFx.mp3").size();
  const double raked = now();
  stroke(40);
  EXPECT_EQ(scene->firePit->getOpacity(), 255);
  EXPECT_FLOAT_EQ(scene->progressBar()->getPercentage(), 100);
  EXPECT_EQ(scene->stepNumber, FireView::kCarryStep);
  // The last stroke takes the rake out of the hand while the finger is still down; the touchUp
  // below comes after the fact.
  EXPECT_FALSE(scene->isDragging);
  EXPECT_EQ(scene->progressFrame()->getName(), "OUT");
  // The pit sparkles 0.1 s after the last stroke.
  ASSERT_NE(hnd_FV->smallBurst, nullptr);
  EXPECT_EQ(hnd_FV->smallBurst->getPosition(), pit);
  whenTrue([&] { return playTimes("Sparkle_SFx.mp3").size() > sparklesBefore; }, 1);
  ASSERT_EQ(playTimes("Sparkle_SFx.mp3").size(), sparklesBefore + 1);
  EXPECT_NEAR(playTimes("Sparkle_SFx.mp3").back() - raked, 0.1, kTolerance);

  // The scrape sounds at most every 0.16 s.
  const std::vector<double> scrapes = playTimes("Drag_Image.mp3");
  // At least two scrapes are required, since with fewer the loop would compare nothing and pass.
  // The 1e-6 allows for rounding in the subtraction.
  ASSERT_GE(scrapes.size(), 2u);
  for (size_t i = 1; i < scrapes.size(); ++i) EXPECT_GE(scrapes[i] - scrapes[i - 1], 0.16 - 1e-6);
  runner().touchUp(overPit);
  seconds(0.6);
  // The rake has left to the right, 1000 points from where it lay at x = 933.
  EXPECT_EQ(scene->rake->getPosition(), Vec2(1933, 194));
  EXPECT_FLOAT_EQ(scene->progressBar()->getPercentage(), 0) << "emptied once it has slid away";
}

// --- Step 3: the wood to the pit -------------------------------------------------------------

using CampfireCarry = CampfireTest;

// The pit's tag is the number of the bundle due: 1 at first, 2 after pieces 1 to 3, and 3 after
// pieces 4 and 5, which ends the step. Which piece is touched makes no difference to which bundle
// is lifted.
TEST_F(CampfireCarry, AnyPieceOnThePileCarriesTheBundleDueAndALetGoBundleGoesBack) {
  FireView* scene = openAtStep(FireView::kCarryStep);
  ASSERT_NE(scene, nullptr);
  // Saved once and used for all three pick-ups. Piece 5 belongs to the second bundle, so it still
  // lies there after the first has gone.
  const Vec2 onPile5 = onScreen(scene->groundWoodAt(5));
  runner().touchDown(onPile5);
  ASSERT_TRUE(scene->isDragging);
  // Here the pieces themselves travel with the finger, so the drag sprite stays invisible.
  EXPECT_FALSE(scene->dragSprite->isVisible());
  EXPECT_EQ(onScreen(scene->groundWoodAt(1)), onPile5) << "the first bundle is pieces 1 to 3";
  // The touched piece is not part of the bundle being carried and must not move.
  EXPECT_EQ(scene->groundWoodAt(5)->getPosition(), onPile5);
  runner().touchMove({300, 500});
  frames(1);
  runner().touchUp({300, 500});
  seconds(0.3);
  // pilePlaces counts from 0 and the pieces from 1, so entry 0 is the home of piece 1.
  EXPECT_EQ(scene->groundWoodAt(1)->getPosition(), scene->pilePlaces[0]);
  EXPECT_EQ(scene->firePit->getTag(), 1);

  carry(scene, onPile5, onScreen(scene->firePit));
  EXPECT_EQ(scene->firePit->getTag(), 2);
  EXPECT_EQ(hnd_FV->smallBurst->getPosition(), onScreen(scene->firePit));
  // One sound after two attempts: the bundle dropped outside the pit made none.
  EXPECT_EQ(audio().playedNamed("Put_InTo_Dustbin.mp3").size(), 1u);
  // On arrival the carried pieces are hidden and separate sprites in the pit are shown in their
  // place.
  for (int n = 1; n <= 3; ++n) {
    EXPECT_TRUE(scene->laidWoodAt(n)->isVisible());
    EXPECT_EQ(scene->groundWoodAt(n)->getOpacity(), 0);
  }
  EXPECT_FALSE(scene->laidWoodAt(4)->isVisible());

  carry(scene, onPile5, onScreen(scene->firePit));
  EXPECT_EQ(scene->firePit->getTag(), 3);
  EXPECT_EQ(scene->stepNumber, FireView::kStonesStep);
  EXPECT_TRUE(scene->laidWoodAt(5)->isVisible());
  // The hint is empty until the hand shows up, so the wait ends when it appears and the position
  // is compared afterwards.
  whenTrue([&] { return hintAt(hnd_FV).has_value(); }, 1);
  EXPECT_EQ(hintAt(hnd_FV), onScreen(scene->groundStone(1)));
}

// --- Step 4: stones ---------------------------------------------------------------------------

using CampfireStones = CampfireTest;

// Each stone belongs to one place in the ring. A stone held over another place is neither accepted
// nor taken out of the hand, and flies home on release.
TEST_F(CampfireStones, AStoneOnAnotherPlaceDoesNothingAndFliesHomeWhenLetGo) {
  FireView* scene = openAtStep(FireView::kStonesStep);
  ASSERT_NE(scene, nullptr);
  const Vec2 home = onScreen(scene->groundStone(1));
  runner().touchDown(home);
  ASSERT_TRUE(scene->isDragging);
  seconds(0.2 + kFrame);
  // The ring's stones are there from the start but invisible, so they can mark the places before
  // anything is laid on them.
  EXPECT_EQ(hintAt(hnd_FV), onScreen(scene->ringStone(1)));
  runner().touchMove(onScreen(scene->ringStone(4)));
  frames(1);
  EXPECT_TRUE(scene->isDragging);
  EXPECT_FALSE(scene->ringStone(4)->isVisible());
  const double released = now();
  runner().touchUp(onScreen(scene->ringStone(4)));
  const double back = whenTrue([&] { return scene->groundStone(1)->getOpacity() == 255; }, 1);
  EXPECT_NEAR(back - released, 0.2, kTolerance);
  // The tag of ring stone 1 counts the stones laid, so the failed attempt must leave it at 0.
  EXPECT_EQ(scene->ringStone(1)->getTag(), 0);

  // Works from a clean start, since stone 1 is back home; the count then goes from 0 to 6.
  ringStones(scene);
  EXPECT_EQ(scene->ringStone(1)->getTag(), 6);
  for (int n = 1; n <= FireView::kStones; ++n) EXPECT_TRUE(scene->ringStone(n)->isVisible());
  EXPECT_EQ(scene->stepNumber, FireView::kRubStep);
  EXPECT_TRUE(scene->rubbingStick->isVisible());
  EXPECT_TRUE(scene->uprightStick->isVisible());
}

// --- Step 5: rubbing ------------------------------------------------------------------------------

using CampfireRubbing = CampfireTest;

// The stick follows the finger's height only within 200 to 400 and does not follow it sideways.
// Progress comes from the moves, not from the distance the stick travels.
TEST_F(CampfireRubbing, TheStickIsPinnedBetween200And400AndEveryMoveStillCounts) {
  FireView* scene = openAtStep(FireView::kRubStep);
  ASSERT_NE(scene, nullptr);
  audio().clearPlayed();
  const Vec2 stick = onScreen(scene->rubbingStick);
  runner().touchDown(stick);
  ASSERT_TRUE(scene->isDragging);
  EXPECT_EQ(scene->progressFrame()->getName(), "IN");
  struct Case {
    float fingerY, stickY;
  };
  // Heights on both sides of each limit. The first two both leave the stick at 200, yet the bar
  // must go from 1 to 2.
  const Case cases[] = {{100, 200}, {199, 200}, {300, 300}, {401, 400}, {700, 400}, {200, 200}};
  float expected = 0;
  for (const Case& c : cases) {
    // The finger is held 50 points to the side to show that the stick keeps its x.
    runner().touchMove({stick.x + 50, c.fingerY});
    EXPECT_FLOAT_EQ(scene->rubbingStick->getPositionY(), c.stickY) << "finger at " << c.fingerY;
    EXPECT_FLOAT_EQ(scene->rubbingStick->getPositionX(), stick.x);
    // A move made while the bar is still running would not count, so the next case waits for it to
    // finish.
    whenTrue([&] { return scene->progressBar()->getNumberOfRunningActions() == 0; }, 1);
    // The assertion evaluates its arguments once, so the increment inside it is applied once per
    // case.
    EXPECT_FLOAT_EQ(scene->progressBar()->getPercentage(), expected += 1);
  }
  // A hundred steps fill the bar; the move after that lights the fire.
  const double rubbing = now();
  const int moves = movesUntil([&](int i) { return Vec2(stick.x, i % 2 ? 500.0f : 100.0f); },
                               [&] { return scene->fire->isVisible(); });
  const double lit = now();
  // The six cases above have filled six steps. The other 94 take at least 94 x 0.05 = 4.7 s, less
  // one frame for where the clock was read.
  EXPECT_GE(lit - rubbing, (100 - 6) * 0.05 - kFrame);
  // Strictly more than 94, because filling the bar is not enough: one further move lights the
  // fire.
  EXPECT_GT(moves, 100 - 6);
  EXPECT_EQ(scene->stepNumber, FireView::kBagStep);
  EXPECT_FALSE(scene->isDragging);
  EXPECT_FALSE(scene->rubbingStick->isVisible());
  EXPECT_FALSE(scene->uprightStick->isVisible());
  EXPECT_EQ(scene->stickState(), FireView::kStickEmpty);
  const auto fire = audio().playedNamed("snd_Fire.mp3");
  ASSERT_EQ(fire.size(), 1u);
  // Looped, so this single play is the one that goes on through the later steps.
  EXPECT_TRUE(fire[0].loop);
  // At most one rub sound per 0.79 s.
  const std::vector<double> rubs = playTimes("MP_towel_rub.mp3");
  for (size_t i = 1; i < rubs.size(); ++i) EXPECT_GE(rubs[i] - rubs[i - 1], 0.79 - 1e-6);
  runner().touchUp(stick);

  // The bar leaves after 1 s, the bag comes in over the next 0.5 s and the hand blinks on it.
  seconds(lit + 1 + kFrame - now());
  EXPECT_EQ(scene->progressFrame()->getName(), "OUT");
  // The bag needs the 1 s wait and then 0.5 s of sliding, which makes 1.5 s from the lighting.
  const double bagIn = whenTrue([&] { return scene->bag->getPosition() == Vec2(882, 170); }, 2);
  EXPECT_NEAR(bagIn - lit, 1.5, kTolerance);
  seconds(0.2 + kFrame);
  EXPECT_EQ(hintAt(hnd_FV), Vec2(882, 170));
}

// --- Step 6: the bag ------------------------------------------------------------------------------

using CampfireBag = CampfireTest;

// A touch that misses the bag still sends for the roasting stick, but the step changes only when
// the bag itself is tapped.
TEST_F(CampfireBag, ATouchAnywhereBringsTheStickAndTheBagOpensOnlyOnce) {
  FireView* scene = openAtStep(FireView::kBagStep);
  ASSERT_NE(scene, nullptr);
  // The bag slides in when the step opens. Waiting until it rests makes sure that the later tap at
  // (882, 170) meets it.
  whenTrue([&] { return scene->bag->getNumberOfRunningActions() == 0; }, 3);
  audio().clearPlayed();
  const double missed = now();
  tap(200, 600);
  EXPECT_EQ(scene->stepNumber, FireView::kBagStep);
  const double stickIn = whenTrue([&] { return scene->roastingStick->getPosition() == Vec2(865, 161); }, 3);
  EXPECT_NEAR(stickIn - missed, 1.7, kTolerance);
  seconds(0.2 + kFrame);
  EXPECT_EQ(hintAt(hnd_FV), Vec2(882, 170)) << "still the bag";
  EXPECT_TRUE(audio().playedNamed("tool_pick_up.mp3").empty());

  const double opened = now();
  tap(882, 170);
  EXPECT_EQ(scene->stepNumber, FireView::kRoastStep);
  // As with the wood on the pile, 254 marks something already used: the bag looks unchanged but
  // gives no second answer.
  EXPECT_EQ(scene->bag->getOpacity(), 254);
  EXPECT_EQ(audio().playedNamed("tool_pick_up.mp3").size(), 1u);
  // Its top, clear of the roasting stick that has come already.
  seconds(0.3);
  const Rect bagBox = scene->bag->getBoundingBox();
  // Checks the test's own aim. The tap point, 10 points below the bag's top, has to lie above the
  // stick's box, or the tap might take the stick instead.
  ASSERT_GT(bagBox.getMaxY() - 10, scene->roastingStick->getBoundingBox().getMaxY());
  tap(bagBox.getMidX(), bagBox.getMaxY() - 10);
  EXPECT_EQ(audio().playedNamed("tool_pick_up.mp3").size(), 1u) << "the bag answers once";

  // The marshmallows drop out one by one, each with a sound.
  for (int k = 1; k <= FireView::kMarshmallows; ++k) {
    const double shown = whenTrue([&] { return scene->marshmallow(k)->isVisible(); }, 2);
    // Counted from the tap: marshmallow 1 shows at 0.5 s and marshmallow 2 at 0.7 s.
    EXPECT_NEAR(shown - opened, 0.3 + 0.2 * k, kFrame) << "marshmallow " << k;
  }
  EXPECT_EQ(audio().playedNamed("Panel_Entry.mp3").size(), 3u);
  seconds(opened + 2.3 + kFrame - now());
  // The empty bag has slid 1000 points to the right of x = 882.
  EXPECT_EQ(scene->bag->getPosition(), Vec2(1882, 170));
  EXPECT_EQ(scene->marshmallow(2)->getPosition(), Vec2(770, 136));
  // The hint of the bag tap, 1.7 s + 0.2 s after it, is on the stick.
  EXPECT_EQ(hintAt(hnd_FV), Vec2(865, 161));
}

// --- Step 7: roasting and feeding ------------------------------------------------------------------------

using CampfireRoasting = CampfireTest;

// Roasting depends on where the tip was left, not on the finger. The stick's three pictures follow
// its state: 1 empty, 2 raw, 3 roasted.
TEST_F(CampfireRoasting, TheMarshmallowRoastsInTheFireEvenAfterTheStickIsLetGo) {
  FireView* scene = openAtStep(FireView::kRoastStep);
  ASSERT_NE(scene, nullptr);
  runner().touchDown(onScreen(scene->roastingStick));
  ASSERT_TRUE(scene->isDragging);
  EXPECT_TRUE(showsPicture(scene->dragSprite, "FV_Stick_1.png"));
  EXPECT_EQ(scene->progressFrame()->getName(), "IN");
  seconds(0.2 + kFrame);
  EXPECT_EQ(hintAt(hnd_FV), onScreen(scene->marshmallow(1)));

  // The hand pointed at marshmallow 1, but any that the tip touches will do; number 1 then stays
  // where it is.
  stickTipTo(onScreen(scene->marshmallow(2)));
  EXPECT_EQ(scene->stickState(), FireView::kStickRaw);
  EXPECT_EQ(scene->marshmallow(2)->getOpacity(), 0);
  EXPECT_EQ(scene->marshmallow(1)->getOpacity(), 255);
  EXPECT_TRUE(showsPicture(scene->dragSprite, "FV_Stick_2.png"));
  seconds(0.2 + kFrame);
  EXPECT_EQ(hintAt(hnd_FV), Vec2(555, 328));

  // Into the fire for a moment, then let go with the tip still in the flames.
  stickTipTo(onScreen(scene->fire));
  const double inFire = now();
  frames(12);
  // The frame's tag holds how far the roasting has come, up to 100.
  const int roastedSoFar = scene->progressFrame()->getTag();
  EXPECT_GT(roastedSoFar, 0);
  // Subtracting kStickTip gives the finger position that keeps the tip on the fire, so the release
  // happens in the flames.
  runner().touchUp(onScreen(scene->fire) - kStickTip);
  EXPECT_FALSE(scene->isDragging);
  seconds(0.3);
  EXPECT_TRUE(showsPicture(scene->roastingStick, "FV_Stick_2.png"));
  // The stick is back at rest and still raw, yet the count has gone on without a finger.
  EXPECT_GT(scene->progressFrame()->getTag(), roastedSoFar);

  // Fifty 0.05 s steps, the first starting in the next frame; it is done as the fiftieth begins.
  const double roasted = whenTrue([&] { return scene->stickState() == FireView::kStickRoasted; }, 5);
  // The fiftieth step begins after 49 full ones, so 49 x 0.05 = 2.45 s plus the frame before the
  // first.
  EXPECT_NEAR(roasted - inFire, kFrame + 49 * 0.05, kTolerance);
  EXPECT_EQ(scene->progressFrame()->getTag(), 100);
  EXPECT_EQ(scene->progressFrame()->getName(), "OUT");
  // A spoken praise as it is done.
  bool praised = false;
  // Any of the praise clips may be spoken, so all are searched for one that started at the moment
  // of roasting.
  for (const char* clip : kPraiseClips)
    for (double t : playTimes(clip)) praised = praised || std::abs(t - roasted) < kTolerance;
  EXPECT_TRUE(praised);
  // The stick where it rests shows the roasted marshmallow.
  EXPECT_TRUE(showsPicture(scene->roastingStick, "FV_Stick_3.png"));
  seconds(0.2 + kFrame);
  EXPECT_EQ(hintAt(hnd_FV), onScreen(scene->mouthSpot(1)) + Vec2(20, 0));

  // Picked again roasted: the bar stays away.
  runner().touchDown(onScreen(scene->roastingStick));
  EXPECT_TRUE(showsPicture(scene->dragSprite, "FV_Stick_3.png"));
  EXPECT_EQ(scene->progressFrame()->getName(), "OUT");
}

// Children are served strictly 1, 2, 3. The tag of mouth spot 1 holds the number of the child due,
// so it reads 2 after the first and m + 1 after child m.
TEST_F(CampfireRoasting, ChildrenAreFedInOrderAndTheThirdCompletesTheLevel) {
  FireView* scene = openAtStep(FireView::kRoastStep);
  ASSERT_NE(scene, nullptr);
  takeAndRoast(scene);
  // Child 2 first: nothing; child 1 is the one.
  stickTipTo(onScreen(scene->mouthSpot(2)));
  frames(1);
  EXPECT_EQ(scene->stickState(), FireView::kStickRoasted);
  EXPECT_TRUE(scene->isDragging);
  // Saved before feeding, because the spot is moved to kFar once its child has eaten and could not
  // be used for the touchUp.
  const Vec2 mouth1 = onScreen(scene->mouthSpot(1));
  stickTipTo(mouth1 + Vec2(20, 0));
  EXPECT_EQ(scene->mouthSpot(1)->getTag(), 2);
  EXPECT_EQ(scene->mouthSpot(1)->getPosition(), kFar);
  EXPECT_EQ(scene->stickState(), FireView::kStickEmpty);
  // Feeding takes the stick out of the hand by itself and leaves it empty for the next
  // marshmallow.
  EXPECT_FALSE(scene->isDragging);
  EXPECT_EQ(audio().playedNamed("Eat.mp3").size(), 1u);
  EXPECT_TRUE(showsPicture(scene->roastingStick, "FV_Stick_1.png"));
  runner().touchUp(mouth1);

  // Taken again straight away, the bar comes in empty although it had not finished sliding out.
  seconds(0.2 + kFrame);
  runner().touchDown(onScreen(scene->roastingStick));
  ASSERT_TRUE(scene->isDragging);
  EXPECT_EQ(scene->progressFrame()->getName(), "IN");
  EXPECT_FLOAT_EQ(scene->progressBar()->getPercentage(), 0);
  runner().touchUp(onScreen(scene->roastingStick));
  settle(scene);

  for (int m = 2; m <= FireView::kChildren; ++m) {
    // Gives the stick time to return to its resting place, where takeAndRoast has to pick it up.
    seconds(0.3);
    takeAndRoast(scene);
    ASSERT_EQ(scene->stickState(), FireView::kStickRoasted) << "marshmallow " << m;
    // The next button must still be hidden with a child left to feed; it appears with the third
    // bite.
    EXPECT_FALSE(Robot::isShown(FV_stn->nextItem));
    stickTipTo(onScreen(scene->mouthSpot(m)));
    EXPECT_EQ(scene->mouthSpot(1)->getTag(), m + 1);
    runner().touchUp(onScreen(scene->mouthSpot(m)));
  }
  const double done = now();
  EXPECT_TRUE(Robot::isShown(FV_stn->nextItem));
  EXPECT_EQ(audio().playedNamed("Eat.mp3").size(), 3u);
  // The stick may not be taken again while it leaves.
  seconds(0.2 + kFrame);
  // The stick is on its way out to the right. Picking it up now would start another round and call
  // the bar back in.
  runner().touchDown(onScreen(scene->roastingStick));
  EXPECT_FALSE(scene->isDragging);
  EXPECT_EQ(scene->progressFrame()->getName(), "OUT");
  runner().touchUp(onScreen(scene->roastingStick));
  seconds(done + 0.5 - now());
  // It ends 500 points right of its resting place at x = 865.
  EXPECT_EQ(scene->roastingStick->getPosition(), Vec2(1365, 161));
  EXPECT_EQ(audio().playedNamed("View_Complete_Sfx.mp3").size(), 1u);
  // The fire keeps crackling.
  ASSERT_EQ(audio().playedNamed("snd_Fire.mp3").size(), 1u);
  // An infinite stop time means that nothing has stopped the loop.
  EXPECT_EQ(audio().playedNamed("snd_Fire.mp3")[0].stopTime, std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace stage
