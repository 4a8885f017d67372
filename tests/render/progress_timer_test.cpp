/*
 * Checks progress timers by drawing them and testing single pixels for light. Bars are white
 * rectangles of known place and size, so each percentage predicts which columns or rows are lit;
 * the radial sweep is sampled once in each quadrant. The last two tests read the percentage
 * itself, first at its limits and then while actions change it over a counted number of frames.
 */
#include <gtest/gtest.h>

#include "render_fixture.h"
#include "stage/actions.h"
#include "stage/progress_timer.h"
#include "stage/scene.h"

namespace stage {
namespace {

using testing::RenderTest;

class ProgressTimerDrawing : public RenderTest {
 protected:
  // A 40 x 20 white bar centred at (32, 32): x 12..52, y 22..42.
  RefPtr<ProgressTimer> makeBar(Vec2 midpoint, Vec2 rate, float percent) {
    // The midpoint picks the end the bar grows from, and the change rate picks the axis: (1, 0)
    // varies the width and keeps the full height, (0, 1) does the reverse.
    auto timer = ProgressTimer::create(Sprite::createWithTexture(solidTexture(40, 20, {255, 255, 255, 255})));
    timer->setType(ProgressTimer::Type::BAR);
    timer->setMidpoint(midpoint);
    timer->setBarChangeRate(rate);
    timer->setPercentage(percent);
    timer->setPosition(32, 32);
    return timer;
  }
  // Whether the frame is lit at (x, y).
  static bool lit(const Image& frame, int x, int y) { return at(frame, x, y)[0] > 128; }
};

TEST_F(ProgressTimerDrawing, FillsABarFromEitherEndByPercentage) {
  struct Case {
    const char* what;
    Vec2 midpoint, rate;
    float percent;
    int firstLitX, lastLitX;  // -1: nothing lit
  };
  // 44 % of 40 points is 17.6: the lit span ends between the pixel at +17 and +18.
  const Case cases[] = {
      {"from the left at 0 %", {0, 0}, {1, 0}, 0, -1, -1},
      {"from the left at 44 %", {0, 0}, {1, 0}, 44, 12, 29},
      {"from the left at 100 %", {0, 0}, {1, 0}, 100, 12, 51},
      {"from the right at 0 %", {1, 0}, {1, 0}, 0, -1, -1},
      {"from the right at 44 %", {1, 0}, {1, 0}, 44, 35, 51},
      {"from the right at 100 %", {1, 0}, {1, 0}, 100, 12, 51},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto root = Node::create();
    root->addChild(makeBar(c.midpoint, c.rate, c.percent));
    const Image frame = drawFrame(root.get());
    // The scan starts and ends four pixels outside the bar, so light beyond its ends is caught
    // too.
    for (int x = 8; x < 56; ++x) {
      const bool expected = c.firstLitX >= 0 && x >= c.firstLitX && x <= c.lastLitX;
      // The pixel the edge cuts through may go either way.
      if (x == c.lastLitX + 1 && c.percent == 44 && c.midpoint.x == 0) continue;
      // Filling from the right puts the edge at 52 - 17.6 = 34.4, so here pixel 34 is left out.
      if (x == c.firstLitX - 1 && c.percent == 44 && c.midpoint.x == 1) continue;
      EXPECT_EQ(lit(frame, x, 32), expected) << "x = " << x;
    }
    // A bar that grows in x always shows its whole height.
    if (c.percent > 0) {
      // Rows 22 and 41 are the lowest and highest of the bar.
      EXPECT_TRUE(lit(frame, c.lastLitX, 22));
      EXPECT_TRUE(lit(frame, c.lastLitX, 41));
    }
  }
}

TEST_F(ProgressTimerDrawing, FillsAVerticalBarFromTheBottomOrTheTop) {
  auto root = Node::create();
  auto up = makeBar({0, 0}, {0, 1}, 50);
  up->setPosition(20, 32);
  auto down = makeBar({0, 1}, {0, 1}, 50);
  down->setPosition(44, 32);
  // Scaling narrows each bar from 40 to 16, so they span x 12..28 and 36..52 without overlapping.
  // At 50 % both split at y 32, and the samples at 25 and 39 fall on either side.
  down->setScaleX(0.4f);
  up->setScaleX(0.4f);
  root->addChild(up);
  root->addChild(down);
  const Image frame = drawFrame(root.get());
  EXPECT_TRUE(lit(frame, 20, 25));
  EXPECT_FALSE(lit(frame, 20, 39));
  EXPECT_FALSE(lit(frame, 44, 25));
  EXPECT_TRUE(lit(frame, 44, 39));
}

TEST_F(ProgressTimerDrawing, SweepsRadiallyClockwiseFromTwelveOClock) {
  auto root = Node::create();
  auto timer = ProgressTimer::create(Sprite::createWithTexture(solidTexture(40, 40, {255, 255, 255, 255})));
  timer->setPosition(32, 32);
  root->addChild(timer);
  struct Case {
    float percent;
    bool reverse;
    bool topRight, bottomRight, bottomLeft, topLeft;
  };
  // The samples lie at about 34, 146, 214 and 326 degrees clockwise from the top. So 80 %, or 288
  // degrees, passes the third but not the fourth, and a reversed 25 % reaches the fourth alone.
  const Case cases[] = {
      {0, false, false, false, false, false},   {25, false, true, false, false, false},
      {50, false, true, true, false, false},    {80, false, true, true, true, false},
      {100, false, true, true, true, true},     {25, true, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.percent << " % reverse " << c.reverse);
    timer->setPercentage(c.percent);
    timer->setReverseDirection(c.reverse);
    const Image frame = drawFrame(root.get());
    // Frame rows count upwards, so y 44 is above the centre at 32.
    EXPECT_EQ(lit(frame, 40, 44), c.topRight);
    EXPECT_EQ(lit(frame, 40, 20), c.bottomRight);
    EXPECT_EQ(lit(frame, 24, 20), c.bottomLeft);
    EXPECT_EQ(lit(frame, 24, 44), c.topLeft);
  }
}

TEST_F(ProgressTimerDrawing, KeepsThePercentageWithinZeroToAHundred) {
  auto timer = makeBar({0, 0}, {1, 0}, 150);
  EXPECT_EQ(timer->getPercentage(), 100);
  timer->setPercentage(-3);
  EXPECT_EQ(timer->getPercentage(), 0);
  // NaN compares false with every number, so a limit made of plain comparisons could let it
  // through.
  timer->setPercentage(std::nanf(""));
  EXPECT_EQ(timer->getPercentage(), 0);
  // A timer without a picture draws nothing and does not crash.
  auto empty = ProgressTimer::create(nullptr);
  empty->setPercentage(50);
  auto root = Node::create();
  root->addChild(empty);
  drawFrame(root.get());
}

TEST_F(ProgressTimerDrawing, ProgressToReachesItsPercentageOnTheLastFrameOfItsDuration) {
  auto scene = Scene::create();
  auto timer = makeBar({0, 0}, {1, 0}, 10);
  scene->addChild(timer);
  director()->runWithScene(scene);
  timer->runAction(ProgressTo::create(1.0f, 60));
  frames(30);
  // Halfway from the starting 10 to 60 is 10 + 50 x 0.5 = 35.
  EXPECT_NEAR(timer->getPercentage(), 35, 0.01);
  frames(30);
  EXPECT_FLOAT_EQ(timer->getPercentage(), 60);
  // This action sets its own start of 100, whatever the timer holds, so 15 of its 30 frames lead
  // to 50.
  timer->runAction(ProgressFromTo::create(0.5f, 100, 0));
  frames(15);
  EXPECT_NEAR(timer->getPercentage(), 50, 0.01);
  frames(15);
  EXPECT_FLOAT_EQ(timer->getPercentage(), 0);
}

}  // namespace
}  // namespace stage
