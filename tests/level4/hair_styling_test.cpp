/*
 * Drives the styling card in the headless game and checks how combing over a row of markers
 * carries it from stage 1 to stage 7. The fixture opens the card over a fresh wash scene; the
 * tests then hold the comb, move it to marker points read from the live card, and look at the
 * stage, pictures, sounds and input. Progress builds up within a test, so a later stage is reached
 * by drawing the strokes before it. The last test reaches the card through the wash itself and
 * follows the return.
 */
#include <gtest/gtest.h>

#include "hair_fixture.h"

namespace stage {
namespace {

using testing::HairLevelTest;
using testing::showsPicture;

// Where a marker the current stroke has no use for is put; strokePath drops markers at x 10000 or
// beyond, so parked ones stay out of the path.
constexpr Vec2 kParked{100000000, 100000000};

class HairStyling : public HairLevelTest {
 protected:
  void SetUp() override {
    HairLevelTest::SetUp();
    card = openCard();
    // A null card fails fatally here, and gtest then skips the test body, so the tests use the
    // pointer unchecked.
    ASSERT_NE(card, nullptr);
  }

  // Counts from the start of the sound log, so a test compares two readings to get the bursts of
  // one stroke.
  size_t bursts() { return audio().playedNamed("Sparkle_SFx.mp3").size(); }
  // Tag 0 is a marker already passed, -1 one still to come. Marker 0 reads 0 even on a fresh
  // stroke; paths begin at marker 1.
  std::vector<int> markerTags() {
    std::vector<int> tags;
    for (int i = 0; i < Hair_Style_Popup::kMarkerCount; ++i) tags.push_back(card->marker(i)->getTag());
    return tags;
  }

  Hair_Style_Popup* card = nullptr;
};

TEST_F(HairStyling, OpensWithTheFirstStraightStrokeAndTheCombSlidingIn) {
  EXPECT_EQ(card->getTag(), 800);
  EXPECT_EQ(card->framePanel(), HSP_Setting);
  EXPECT_EQ(card->frameHand(), HSP_Hand);
  EXPECT_EQ(HSP_Setting->getLocalZOrder(), 10);
  EXPECT_EQ(HSP_Hand->getLocalZOrder(), 10);
  EXPECT_LT(HSP_Setting->getOrderOfArrival(), HSP_Hand->getOrderOfArrival());
  EXPECT_EQ(card->card->getPosition(), Vec2(512, 384));
  EXPECT_EQ(card->cardChild->getPosition(), Vec2(512, 357));
  EXPECT_EQ(card->style->getPosition(), Vec2(512, 368));
  EXPECT_TRUE(showsPicture(card->style, "HSP_Hair_Style_1.png"));
  EXPECT_TRUE(showsPicture(card->arrow, "HSP_Arrow_2.png"));
  EXPECT_EQ(card->arrow->getPosition(), Vec2(509, 379));
  EXPECT_FLOAT_EQ(card->arrow->getScale(), 1);
  EXPECT_EQ(card->marker(1)->getPosition(), Vec2(25, 186));
  EXPECT_EQ(card->marker(5)->getPosition(), Vec2(26, 12));
  EXPECT_EQ(card->marker(6)->getPosition(), kParked);
  EXPECT_EQ(markerTags(), (std::vector<int>{0, -1, -1, -1, -1, -1, -1, -1, -1}));
  for (Sprite* m : card->markers) EXPECT_FALSE(m->isVisible());
  EXPECT_FLOAT_EQ(card->secondArrow->getScaleX(), 0);
  EXPECT_FALSE(card->secondArrow->isVisible());

  EXPECT_EQ(card->comb->getPosition(), Vec2(1400, 368));
  const double arrived = whenTrue([&] { return atRest(card->comb); }, 2);
  EXPECT_NEAR(arrived - cardBuiltAt(), 0.5, kFrame);
  EXPECT_EQ(card->comb->getPosition(), Vec2(900, 368));
  // The finger slides from the comb to the start of the stroke.
  const double hinted = whenTrue([&] { return HSP_Hand->hand->getOpacity() == 255; }, 2);
  EXPECT_NEAR(hinted - arrived, 0.2, kFrame);
  EXPECT_EQ(HSP_Hand->hand->getPosition(), Vec2(900, 368));
  seconds(1.0);
  EXPECT_EQ(HSP_Hand->hand->getPosition(), markerPoint(card, 1));
  // gtest evaluates the streamed part only on failure, so front() is not called on an empty list.
  EXPECT_EQ(FileUtils::getInstance().missingCount(), 0u) << FileUtils::getInstance().missingNames().front();
}

TEST_F(HairStyling, MarkersCountOnlyInPathOrderAndALiftStartsTheStrokeOver) {
  takeComb(card);
  EXPECT_TRUE(showsPicture(card->comb, "HSP_Com_Use.png"));
  EXPECT_EQ(HSP_Hand->hand->getOpacity(), 0);
  move(markerPoint(card, 1));
  EXPECT_EQ(card->comb->getPosition(), markerPoint(card, 1) + Vec2(60, 0));
  ASSERT_EQ(audio().playedNamed("Draw.mp3").size(), 1u);
  EXPECT_TRUE(audio().playedNamed("Draw.mp3")[0].loop);
  // Straight to marker 4, past marker 2 and 3: it does not count.
  move(markerPoint(card, 4) + Vec2(0, -30));
  EXPECT_EQ(markerTags(), (std::vector<int>{0, 0, -1, -1, -1, -1, -1, -1, -1}));
  move(markerPoint(card, 2));
  move(markerPoint(card, 3));
  EXPECT_EQ(markerTags(), (std::vector<int>{0, 0, 0, 0, -1, -1, -1, -1, -1}));

  up(markerPoint(card, 3));
  // The lift wipes markers 1 to 3 but keeps the stage: a stroke is made in one hold or begun
  // again.
  EXPECT_EQ(markerTags(), (std::vector<int>{0, -1, -1, -1, -1, -1, -1, -1, -1}));
  EXPECT_EQ(card->stage, 1);
  // up() has already run one frame when it returns, so the lift itself happened at now() - kFrame.
  EXPECT_NEAR(audio().playedNamed("Draw.mp3")[0].stopTime, now() - kFrame, kFrame);
  // Flying home: a touch on it is ignored.
  seconds(0.2);
  down(centre(card->comb));
  EXPECT_FALSE(card->holding);
  up(centre(card->comb));
  seconds(0.4);
  EXPECT_TRUE(showsPicture(card->comb, "HSP_Com_Thumb.png"));
  EXPECT_EQ(card->comb->getPosition(), Vec2(900, 368));
  makeStroke(card);
  EXPECT_EQ(card->stage, 2);
}

// What the card shows after the named stroke, which is the guide for the next one. With a null
// arrow, its place and scale are not compared.
struct StrokeCase {
  const char* name;
  int stageAfter;
  const char* arrow;  // null: hidden
  Vec2 arrowAt;
  float arrowScale;
  const char* style;
  size_t bursts;
};

TEST_F(HairStyling, SixStrokesRunThroughTheStagesWithABurstForAllButTheFifth) {
  const StrokeCase cases[] = {
      {"straight down the middle", 2, "HSP_Arrow_1.png", {505, 475}, 0.7f, "HSP_Hair_Style_2.png", 1},
      {"the first curl", 3, "HSP_Arrow_1.png", {508, 510}, 0.7f, "HSP_Hair_Style_3.png", 1},
      {"the second curl", 4, "HSP_Arrow_2.png", {509, 379}, 1, "HSP_Hair_Style_4.png", 1},
      {"down the middle again", 5, "HSP_Arrow_2.png", {571, 353}, 1, "HSP_Hair_Style_5.png", 1},
      {"the right side", 6, "HSP_Arrow_2.png", {446, 353}, 1, "HSP_Hair_Style_5.png", 0},
      {"the left side", 7, nullptr, {}, 0, "HSP_Hair_Style_6.png", 2},
  };
  for (const StrokeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = bursts();
    // makeStroke reads the markers afresh, so the same call draws a straight line or a curl,
    // whichever the stage now asks for.
    makeStroke(card);
    frames(1);
    EXPECT_EQ(card->stage, c.stageAfter);
    EXPECT_TRUE(showsPicture(card->style, c.style));
    EXPECT_EQ(bursts() - before, c.bursts);
    if (c.arrow) {
      EXPECT_TRUE(showsPicture(card->arrow, c.arrow));
      EXPECT_EQ(card->arrow->getPosition(), c.arrowAt);
      EXPECT_FLOAT_EQ(card->arrow->getScale(), c.arrowScale);
      // The second arrow belongs to stage 5 alone, where the right side is combed; it is gone
      // again at stage 6.
      EXPECT_EQ(card->secondArrow->isVisible(), c.stageAfter == 5);
    } else {
      EXPECT_FALSE(card->arrow->isVisible());
    }
  }
}

TEST_F(HairStyling, ACurlEndsOnlyAtItsEighthMarker) {
  makeStroke(card);
  ASSERT_EQ(card->stage, 2);
  takeComb(card);
  const std::vector<Vec2> path = strokePath(card);
  ASSERT_EQ(path.size(), 8u);
  // Indices 0 to 6 are markers 1 to 7. Marker 5 is among them, yet passing it must not end a curl,
  // although marker 6 is parked in the straight stroke.
  for (size_t i = 0; i < 7; ++i) move(path[i]);
  EXPECT_EQ(card->stage, 2);
  EXPECT_EQ(card->marker(5)->getTag(), 0);
  move(path[7]);
  EXPECT_EQ(card->stage, 3);
  up(path[7]);
}

TEST_F(HairStyling, TheFinishedLookShowsAndTheCardPopsWithoutASecondEnding) {
  for (int i = 0; i < 5; ++i) makeStroke(card);
  takeComb(card);
  // The sixth stroke is drawn by hand instead of with makeStroke, so that the time and state can
  // be read at the last marker, before the finger lifts.
  const std::vector<Vec2> path = strokePath(card);
  for (Vec2 p : path) move(p);
  const double finished = now() - kFrame;
  ASSERT_EQ(card->stage, 7);
  EXPECT_FALSE(inputOpen());
  EXPECT_FALSE(card->holding);
  up(path.back());
  seconds(0.6);
  EXPECT_EQ(card->comb->getPosition(), Vec2(900, 368));
  EXPECT_TRUE(showsPicture(card->comb, "HSP_Com_Thumb.png"));

  const double finalCard = whenTrue([&] { return showsPicture(card->card, "HSP_Popup_With_character.png"); }, 3);
  EXPECT_NEAR(finalCard - finished, 2.0, kFrame);
  EXPECT_TRUE(inputOpen());
  EXPECT_FALSE(card->cardChild->isVisible());
  EXPECT_FALSE(card->style->isVisible());
  // The comb has done its work: holding it now must not set up the ending again.
  seconds(1);
  const size_t burstsBefore = bursts();
  // Input is open again here, so it is the card that has to refuse this hold, not a closed
  // dispatcher.
  down(centre(card->comb));
  move(centre(card->comb) + Vec2(-50, 0));
  up(centre(card->comb) + Vec2(-50, 0));
  EXPECT_FALSE(card->holding);
  EXPECT_EQ(bursts(), burstsBefore);
  ASSERT_TRUE(runner().advanceUntilScene("Hair_Style_View", 3));
  EXPECT_NEAR(now() - finalCard, 2.0, 2 * kFrame);
  // Leaves time for a second ending to show itself: another pop would take away the wash, the one
  // scene left on the stack.
  seconds(3);
  EXPECT_FALSE(Director::getInstance()->isEnded());
  EXPECT_EQ(runner().runningSceneName(), "Hair_Style_View");
  EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
}

// From the dryer's last drop through the styling card back to the wash.
using HairLevelEnd = HairLevelTest;

// Uses the base fixture, because HairStyling would already have pushed a card; here the wash has
// to push it after its own last step.
TEST_F(HairLevelEnd, TheWashShowsTheFinishedStyleAndTheNextButtonASecondAfterTheCardPops) {
  Hair_Style_View* wash = openWash();
  ASSERT_NE(wash, nullptr);
  workUpTo(wash, Hair_Style_View::kFinished);
  ASSERT_TRUE(runner().advanceUntilScene("Hair_Style_Popup", 2));
  Hair_Style_Popup* card = screen<Hair_Style_Popup>();
  for (int i = 0; i < 6; ++i) makeStroke(card);
  ASSERT_TRUE(runner().advanceUntilScene("Hair_Style_View", 6));
  const double back = now();
  EXPECT_TRUE(showsPicture(wash->frontHair, "HSV_Ch_Hair_1.png"));
  const double done = whenTrue([&] { return Robot::isShown(HSV_Setting->nextItem); }, 3);
  EXPECT_NEAR(done - back, 1.0, 2 * kFrame);
  EXPECT_TRUE(showsPicture(wash->frontHair, "HSV_Ch_Hair_2.png"));
  EXPECT_TRUE(inputOpen());
  EXPECT_TRUE(audio().playedNamed("View_Complete_Sfx.mp3").empty());
  seconds(2 + kFrame);
  EXPECT_EQ(audio().playedNamed("View_Complete_Sfx.mp3").size(), 1u);
  EXPECT_TRUE(trace().linesOfKind("missing").empty());
}

}  // namespace
}  // namespace stage
