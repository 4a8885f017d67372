// The easing curves and the eased actions.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "action_clock.h"

namespace stage::testing {
namespace {

// One row of the curve table. The name becomes part of a gtest test name, so it must be unique and
// made of letters, digits and underscores only. The param goes to ease() as its third argument.
struct CurveCase {
  const char* name;
  EaseCurve curve;
  float param;
};

// The mirror test passes one row's param to both the curve and its counterpart, so a curve is
// compared only with a mirror of the same rate or period.
const CurveCase kCurves[] = {
    {"RateIn", EaseCurve::RateIn, 2.5f},
    {"RateOut", EaseCurve::RateOut, 2.5f},
    {"RateInOut", EaseCurve::RateInOut, 2.5f},
    {"BackIn", EaseCurve::BackIn, 0},
    {"BackOut", EaseCurve::BackOut, 0},
    {"BackInOut", EaseCurve::BackInOut, 0},
    {"ElasticIn", EaseCurve::ElasticIn, 0.3f},
    {"ElasticOut", EaseCurve::ElasticOut, 0.3f},
    {"ElasticInOut", EaseCurve::ElasticInOut, 0.3f},
    {"BounceIn", EaseCurve::BounceIn, 0},
    {"BounceOut", EaseCurve::BounceOut, 0},
    {"BounceInOut", EaseCurve::BounceInOut, 0},
    {"SineIn", EaseCurve::SineIn, 0},
    {"SineOut", EaseCurve::SineOut, 0},
    {"SineInOut", EaseCurve::SineInOut, 0},
    {"ExponentialIn", EaseCurve::ExponentialIn, 0},
    {"ExponentialOut", EaseCurve::ExponentialOut, 0},
    {"ExponentialInOut", EaseCurve::ExponentialInOut, 0},
};

class EasingCurve : public ::testing::TestWithParam<CurveCase> {};

// The comparison is exact on purpose. A plain exponential formula such as 2^(10(t - 1)) gives
// 1/1024 at t = 0, so a curve that merely comes close to its end points fails here.
TEST_P(EasingCurve, IsExactlyZeroAtZeroAndOneAtOne) {
  const CurveCase& c = GetParam();
  EXPECT_EQ(ease(c.curve, 0, c.param), 0.0f);
  EXPECT_EQ(ease(c.curve, 1, c.param), 1.0f);
}

TEST_P(EasingCurve, MirrorsItsCounterpartAndStaysContinuous) {
  const CurveCase& c = GetParam();
  const EaseCurve mirror = mirrorCurve(c.curve);
  // The loop starts at i = 1, so the value at t = 0 is taken as 0, which the test above pins down.
  float previous = 0;
  for (int i = 1; i <= 200; ++i) {
    const float t = i / 200.0f;
    const float value = ease(c.curve, t, c.param);
    // An ASSERT, so a curve that yields NaN or infinity stops at its first bad sample instead of
    // reporting up to 200 of them.
    ASSERT_TRUE(std::isfinite(value)) << "at t = " << t;
    // Played backwards in time, the mirror curve retraces this one.
    EXPECT_NEAR(value, 1 - ease(mirror, 1 - t, c.param), 1e-5) << "at t = " << t;
    // No jumps: the steepest of these curves (elastic, exponential) moves less
    // than 0.2 in a step of 1/200.
    EXPECT_LT(std::fabs(value - previous), 0.2f) << "at t = " << t;
    previous = value;
  }
}

INSTANTIATE_TEST_SUITE_P(Curves, EasingCurve, ::testing::ValuesIn(kCurves),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EasingCurves, HaveTheirKnownValues) {
  EXPECT_FLOAT_EQ(ease(EaseCurve::RateIn, 0.5f, 2), 0.25f);
  EXPECT_FLOAT_EQ(ease(EaseCurve::RateIn, 0.3f, 1), 0.3f);
  EXPECT_FLOAT_EQ(ease(EaseCurve::RateOut, 0.5f, 2), 0.75f);
  EXPECT_FLOAT_EQ(ease(EaseCurve::RateInOut, 0.25f, 2), 0.125f);
  EXPECT_FLOAT_EQ(ease(EaseCurve::BounceOut, 0.5f), 0.765625f);
  EXPECT_FLOAT_EQ(ease(EaseCurve::SineOut, 0.5f), std::sqrt(0.5f));
  EXPECT_FLOAT_EQ(ease(EaseCurve::ExponentialIn, 0.5f), 1 / 32.0f);
  // Half a period in, the spring is at its first far swing: 1 + 2^-1.5.
  EXPECT_NEAR(ease(EaseCurve::ElasticOut, 0.15f, 0.3f), 1 + std::pow(2.0f, -1.5f), 1e-5);
  // Again half a period in, but later in time, so the swing has decayed further: 2^-3 = 0.125.
  EXPECT_NEAR(ease(EaseCurve::ElasticOut, 0.3f, 0.6f), 1 + 0.125f, 1e-5);
  for (EaseCurve c : {EaseCurve::RateInOut, EaseCurve::BackInOut, EaseCurve::ElasticInOut, EaseCurve::BounceInOut,
                      EaseCurve::SineInOut, EaseCurve::ExponentialInOut})
    EXPECT_NEAR(ease(c, 0.5f, 2), 0.5f, 1e-6) << static_cast<int>(c);
}

// The extremes are found by sampling 1001 points. The running minimum starts at 1 and the maximum
// at 0, so real samples replace them.
TEST(EasingCurves, BackOvershootsByAboutATenthAndBounceStaysWithinRange) {
  float lowest = 1, highest = 0, bounceLow = 1, bounceHigh = 0;
  for (int i = 0; i <= 1000; ++i) {
    const float t = i / 1000.0f;
    lowest = std::min(lowest, ease(EaseCurve::BackIn, t));
    highest = std::max(highest, ease(EaseCurve::BackOut, t));
    bounceLow = std::min(bounceLow, ease(EaseCurve::BounceOut, t));
    bounceHigh = std::max(bounceHigh, ease(EaseCurve::BounceOut, t));
  }
  EXPECT_NEAR(lowest, -0.1f, 0.001f);
  EXPECT_NEAR(highest, 1.1f, 0.001f);
  EXPECT_GE(bounceLow, 0);
  EXPECT_LE(bounceHigh, 1.0f + 1e-6f);
}

TEST(EasingCurves, BadParametersFallBackToUsableOnes) {
  // An unusable rate acts as 1, which makes the curve linear: 0.4 stays 0.4.
  for (float bad : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()})
    EXPECT_FLOAT_EQ(ease(EaseCurve::RateIn, 0.4f, bad), 0.4f);
  // An unusable period acts as 0.3.
  for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
    EXPECT_FLOAT_EQ(ease(EaseCurve::ElasticOut, 0.4f, bad), ease(EaseCurve::ElasticOut, 0.4f, 0.3f));
  EXPECT_EQ(ease(EaseCurve::SineIn, std::numeric_limits<float>::quiet_NaN()), 0);
}

using EasedAction = ActionClock;

TEST_F(EasedAction, FollowsItsCurveAndEndsWhereThePlainActionEnds) {
  run(EaseIn::create(MoveBy::create(1, {100, 0}), 2));
  // Half of the second at rate 2 gives 0.5^2 = 0.25 of the way, so x is 25.
  frames(30);
  EXPECT_NEAR(node->getPositionX(), 25, 1e-3);
  frames(30);
  EXPECT_EQ(node->getPositionX(), 100);
  EXPECT_EQ(running(), 0u);
}

TEST_F(EasedAction, OvershootsWithBackOutAndKeepsOpacityInRangeWithBackIn) {
  float furthest = 0;
  run(EaseBackOut::create(MoveTo::create(1, {100, 0})));
  node->setOpacity(250);
  run(EaseBackIn::create(FadeOut::create(1)));
  for (int i = 0; i < 60; ++i) {
    frames(1);
    furthest = std::max(furthest, node->getPositionX());
    // Back-in first pulls below 0, which asks for about 275: 255, not a wrapped-around 19.
    EXPECT_GE(node->getOpacity(), i < 30 ? 150 : 0) << "frame " << frame;
  }
  EXPECT_GT(furthest, 105);
  EXPECT_EQ(node->getPositionX(), 100);
  EXPECT_EQ(node->getOpacity(), 0);
}

// With period 0.3 the elastic curve first reaches 1 at t = 0.075, overshoots, and falls back to
// about 0.875 near t = 0.3. The sequence is therefore driven past its end and back into its second
// move several times, yet no call-back may fire again.
TEST_F(EasedAction, AnEasedSequenceRunsItsPartsForwardsAndEachCallBackOnce) {
  int calls = 0;
  run(EaseElasticOut::create(
      Sequence::create(MoveBy::create(0.5f, {10, 0}), CallFunc::create([&] { ++calls; }), MoveBy::create(0.5f, {0, 10}),
                       CallFunc::create([&] { ++calls; })),
      0.3f));
  frames(60);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(node->getPosition(), Vec2(10, 10));
  EXPECT_EQ(running(), 0u);
}

TEST_F(EasedAction, EasingARepeatForeverLeavesItUntouched) {
  run(EaseIn::create(RepeatForever::create(MoveBy::create(1, {10, 0})), 2));
  // 1.5 s at a steady 10 points a second is 15. Easing each pass at rate 2 would give 10 + 10 *
  // 0.25 = 12.5 instead.
  frames(90);
  EXPECT_NEAR(node->getPositionX(), 15, 1e-3);
  EXPECT_EQ(running(), 1u);
}

TEST_F(EasedAction, AnEaseOfNothingIsEmpty) {
  EXPECT_FALSE(EaseIn::create(nullptr, 2));
  EXPECT_FALSE(EaseBackOut::create(nullptr));
  EXPECT_FALSE(EaseElasticInOut::create(nullptr));
}

}  // namespace
}  // namespace stage::testing
