// What the interval actions do to a node's properties, how actions on one node
// share a property, and reverse() and clone().
#include <cmath>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "action_clock.h"

namespace stage::testing {
namespace {

using MoveActions = ActionClock;
using RotateActions = ActionClock;
using JumpActions = ActionClock;
using AppearanceActions = ActionClock;
using ActionReverse = ActionClock;
using ActionClone = ActionClock;

// Each by-action has to add its own change to the node's current position. If either wrote
// positions computed from its own start, it would erase the other's movement. The second move ends
// at frame 30 and its 20 points must survive the first one's remaining steps.
TEST_F(MoveActions, TwoMoveBysOnOneNodeAddUp) {
  run(MoveBy::create(1, {10, 0}));
  run(MoveBy::create(0.5f, {0, 20}));
  frames(30);
  EXPECT_VEC2_NEAR(node->getPosition(), Vec2(5, 20), 1e-4);
  frames(30);
  EXPECT_VEC2_NEAR(node->getPosition(), Vec2(10, 20), 1e-4);
}

// The two nodes get the same pair of actions in opposite order, because actions on a node step in
// the order they were added. The move-to has no distance to cover in y, so it must leave y to the
// move-by: halfway that is (50, 25), and at the end (100, 50) rather than (100, 0).
TEST_F(MoveActions, AMoveByBesideAMoveToTakesEffectWhicheverRunsFirst) {
  auto other = Node::create();
  run(MoveTo::create(1, {100, 0}));
  run(MoveBy::create(1, {0, 50}));
  run(MoveBy::create(1, {0, 50}), other.get());
  run(MoveTo::create(1, {100, 0}), other.get());
  frames(30);
  EXPECT_VEC2_NEAR(node->getPosition(), Vec2(50, 25), 1e-3);
  EXPECT_VEC2_NEAR(other->getPosition(), Vec2(50, 25), 1e-3);
  frames(30);
  EXPECT_VEC2_NEAR(node->getPosition(), Vec2(100, 50), 1e-3);
  EXPECT_VEC2_NEAR(other->getPosition(), Vec2(100, 50), 1e-3);
}

TEST_F(MoveActions, AMoveToEndsExactlyOnItsPointAndKeepsAMoveMadeByGameCode) {
  node->setPosition(0.1f, 0.7f);
  // 0.3 s is 18 frames. The check is exact because adding up rounded float steps from (0.1, 0.7)
  // could miss the target by a last digit.
  run(MoveTo::create(0.3f, {0.3f, 1000.9f}));
  frames(18);
  EXPECT_EQ(node->getPosition(), Vec2(0.3f, 1000.9f));

  auto other = Node::create();
  run(MoveTo::create(1, {100, 0}), other.get());
  frames(30);
  // The move-to covers no distance in y, so a y set from outside is kept to the end. Landing
  // exactly on the given point therefore holds only while nothing else moves the node.
  other->setPositionY(40);  // dragged by a finger halfway
  frames(30);
  EXPECT_VEC2_NEAR(other->getPosition(), Vec2(100, 40), 1e-3);
}

// Angles in degrees. The halfway value is not wrapped into 0 to 360, so it shows which way the
// node turned.
struct RotateCase {
  float from, to, halfway;
};

// ActionClock already derives from ::testing::Test, so only the parameter interface is added.
// Deriving from TestWithParam as well would bring in a second Test base.
class RotateToCases : public ActionClock, public ::testing::WithParamInterface<RotateCase> {};

// From 350 to 10 the short way is +20, so halfway is 360, but the last step sets 10 and not 370.
// From 0 to 270 it is -90, passing -45 and ending on 270. An exact half turn goes the positive
// way: 0 to -180 passes 90. From 720 to 0 there is nothing to turn, so the node stays at 720 until
// the end sets 0.
TEST_P(RotateToCases, TurnsTheShortWayAndEndsOnTheGivenAngle) {
  const RotateCase& c = GetParam();
  node->setRotation(c.from);
  run(RotateTo::create(1, c.to));
  frames(30);
  EXPECT_NEAR(node->getRotation(), c.halfway, 1e-3);
  frames(30);
  EXPECT_EQ(node->getRotation(), c.to);
}

INSTANTIATE_TEST_SUITE_P(Angles, RotateToCases,
                         ::testing::Values(RotateCase{0, 90, 45}, RotateCase{0, 270, -45}, RotateCase{350, 10, 360},
                                           RotateCase{10, 350, 0}, RotateCase{0, -180, 90},
                                           RotateCase{0, -80, -40}, RotateCase{720, 0, 720}),
                         [](const auto& info) {
                           // "From350To10": names cannot hold a minus sign.
                           const auto angle = [](float a) {
                             // The cast drops fractions, so two cases whose angles differ only
                             // after the decimal point would get the same name, which gtest
                             // rejects.
                             return (a < 0 ? "Minus" : "") + std::to_string(static_cast<int>(a < 0 ? -a : a));
                           };
                           return "From" + angle(info.param.from) + "To" + angle(info.param.to);
                         });

// Unlike rotate-to, the angle is not shortened: 720 degrees means two full turns, half of them
// done after 1 s. The -90 turn is finished by then and its share stays.
TEST_F(RotateActions, RotateByTurnsAnyAmountAndAddsUpWithAnother) {
  run(RotateBy::create(2, 720));
  run(RotateBy::create(1, -90));
  frames(60);
  EXPECT_NEAR(node->getRotation(), 360 - 90, 1e-3);
  frames(60);
  EXPECT_NEAR(node->getRotation(), 720 - 90, 1e-3);
}

TEST_F(JumpActions, JumpByHopsToItsHeightAndLandsExactlyOnTheEnd) {
  node->setPosition(3, 4);
  // Two hops in 1 s take 0.5 s each, so the first peaks at 0.25 s: a quarter of the way in x, 3 +
  // 25 = 28, and the full height in y, 4 + 50 = 54.
  run(JumpBy::create(1, {100, 0}, 50, 2));
  frames(15);  // top of the first hop
  EXPECT_VEC2_NEAR(node->getPosition(), Vec2(28, 54), 1e-3);
  frames(15);  // between the hops
  EXPECT_VEC2_NEAR(node->getPosition(), Vec2(53, 4), 1e-3);
  frames(30);
  EXPECT_EQ(node->getPosition(), Vec2(103, 4));
}

TEST_F(JumpActions, AJumpOnTheSpotBouncesAndAJumpToLandsOnItsPoint) {
  // The bouncing arrow: jump-by (0, 0), height 10, one jump, 0.4 s.
  run(JumpBy::create(0.4f, {0, 0}, 10, 1));
  // 0.4 s is 24 frames, so the single hop peaks at frame 12.
  frames(12);
  EXPECT_NEAR(node->getPositionY(), 10, 1e-3);
  frames(12);
  EXPECT_EQ(node->getPosition(), Vec2(0, 0));

  auto other = Node::create();
  run(JumpTo::create(1, {40, -20}, 30, 3), other.get());
  frames(60);
  EXPECT_EQ(other->getPosition(), Vec2(40, -20));
  // No hops and negative hops are a plain move.
  run(JumpBy::create(1, {10, 10}, 30, -2));
  frames(30);
  // The node is back at (0, 0) from the first jump. Halfway it is at (5, 5) with nothing of the
  // height 30 added.
  EXPECT_VEC2_NEAR(node->getPosition(), Vec2(5, 5), 1e-3);
}

// Scale-by multiplies: y goes from 0.5 to 0.5 * 3 = 1.5 and is 1.0 halfway. Tint-by adds: red
// heads for 200 + 100 = 300 and green for 50 - 100 = -50, which must show as 255 and 0 and not
// wrap around in a byte.
TEST_F(AppearanceActions, ScaleFadeAndTintReachTheirValuesAndStayInRange) {
  node->setScale(1, 0.5f);
  node->setColor({200, 50, 7});
  run(ScaleBy::create(1, 2, 3));
  run(FadeTo::create(1, 55));
  run(TintBy::create(1, 100, -100, 0));
  frames(30);
  EXPECT_NEAR(node->getScaleX(), 1.5f, 1e-4);
  EXPECT_NEAR(node->getScaleY(), 1.0f, 1e-4);
  EXPECT_EQ(node->getOpacity(), 155);
  EXPECT_EQ(node->getColor(), (Color3B{250, 0, 7}));
  frames(30);
  EXPECT_EQ(node->getScaleX(), 2);
  EXPECT_EQ(node->getScaleY(), 1.5f);
  EXPECT_EQ(node->getOpacity(), 55);
  EXPECT_EQ(node->getColor(), (Color3B{255, 0, 7}));

  // The second round starts from what the first left behind. A negative scale is a valid target
  // and must be reached exactly.
  run(TintTo::create(0.5f, 10, 20, 30));
  run(ScaleTo::create(0.5f, -1.3f, 1.3f));
  run(FadeIn::create(0.5f));
  frames(30);
  EXPECT_EQ(node->getColor(), (Color3B{10, 20, 30}));
  EXPECT_EQ(node->getScaleX(), -1.3f);
  EXPECT_EQ(node->getOpacity(), 255);
}

// A duration of 0 leaves no time to divide by, so these actions must jump straight to their end
// values and be gone after one step.
TEST_F(AppearanceActions, ZeroSecondActionsAndInstantsTakeEffectInTheFirstStep) {
  node->setOpacity(250);
  run(FadeTo::create(0, 255));
  run(ScaleTo::create(0, 0.9f));
  run(Place::create({7, 8}));
  run(ToggleVisibility::create());
  frames(1);
  EXPECT_EQ(node->getOpacity(), 255);
  EXPECT_EQ(node->getScale(), 0.9f);
  EXPECT_EQ(node->getPosition(), Vec2(7, 8));
  EXPECT_FALSE(node->isVisible());
  EXPECT_EQ(running(), 0u);
  run(Show::create());
  frames(1);
  EXPECT_TRUE(node->isVisible());
}

// Node state that a by-action and its reverse together must leave unchanged.
struct NodeState {
  Vec2 position;
  float rotation, scaleX, scaleY;
  Color3B color;
  uint8_t opacity;
};

NodeState stateOf(const Node& n) {
  return {n.getPosition(), n.getRotation(), n.getScaleX(), n.getScaleY(), n.getColor(), n.getOpacity()};
}

// Floats are compared with a tolerance, colour and opacity exactly. The reverse test uses this
// only to show that the action did something; the final comparison goes field by field so that a
// failure names the property.
bool sameState(const NodeState& a, const NodeState& b) {
  return a.position.equals(b.position, 1e-3f) && std::fabs(a.rotation - b.rotation) < 1e-3f &&
         std::fabs(a.scaleX - b.scaleX) < 1e-5f && std::fabs(a.scaleY - b.scaleY) < 1e-5f && a.color == b.color &&
         a.opacity == b.opacity;
}

// Holds a factory rather than an action, so each test builds a fresh one when it runs and no
// action is created while the suite is being registered.
struct ReverseCase {
  const char* name;
  std::function<RefPtr<FiniteTimeAction>()> make;
};

class ReverseCases : public ActionClock, public ::testing::WithParamInterface<ReverseCase> {};

TEST_P(ReverseCases, RunningAnActionAndThenItsReverseComesBackToTheStart) {
  node->setPosition(10, 20);
  node->setRotation(15);
  node->setScale(1.5f, 0.5f);
  // The colour leaves room for the tint case: +50, -60 and +70 give 150, 50 and 190. A channel
  // that hit 0 or 255 on the way would lose part of its change, and the reverse could not bring it
  // back.
  node->setColor({100, 110, 120});
  const NodeState before = stateOf(*node);
  RefPtr<FiniteTimeAction> action = GetParam().make();
  // The reverse is made before the action has run, so it cannot rely on a start state recorded
  // from the node.
  RefPtr<Action> back = action->reverse();
  ASSERT_TRUE(back);
  run(action);
  // Every case in the list lasts 1 s, or 60 frames, so 121 frames are more than enough to finish
  // it. A new case longer than 2 s would need more.
  frames(121);
  // Without this check, an action and a reverse that both did nothing would pass.
  EXPECT_FALSE(sameState(stateOf(*node), before)) << "the action itself changed nothing";
  run(back);
  frames(121);
  const NodeState after = stateOf(*node);
  EXPECT_VEC2_NEAR(after.position, before.position, 1e-3);
  EXPECT_NEAR(after.rotation, before.rotation, 1e-3);
  EXPECT_NEAR(after.scaleX, before.scaleX, 1e-5);
  EXPECT_NEAR(after.scaleY, before.scaleY, 1e-5);
  EXPECT_EQ(after.color, before.color);
  EXPECT_EQ(after.opacity, before.opacity);
}

INSTANTIATE_TEST_SUITE_P(
    ByActions, ReverseCases,
    ::testing::Values(
        ReverseCase{"MoveBy", [] { return MoveBy::create(1, {30, -40}); }},
        ReverseCase{"JumpBy", [] { return JumpBy::create(1, {30, 5}, 20, 3); }},
        ReverseCase{"RotateBy", [] { return RotateBy::create(1, 400); }},
        ReverseCase{"ScaleBy", [] { return ScaleBy::create(1, 2, 4); }},
        ReverseCase{"TintBy", [] { return TintBy::create(1, 50, -60, 70); }},
        ReverseCase{"Sequence", [] { return Sequence::create(MoveBy::create(0.5f, {5, 0}), RotateBy::create(0.5f, 90)); }},
        ReverseCase{"Spawn", [] { return Spawn::create(MoveBy::create(1, {5, 0}), ScaleBy::create(0.5f, 2)); }},
        ReverseCase{"Repeat", [] { return Repeat::create(MoveBy::create(0.25f, {3, 3}), 4); }},
        ReverseCase{"Eased", [] { return EaseBackOut::create(MoveBy::create(1, {0, 100})); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionReverse, PlaysTheActionBackwardsInTime) {
  // Forwards the spawn moves right in 1 s and up in its first 0.5 s, so backwards
  // it moves down only in its last 0.5 s.
  auto spawn = Spawn::create(MoveBy::create(1, {10, 0}), MoveBy::create(0.5f, {0, 10}));
  // Negating each move without shifting it in time would give (-5, -10) at 0.5 s. The shorter move
  // has to wait until the second half.
  run(spawn->reverse());
  frames(30);
  EXPECT_VEC2_NEAR(node->getPosition(), Vec2(-5, 0), 1e-4);
  frames(30);
  EXPECT_VEC2_NEAR(node->getPosition(), Vec2(-10, -10), 1e-4);

  // x = 100 t^2 forwards; backwards from 100 it must pass 100 (1 - s)^2.
  auto other = Node::create();
  // The node starts where the forward move would have ended. At s = 0.25 it must be at 100 *
  // 0.75^2 = 56.25; keeping the ease-in curve for the way back would give 93.75.
  other->setPositionX(100);
  run(EaseIn::create(MoveBy::create(1, {100, 0}), 2)->reverse(), other.get());
  frames(15);
  EXPECT_NEAR(other->getPositionX(), 100 * 0.75f * 0.75f, 1e-3);
}

// A to-action knows only its target, not where it came from, and undoing a scale by 0 would mean
// dividing by 0. In these cases reverse() returns an empty pointer, so callers have to check it.
// One such part makes a whole sequence irreversible.
TEST_F(ActionReverse, ToActionsAndScaleByZeroHaveNoReverseButFadesAndVisibilityDo) {
  EXPECT_FALSE(MoveTo::create(1, {1, 1})->reverse());
  EXPECT_FALSE(ScaleTo::create(1, 2)->reverse());
  EXPECT_FALSE(RotateTo::create(1, 2)->reverse());
  EXPECT_FALSE(ScaleBy::create(1, 0)->reverse());
  EXPECT_FALSE(Place::create({1, 1})->reverse());
  EXPECT_FALSE(Sequence::create(MoveBy::create(1, {1, 1}), MoveTo::create(1, {1, 1}))->reverse());
  EXPECT_TRUE(dynamic_cast<FadeOut*>(FadeIn::create(1)->reverse().get()));
  EXPECT_TRUE(dynamic_cast<FadeIn*>(FadeOut::create(1)->reverse().get()));
  EXPECT_TRUE(dynamic_cast<Hide*>(Show::create()->reverse().get()));
  // Time runs backwards, so the curve is swapped for its mirror too: back-out becomes back-in.
  EXPECT_TRUE(dynamic_cast<EaseBackIn*>(EaseBackOut::create(MoveBy::create(1, {1, 1}))->reverse().get()));
}

TEST_F(ActionClone, AClonedActionRunsOnItsOwnFromTheStart) {
  int calls = 0;
  auto original = Sequence::create(MoveBy::create(1, {10, 0}), CallFunc::create([&] { ++calls; }));
  run(original);
  frames(30);
  // Cloned halfway through the original's move, to show that progress is not copied: after 30 more
  // frames the original is done, while the copy has covered only 5 of its 10 points.
  auto copy = original->clone();
  auto* copySequence = dynamic_cast<Sequence*>(copy.get());
  ASSERT_TRUE(copySequence);
  // The parts are cloned as well. Parts shared by two running sequences would mix up their
  // progress and targets.
  EXPECT_NE(copySequence->getAction(0), original->getAction(0));
  auto other = Node::create();
  other->setPosition(100, 0);
  run(copy, other.get());
  frames(30);
  EXPECT_EQ(node->getPosition(), Vec2(10, 0));
  EXPECT_EQ(calls, 1);
  EXPECT_VEC2_NEAR(other->getPosition(), Vec2(105, 0), 1e-4);
  frames(30);
  EXPECT_EQ(other->getPosition(), Vec2(110, 0));
  // Both call-backs capture the same counter, so the copy's call brings it to 2.
  EXPECT_EQ(calls, 2);
}

// A subclass that merely inherited its base's clone() would come back as the base type, which the
// typeid check catches. A new kind of action has to be added to this list to be covered.
TEST_F(ActionClone, EveryKindOfActionClonesToTheSameType) {
  const std::vector<RefPtr<Action>> actions = {
      MoveBy::create(1, {1, 1}), MoveTo::create(1, {1, 1}), JumpBy::create(1, {1, 1}, 2, 1),
      JumpTo::create(1, {1, 1}, 2, 1), ScaleTo::create(1, 2), ScaleBy::create(1, 2), RotateTo::create(1, 9),
      RotateBy::create(1, 9), FadeTo::create(1, 9), FadeIn::create(1), FadeOut::create(1),
      TintTo::create(1, 1, 2, 3), TintBy::create(1, 1, 2, 3), DelayTime::create(1), Show::create(), Hide::create(),
      ToggleVisibility::create(), Place::create({1, 1}), RemoveSelf::create(), CallFunc::create(nullptr),
      CallFuncN::create(nullptr), Spawn::create(DelayTime::create(1)), Repeat::create(DelayTime::create(1), 2),
      RepeatForever::create(DelayTime::create(1)), EaseElasticOut::create(DelayTime::create(1), 0.5f),
      EaseIn::create(DelayTime::create(1), 3)};
  for (const auto& action : actions) {
    RefPtr<Action> copy = action->clone();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), action.get());
    // typeid gives the dynamic type when applied to a reference to a polymorphic object. Applied
    // to the pointers it would compare only their static types and always match.
    const Action& copied = *copy;
    const Action& given = *action;
    EXPECT_EQ(typeid(copied), typeid(given));
    if (auto* timed = dynamic_cast<FiniteTimeAction*>(action.get())) {
      EXPECT_EQ(dynamic_cast<FiniteTimeAction*>(copy.get())->getDuration(), timed->getDuration());
    }
  }
  // The period 0.5 differs from the 0.3 that elastic curves fall back to, so a clone that lost its
  // parameter would be noticed.
  auto elastic = EaseElasticOut::create(DelayTime::create(1), 0.5f);
  EXPECT_EQ(dynamic_cast<ActionEase*>(elastic->clone().get())->getParameter(), 0.5f);
}

}  // namespace
}  // namespace stage::testing
