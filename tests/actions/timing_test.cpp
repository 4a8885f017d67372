// Exact timing of composed actions on the fixed frame step.
#include <climits>
#include <string>
#include <vector>

#include "action_clock.h"

namespace stage::testing {
namespace {

using SequenceTiming = ActionClock;
using SpawnTiming = ActionClock;
using RepeatTiming = ActionClock;

// The frames add up to 90: 60 for the delay, then 1, 28 and 1 for the 30 frames of the move. Each
// block stops just beside a boundary, so an end that comes one frame early or late fails.
TEST_F(SequenceTiming, ADelayAMoveAndACallBackFireTheCallBackAtOneAndAHalfSeconds) {
  int firedAt = 0;
  run(Sequence::create(DelayTime::create(1), MoveBy::create(0.5f, {30, 0}),
                       CallFunc::create([&] { firedAt = frame; })));
  frames(60);
  EXPECT_NEAR(node->getPositionX(), 0, 1e-4);  // the delay has just run out
  frames(1);
  EXPECT_NEAR(node->getPositionX(), 1, 1e-4);  // one frame of the move: 30 * (1/60) / 0.5
  frames(28);
  EXPECT_EQ(firedAt, 0);
  EXPECT_EQ(running(), 1u);
  frames(1);
  // The call-back takes no time, so it runs in the same frame that ends the move, not in frame 91.
  EXPECT_EQ(firedAt, 90);
  EXPECT_EQ(node->getPositionX(), 30);
  EXPECT_EQ(running(), 0u);  // removed in the frame it ended
}

// The parts last 2.9 s together, so a single frame of 10 s has to finish all of them in one step.
TEST_F(SequenceTiming, OneLongFrameRunsEveryPartToItsEndInOrderAndEachCallBackOnce) {
  std::vector<std::string> seen;
  auto note = [&](std::string what) {
    // The text is captured by value because the call-back runs after note() has returned; only the
    // list is shared by reference.
    return CallFuncN::create([&seen, what](Node* n) {
      // The casts cut off the fraction, so a move left at 9.999 would be noted as 9: each part
      // must be put exactly on its end before the call-back after it runs.
      seen.push_back(what + " at " + std::to_string(static_cast<int>(n->getPositionX())) + "," +
                     std::to_string(static_cast<int>(n->getPositionY())));
    });
  };
  run(Sequence::create(MoveBy::create(1, {10, 0}), note("a"), MoveBy::create(0.5f, {0, 10}), note("b"),
                       Spawn::create(FadeOut::create(1), note("spawn")),
                       Sequence::create(DelayTime::create(0.2f), note("inner")),
                       Repeat::create(Sequence::create(MoveBy::create(0.1f, {1, 0}), note("cycle")), 2),
                       note("end")));
  frames(1, 10.0);
  EXPECT_EQ(seen, (std::vector<std::string>{"a at 10,0", "b at 10,10", "spawn at 10,10", "inner at 10,10",
                                            "cycle at 11,10", "cycle at 12,10", "end at 12,10"}));
  EXPECT_EQ(node->getOpacity(), 0);
  EXPECT_EQ(running(), 0u);
}

TEST_F(SequenceTiming, ASequenceOfInstantsRunsWholeAsItIsRun) {
  int calls = 0;
  run(Sequence::create(Place::create({5, 6}), Hide::create(), DelayTime::create(0),
                       CallFunc::create([&] { ++calls; }), Repeat::create(CallFunc::create([&] { ++calls; }), 3)));
  EXPECT_EQ(node->getPosition(), Vec2(5, 6));
  EXPECT_FALSE(node->isVisible());
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(running(), 0u);
}

// A delay of 0 belongs to the frame it is run in: what follows it happens at
// once, whether it is run between frames (a touch) or by an action's call-back
// inside a frame, and what comes after keeps its time from that moment.
TEST_F(SequenceTiming, AZeroDelayRunsWhatFollowsItInTheFrameItIsRunIn) {
  std::vector<int> fired;
  auto burst = [&] {
    return Sequence::create(DelayTime::create(0), CallFunc::create([&] { fired.push_back(frame); }),
                            MoveBy::create(0.5f, {30, 0}), CallFunc::create([&] { fired.push_back(-frame); }));
  };
  frames(3);
  run(burst());  // between frames 3 and 4, as a touch would
  EXPECT_EQ(fired, (std::vector<int>{3}));
  frames(30);
  EXPECT_EQ(fired, (std::vector<int>{3, -33}));
  EXPECT_EQ(node->getPositionX(), 30);

  // Inside frame 40, from another target's call-back.
  fired.clear();
  auto other = Node::create();
  run(Sequence::create(DelayTime::create(static_cast<float>(7 * kFrame)), CallFunc::create([&] { run(burst()); })),
      other.get());
  frames(7);
  EXPECT_EQ(fired, (std::vector<int>{40}));
  frames(30);
  EXPECT_EQ(fired, (std::vector<int>{40, -70}));

  // A paused target's and a held manager's wait for their first frame.
  fired.clear();
  manager.addAction(burst(), other.get(), true);
  EXPECT_TRUE(fired.empty());
  manager.setHeld(true);
  run(burst());
  EXPECT_TRUE(fired.empty());
  manager.setHeld(false);
  frames(1);
  EXPECT_EQ(fired, (std::vector<int>{71}));
}

// Both typed empty pointers and a bare nullptr are dropped when the action is built, so they add
// neither to the count nor to the duration.
TEST_F(SequenceTiming, EmptyPartsAreSkippedAndAnEmptySequenceEndsAtOnce) {
  auto sequence = Sequence::create(RefPtr<MoveBy>(), MoveBy::create(0.5f, {10, 0}), RefPtr<CallFunc>(), nullptr);
  EXPECT_EQ(sequence->getActionCount(), 1u);
  EXPECT_EQ(Spawn::create(nullptr, FadeIn::create(1))->getActionCount(), 1u);
  EXPECT_FLOAT_EQ(sequence->getDuration(), 0.5f);
  run(Sequence::create());
  frames(1);
  EXPECT_EQ(running(), 0u);
}

TEST_F(SequenceTiming, ASequenceEndingInARepeatForeverRunsItsTailForEver) {
  run(Sequence::create(MoveTo::create(1, {100, 0}),
                       RepeatForever::create(Sequence::create(DelayTime::create(1), MoveBy::create(1, {0, 10})))));
  frames(60);
  EXPECT_EQ(node->getPosition(), Vec2(100, 0));
  // 1200 frames are 20 s, or ten cycles of one second's wait and one second's move by 10.
  frames(60 * 20);
  EXPECT_NEAR(node->getPositionY(), 100, 1e-3);  // ten cycles of two seconds
  EXPECT_EQ(running(), 1u);
}

TEST_F(SpawnTiming, ASpawnEndsWithItsLongestAction) {
  int calls = 0;
  run(Spawn::create(MoveBy::create(0.5f, {10, 0}), FadeOut::create(1), CallFunc::create([&] { ++calls; })));
  frames(1);
  EXPECT_EQ(calls, 1);
  frames(29);
  EXPECT_EQ(node->getPositionX(), 10);
  // This stops at frame 59, one short of the fade's end, when the move has been over for 29
  // frames.
  frames(29);
  EXPECT_EQ(running(), 1u);
  EXPECT_GT(node->getOpacity(), 0);
  frames(1);
  EXPECT_EQ(node->getOpacity(), 0);
  EXPECT_EQ(running(), 0u);
  EXPECT_EQ(calls, 1);
}

// Both moves add their share to the same node, 10 + 10 = 20, so neither may overwrite the position
// the other has reached.
TEST_F(SpawnTiming, TheSameActionTwiceInASpawnRunsAsTwoCopies) {
  auto move = MoveBy::create(1, {10, 0});
  run(Spawn::create(move, move));
  frames(60);
  EXPECT_EQ(node->getPosition(), Vec2(20, 0));
}

// Each case: a cycle of `cycle` seconds ending in a call-back, stepped by frames
// of `dt`; the frames in which the call-backs fire show whether the time past
// a cycle's end is carried into the next one.
struct CarryCase {
  const char* name;
  bool forever;
  double dt;
  float cycle;
  int framesToRun;
  // Frames are counted from 1, and the whole list is compared, so a missing or surplus call-back
  // fails as well as a late one.
  std::vector<int> expectedFrames;
};

class RepeatCarry : public ActionClock, public ::testing::WithParamInterface<CarryCase> {};

TEST_P(RepeatCarry, CarriesTheOvershootOfAFrameIntoTheNextCycle) {
  const CarryCase& c = GetParam();
  std::vector<int> fired;
  auto cycle = Sequence::create(DelayTime::create(c.cycle), CallFunc::create([&] { fired.push_back(frame); }));
  if (c.forever)
    run(RepeatForever::create(cycle));
  else
    run(Repeat::create(cycle, 3));
  // In the first case a fourth cycle would end at 2.0 s and fire in frame 7, so running 8 frames
  // also shows that the repeat stops after three.
  frames(c.framesToRun, c.dt);
  EXPECT_EQ(fired, c.expectedFrames);
}

// In the first case frame 2 reaches 0.6 s and carries 0.1 s over, frame 4 reaches 1.2 s and
// carries 0.2 s, and frame 5 lands on 1.5 s.
INSTANTIATE_TEST_SUITE_P(
    Cycles, RepeatCarry,
    ::testing::Values(
        // Ends at 0.5, 1.0 and 1.5 s; restarting each cycle at a frame would give 2, 4, 6.
        CarryCase{"RepeatThreeTimes", false, 0.3, 0.5f, 8, {2, 4, 5}},
        // Ends at 0.25, 0.5, 0.75, 1.0 s; without the carry 3, 6, 9.
        CarryCase{"RepeatForever", true, 0.1, 0.25f, 10, {3, 5, 8, 10}},
        // At 60 frames a second a cycle of 0.4 s ends every 24 frames exactly.
        CarryCase{"FixedFrames", false, kFrame, 0.4f, 80, {24, 48, 72}}),
    [](const auto& info) { return std::string(info.param.name); });

// 2.5 s make two whole cycles and half of a third: 10 + 10 + 5. The next second takes the counted
// repeat past its 3 s, where it stops at 30 and drops the half second left over.
TEST_F(RepeatTiming, ALongFrameCarriesIntoThePositionOfTheNextCycle) {
  auto other = Node::create();
  run(RepeatForever::create(MoveBy::create(1, {10, 0})));
  run(Repeat::create(MoveBy::create(1, {10, 0}), 3), other.get());
  frames(1, 2.5);
  EXPECT_NEAR(node->getPositionX(), 25, 1e-4);
  EXPECT_NEAR(other->getPositionX(), 25, 1e-4);
  frames(1, 1.0);
  EXPECT_NEAR(other->getPositionX(), 30, 1e-4);
  EXPECT_EQ(running(other.get()), 0u);
  EXPECT_EQ(running(), 1u);
}

TEST_F(RepeatTiming, ACountWithAllBitsSetRunsPracticallyForEver) {
  auto pulse = Repeat::create(Sequence::create(ScaleTo::create(0.2f, 0.8f), ScaleTo::create(0.2f, 1)), UINT_MAX);
  // The wide tolerance leaves room for float rounding, since neighbouring floats near 1.7e9 lie
  // 128 apart.
  EXPECT_NEAR(pulse->getDuration(), 0.4 * 4294967295.0, 1e3);
  run(pulse);
  frames(60 * 10);
  // 600 frames are 10 s, and 10 / 0.4 is 25 cycles, the last one just completed with the scale
  // back at exactly 1.
  EXPECT_EQ(pulse->getCompletedCycles(), 25u);
  EXPECT_FALSE(pulse->isDone());
  EXPECT_EQ(node->getScale(), 1);
}

TEST_F(RepeatTiming, AZeroSecondPartOfACycleRunsAtTheEndOfTheCycle) {
  // A drop trickles down 15 points in 1 s and jumps back up in 0 s, for ever.
  auto drop = Repeat::create(Sequence::create(MoveBy::create(1, {0, -15}), MoveBy::create(0, {0, 15})), UINT_MAX);
  run(drop);
  frames(30);
  EXPECT_NEAR(node->getPositionY(), -7.5f, 1e-4);
  // The jump back shares the frame that ends the fall, so the drop is never left standing at -15.
  frames(30);
  EXPECT_NEAR(node->getPositionY(), 0, 1e-4);
  frames(60);
  EXPECT_NEAR(node->getPositionY(), 0, 1e-4);
  EXPECT_EQ(drop->getCompletedCycles(), 2u);
}

TEST_F(RepeatTiming, AHugeRepeatOfAnInstantRunsALimitedNumberOfCyclesPerFrame) {
  int calls = 0;
  auto forEver = Repeat::create(CallFunc::create([&] { ++calls; }), UINT_MAX);
  run(forEver);
  // The first cycles are due as it is run.
  EXPECT_EQ(calls, static_cast<int>(Repeat::kMaxCyclesPerStep));
  frames(1);
  EXPECT_EQ(calls, 2 * static_cast<int>(Repeat::kMaxCyclesPerStep));
  EXPECT_EQ(running(), 1u);

  // A repeat-forever of something that takes no time is held to the same limit.
  int ticks = 0;
  auto other = Node::create();
  run(RepeatForever::create(Sequence::create(DelayTime::create(0), CallFunc::create([&] { ++ticks; }))),
      other.get());
  EXPECT_EQ(ticks, static_cast<int>(Repeat::kMaxCyclesPerStep));
  frames(1);
  EXPECT_EQ(ticks, 2 * static_cast<int>(Repeat::kMaxCyclesPerStep));
}

TEST_F(RepeatTiming, ARepeatOfZeroTimesDoesNothingAndARepeatOfNothingIsEmpty) {
  int calls = 0;
  run(Repeat::create(CallFunc::create([&] { ++calls; }), 0));
  frames(1);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(running(), 0u);
  // With nothing to repeat, create() returns an empty pointer, so a caller has to test the result
  // before running it.
  EXPECT_FALSE(Repeat::create(nullptr, 3));
  EXPECT_FALSE(RepeatForever::create(nullptr));
}

}  // namespace
}  // namespace stage::testing
