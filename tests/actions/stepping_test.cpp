// The action manager takes the usual frame of a running action apart (its
// clocks first, the update later): every value it leaves must be the one that
// stepping the same action by hand, step() after step(), leaves, to the bit.
#include <functional>
#include <string>
#include <vector>

#include "action_clock.h"

namespace stage::testing {
namespace {

struct SteppingCase {
  const char* name;
  std::function<RefPtr<ActionInterval>()> make;
  std::vector<double> frames;
};
void PrintTo(const SteppingCase& c, std::ostream* os) { *os << c.name; }

// `n` frames of `dt` seconds.
std::vector<double> repeated(int n, double dt) { return std::vector<double>(n, dt); }
std::vector<double> joined(std::initializer_list<std::vector<double>> parts) {
  std::vector<double> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The clocks of an action and of every action inside it, outermost first.
void collectClocks(const Action* action, std::vector<double>& clocks) {
  const auto* interval = dynamic_cast<const ActionInterval*>(action);
  if (!interval) return;
  clocks.push_back(interval->getElapsed());
  if (const auto* forever = dynamic_cast<const RepeatForever*>(action)) {
    collectClocks(forever->getInnerAction(), clocks);
  } else if (const auto* ease = dynamic_cast<const ActionEase*>(action)) {
    collectClocks(ease->getInnerAction(), clocks);
  } else if (const auto* sequence = dynamic_cast<const Sequence*>(action)) {
    for (size_t i = 0; i < sequence->getActionCount(); ++i) collectClocks(sequence->getAction(i), clocks);
  }
}
std::vector<double> clocks(const Action* action) {
  std::vector<double> all;
  collectClocks(action, all);
  return all;
}

class ManagedStepping : public ActionClock, public ::testing::WithParamInterface<SteppingCase> {};

TEST_P(ManagedStepping, LeavesWhatSteppingByHandLeavesEveryFrame) {
  const SteppingCase& c = GetParam();
  RefPtr<ActionInterval> managed = c.make(), byHand = c.make();
  RefPtr<Node> twin = Node::create();
  node->setPosition(3, 4);
  twin->setPosition(3, 4);
  run(managed);
  byHand->startWithTarget(twin.get());
  bool handDone = false;
  for (size_t f = 0; f < c.frames.size(); ++f) {
    SCOPED_TRACE("frame " + std::to_string(f + 1));
    frames(1, c.frames[f]);
    if (!handDone) {
      byHand->step(c.frames[f]);
      if (byHand->isDone()) {
        byHand->stop();
        handDone = true;
      }
    }
    // Exact equality: the same arithmetic in the same order gives the same bits.
    ASSERT_EQ(node->getPositionX(), twin->getPositionX());
    ASSERT_EQ(node->getPositionY(), twin->getPositionY());
    ASSERT_EQ(node->getScaleX(), twin->getScaleX());
    ASSERT_EQ(node->getScaleY(), twin->getScaleY());
    ASSERT_EQ(node->getRotation(), twin->getRotation());
    ASSERT_EQ(node->getOpacity(), twin->getOpacity());
    ASSERT_EQ(clocks(managed.get()), clocks(byHand.get()));
    ASSERT_EQ(running() == 0, handDone);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, ManagedStepping,
    ::testing::Values(
        // Frames wholly inside the move, then the one that ends exactly on its end.
        SteppingCase{"InsideAndEndingOnTheBoundary", [] { return MoveBy::create(1, {10, 5}); },
                     repeated(62, kFrame)},
        // Parts handing over on exact frames, and frames crossing one and several
        // boundaries (0.7 s crosses three), frames of nothing and broken frames.
        SteppingCase{"ARepeatedSequenceCrossingBoundaries",
                     [] {
                       return RepeatForever::create(Sequence::create(MoveBy::create(0.5f, {10, 0}),
                                                                     ScaleTo::create(0.25f, 1.5f),
                                                                     RotateBy::create(0.3f, 90)));
                     },
                     joined({repeated(70, kFrame), {0.1, 0.7, 0, -0.5, 0.05}, repeated(20, 1.0 / 30), {3.1},
                             repeated(40, kFrame)})},
        SteppingCase{"ASequenceEndingOnAFrame",
                     [] {
                       return Sequence::create(MoveTo::create(0.2f, {50, 60}), DelayTime::create(0.1f),
                                               RotateTo::create(0.3f, 45), JumpBy::create(0.25f, {5, 0}, 8, 2));
                     },
                     repeated(60, 0.05)},
        // Eased parts are planned too; an eased sequence and a fade are not.
        SteppingCase{"EasedParts",
                     [] {
                       return Sequence::create(EaseInOut::create(MoveBy::create(0.5f, {20, 0}), 2.0f),
                                               EaseBackOut::create(ScaleBy::create(0.4f, 2)),
                                               EaseSineIn::create(Sequence::create(RotateBy::create(0.2f, 30),
                                                                                   MoveBy::create(0.2f, {0, 9}))),
                                               FadeTo::create(0.3f, 40), MoveBy::create(0.3f, {1, 1}));
                     },
                     joined({repeated(50, kFrame), {0.45}, repeated(60, kFrame)})},
        // Nested deeper than the manager looks through: stepped the general way.
        SteppingCase{"NestedDeeply",
                     [] {
                       return RepeatForever::create(Sequence::create(
                           Sequence::create(Sequence::create(MoveBy::create(0.3f, {4, 0}), RotateBy::create(0.2f, 10)),
                                            ScaleTo::create(0.2f, 0.5f)),
                           MoveBy::create(0.25f, {0, 3})));
                     },
                     joined({repeated(90, kFrame), {1.3}, repeated(30, kFrame)})}),
    [](const auto& info) { return std::string(info.param.name); });

using ManagedOrder = ActionClock;

// The updates put off are made before any other code runs: a call-back sees
// the nodes stepped before it in the frame already moved, and one stepped
// after it not yet, with more nodes before it than the manager keeps waiting.
TEST_F(ManagedOrder, ACallBackSeesTheMovesMadeBeforeItInTheFrame) {
  std::vector<RefPtr<Node>> movers;
  for (int i = 0; i < 100; ++i) {
    movers.push_back(Node::create());
    run(RepeatForever::create(MoveBy::create(1, {60, 0})), movers.back().get());
  }
  RefPtr<Node> after = Node::create();
  std::vector<float> before, later;
  run(RepeatForever::create(Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] {
        before.push_back(movers.back()->getPositionX());
        later.push_back(after->getPositionX());
      }))));
  run(RepeatForever::create(MoveBy::create(1, {60, 0})), after.get());
  frames(9);
  // Call-backs in frames 3, 6 and 9: the mover before has moved one point a frame.
  ASSERT_EQ(before.size(), 3u);
  EXPECT_NEAR(before[0], 3, 1e-4);
  EXPECT_NEAR(before[2], 9, 1e-4);
  EXPECT_NEAR(later[0], 2, 1e-4);
  EXPECT_NEAR(later[2], 8, 1e-4);
}

}  // namespace
}  // namespace stage::testing
