/*
 * Checks when timers fire and in what order, counted in frames of 1/60 s so that the expected
 * values are whole numbers. Tests schedule callbacks on a node of a running scene, move time on
 * with frames(), seconds() or one long mainLoop() step, and compare the recorded frames. The later
 * tests change the set of timers while it is in use: callbacks that reschedule, unschedule or
 * destroy their own target, and targets that leave and return.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine_fixture.h"
#include "stage/scheduler.h"

namespace stage {
namespace {

using testing::EngineTest;

class SchedulerTest : public EngineTest {
 protected:
  // Frame numbers (1/60 s) at which a timer fired.
  std::vector<int> fires;
  Node* node = nullptr;
  void SetUp() override {
    // The base class sets up the engine first; the scene is built on it.
    EngineTest::SetUp();
    node = runLayerScene();
  }
  ScheduleCallback record() {
    return [this](float) { fires.push_back(frameCount()); };
  }
};

// Frames (1/60 s) at which a timer fires: a timer with repeat N fires N + 1
// times, the first after its delay (or after one interval without one).
struct FireCase {
  const char* name;
  float interval;
  unsigned repeats;  // kRepeatForever: until unscheduled
  float delay;
  bool once;
  // Long enough to show that no extra firing follows the expected ones.
  double run;  // seconds
  std::vector<int> frames;
};
// A marker for this table only: the test then calls the overload without a repeat count and does
// not pass this value on.
constexpr unsigned kRepeatForever = ~0u;

// Seconds times 60 give the frames: a delay of 0.1 s is frame 6 and each 0.4 s adds 24, hence 6,
// 30, 54, 78. For 0.6 s the step is 36, and 1.9 s (frame 114) ends before a fourth firing at 144.
const FireCase kFireCases[] = {
    // Every 0.4 s, 3 repeats, the first after 0.1 s: 0.1, 0.5, 0.9, 1.3 s.
    {"IntervalWithFirstDelay", 0.4f, 3, 0.1f, false, 3, {6, 30, 54, 78}},
    {"IntervalWithoutDelay", 0.6f, kRepeatForever, 0, false, 1.9, {36, 72, 108}},
    {"OnceAfterItsDelay", 0, 0, 1.0f, true, 5, {60}},
};

class SchedulerFires : public SchedulerTest, public ::testing::WithParamInterface<FireCase> {};

TEST_P(SchedulerFires, AtExactFrames) {
  const FireCase& c = GetParam();
  if (c.once) {
    node->scheduleOnce(record(), "timer", c.delay);
  } else if (c.repeats == kRepeatForever) {
    node->schedule(record(), "timer", c.interval);
  } else {
    node->schedule(record(), "timer", c.interval, c.repeats, c.delay);
  }
  seconds(c.run);
  EXPECT_EQ(fires, c.frames);
  if (c.once || c.repeats != kRepeatForever) {
    // A timer that has used up its repeats is removed without a call to unschedule.
    EXPECT_FALSE(node->isScheduled("timer"));
  }
}

INSTANTIATE_TEST_SUITE_P(Timers, SchedulerFires, ::testing::ValuesIn(kFireCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, ALongFrameFiresTheTimerAsOftenAsItsIntervalPassed) {
  int count = 0;
  node->schedule([&](float) { ++count; }, "t", 0.4f, 100, 0.1f);
  director()->mainLoop(2.0);  // 0.1, 0.5, 0.9, 1.3, 1.7
  // The next firing would be due at 2.1 s, just past this frame.
  EXPECT_EQ(count, 5);
  director()->mainLoop(100.0);
  // 100 s would hold 250 more intervals, but 100 repeats stop the timer at 101 firings in all.
  EXPECT_EQ(count, 101);
}

TEST_F(SchedulerTest, AnEveryFrameTimerFiresOncePerFrameEvenInALongFrame) {
  int count = 0;
  node->schedule([&](float) { ++count; }, "t", 0);
  director()->mainLoop(5.0);
  frames(2);
  // One for the long frame and two for the short ones: with interval 0 there is nothing to catch
  // up on.
  EXPECT_EQ(count, 3);
}

TEST_F(SchedulerTest, ACallbackCanUnscheduleAndRescheduleItself) {
  // Like a pulse that schedules itself again after 1 s.
  std::function<void(float)> pulse = [&](float) {
    fires.push_back(frameCount());
    // Uses its own key again while that timer is firing. The frames are 0.2 * 60 = 12, then 60
    // more each time.
    if (fires.size() < 3) node->scheduleOnce(pulse, "pulse", 1.0f);
  };
  node->scheduleOnce(pulse, "pulse", 0.2f);
  seconds(5);
  EXPECT_EQ(fires, (std::vector<int>{12, 72, 132}));

  fires.clear();
  // Without the unschedule this timer would go on firing every 0.1 s for the whole second.
  node->schedule([&](float) { fires.push_back(frameCount()); node->unschedule("self"); }, "self", 0.1f);
  seconds(1);
  EXPECT_EQ(fires.size(), 1u);
}

TEST_F(SchedulerTest, SchedulingTheSameKeyAgainReplacesTheTimer) {
  node->scheduleOnce(record(), "enable", 1.0f);
  seconds(0.5);
  node->scheduleOnce(record(), "enable", 1.0f);
  seconds(3);
  // The second call comes at frame 30 and starts a full second again: 30 + 60 = 90. The first
  // timer would have fired at 60.
  EXPECT_EQ(fires, (std::vector<int>{90}));
}

TEST_F(SchedulerTest, MemberFunctionTimersAreKeyedByTheFunction) {
  struct Screen : Layer {
    int a = 0, b = 0;
    void A(float) { ++a; }
    void B(float) { ++b; }
  };
  auto screen = makeRef<Screen>();
  node->addChild(screen);
  // Both timers have the same interval, so the function is all that tells them apart.
  screen->schedule(&Screen::A, 0.5f);
  screen->schedule(&Screen::B, 0.5f);
  EXPECT_TRUE(screen->isScheduled(&Screen::A));
  screen->unschedule(&Screen::A);
  EXPECT_FALSE(screen->isScheduled(&Screen::A));
  seconds(1);
  EXPECT_EQ(screen->a, 0);
  EXPECT_EQ(screen->b, 2);
}

TEST_F(SchedulerTest, APausedTargetsTimeStandsStill) {
  node->scheduleOnce(record(), "later", 1.0f);
  seconds(0.5);
  node->pause();
  seconds(10);
  EXPECT_TRUE(fires.empty());
  node->resume();
  seconds(0.5);
  // 30 frames before the pause, 600 during it and the remaining 30 after it.
  EXPECT_EQ(fires, (std::vector<int>{660}));
}

TEST_F(SchedulerTest, ATimerMadeDuringAnUpdateStartsCountingNextFrame) {
  node->scheduleOnce([&](float) { node->scheduleOnce(record(), "inner", 0.5f); }, "outer", 0.5f);
  seconds(2);
  // The outer timer fires at frame 30, and the inner one counts its own 30 frames from there.
  EXPECT_EQ(fires, (std::vector<int>{60}));
}

TEST_F(SchedulerTest, TimersOfATargetFireInTheOrderTheyWereMade) {
  std::string order;
  node->scheduleOnce([&](float) { order += 'a'; }, "a", 1.0f);
  node->scheduleOnce([&](float) { order += 'b'; }, "b", 1.0f);
  auto other = Node::create();
  node->addChild(other);
  other->scheduleOnce([&](float) { order += 'c'; }, "c", 1.0f);
  seconds(1);
  EXPECT_EQ(order, "abc");
}

// Enough targets come and go that the order list is swept of the gone ones
// several times; a target that schedules again goes to the end of the order
// and fires once, however often it left before.
TEST_F(SchedulerTest, TargetsThatLeaveAndComeBackFireOnceInTheirNewOrder) {
  std::vector<RefPtr<Node>> targets;
  for (int i = 0; i < 40; ++i) {
    targets.push_back(Node::create());
    node->addChild(targets.back());
  }
  std::string order;
  const auto mark = [&order](char c) { return [&order, c](float) { order += c; }; };
  for (int round = 0; round < 3; ++round) {
    // The 5 s delay is never reached, as no frame runs between scheduling and unscheduling.
    for (int i = 0; i < 40; ++i) targets[i]->scheduleOnce([](float) {}, "x", 5.0f);
    for (int i = 0; i < 40; ++i) targets[i]->unscheduleAllCallbacks();
  }
  targets[7]->scheduleOnce(mark('b'), "late", 1.0f);
  targets[30]->scheduleOnce(mark('a'), "early", 1.0f);
  targets[7]->unscheduleAllCallbacks();
  // Target 7 left after target 30 had scheduled, so it now comes behind it: 'a' fires before 'c',
  // and the dropped 'b' not at all.
  targets[7]->scheduleOnce(mark('c'), "again", 1.0f);
  seconds(2);
  EXPECT_EQ(order, "ac");
}

TEST_F(SchedulerTest, ACallbackMayDestroyItsOwnTarget) {
  auto doomed = Node::create();
  node->addChild(doomed);
  Node* raw = doomed.get();
  // Leaves the parent as the only owner, so removeFromParent() destroys the node inside its own
  // callback.
  doomed = nullptr;
  raw->scheduleOnce([raw](float) { raw->removeFromParent(); }, "die", 0.1f);
  // Due at the same time as "die", so the target disappears while another of its timers is waiting
  // to fire.
  raw->schedule([&](float) { fires.push_back(0); }, "other", 0.1f);
  seconds(1);
  EXPECT_EQ(node->getChildrenCount(), 0u);
}

TEST_F(SchedulerTest, PerFrameUpdateRunsEveryFrameWithTheFrameTime) {
  struct Ticker : Node {
    int calls = 0;
    float last = 0;
    void update(float dt) override { ++calls; last = dt; }
  };
  auto t = makeRef<Ticker>();
  node->addChild(t);
  t->scheduleUpdate();
  frames(3);
  EXPECT_EQ(t->calls, 3);
  EXPECT_FLOAT_EQ(t->last, 1.0f / 60);
  t->unscheduleUpdate();
  frames(3);
  EXPECT_EQ(t->calls, 3);
}

}  // namespace
}  // namespace stage
