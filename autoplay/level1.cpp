// Level 1, music, bedtime and tooth brushing, played the way a child plays it:
// tap the child under the arrow, tap the lamp the arrow points at, wait for the
// clock to drop in and tap it when the arrow moves there, and tap the child
// once more. In the bathroom tap what the arrow points at (cup, then tube),
// take the brush and rub its bristles over the child's mouth until the brush
// leaves, carry the glass to the tap, turn the water on and, once the arrow
// comes back, off, and tap the full glass.
//
// A tap that comes too early (input still closed, something still moving) is
// simply lost, as it would be for a child: the robot taps again a moment later.
#include <functional>
#include <string>

#include "Autoplay.h"
#include "CG_Setting_Panal.h"
#include "music/Brush_View.h"
#include "music/Guitar_View.h"
#include "music/Sleep_View.h"
#include "stage/headless_runner.h"

using namespace stage;

namespace {

constexpr double kSceneTimeout = 6;
// The clock arrives 6 s after the lamp and may be tapped from 7 s.
constexpr double kClockTimeout = 10;
constexpr double kHintTimeout = 6;
constexpr double kStepTimeout = 6;
// Time to see whether a tap or drag did something before trying again.
constexpr double kReaction = 0.25;
constexpr double kGlassCarrySeconds = 0.6;
// Rubbing: how far the brush swings either side of the mouth, and how long the robot keeps at it.
constexpr float kRubSwing = 8;
constexpr double kRubTimeout = 12;
constexpr double kBrushReach = 0.3;
constexpr double kNextButtonTimeout = 8;

// The middle of a node's box as it is on screen (skeletons included, whose box is their pictures').
Vec2 boxCentre(const Node* node) {
  const Rect box = node->getBoundingBox();
  const Vec2 middle{box.getMidX(), box.getMidY()};
  return node->getParent() ? node->getParent()->convertToWorldSpace(middle) : middle;
}

// Where the arrow points: its foot, on the thing to touch.
Vec2 arrowTip(const Hand_Indication* hints) { return hints->convertToWorldSpace(hints->arrow->getPosition()); }

bool arrowShown(const Hand_Indication* hints) { return Robot::isShown(hints->arrow); }

bool handShown(const Hand_Indication* hints) { return Robot::isShown(hints->hand); }

// Taps where `where` says until `done` holds.
bool tapUntil(Robot& robot, const std::function<Vec2()>& where, const std::function<bool()>& done,
              double timeout, const std::string& what) {
  const double until = robot.now() + timeout;
  while (true) {
    robot.tap(where());
    if (robot.within(kReaction, done)) return true;
    if (robot.now() >= until) {
      robot.fail(what + " did not react to taps for " + std::to_string(static_cast<int>(timeout)) + " s");
      return false;
    }
  }
}

template <typename T>
T* waitForScreen(Robot& robot, double timeout, const std::string& what) {
  T* scene = nullptr;
  robot.waitUntil([&] { return (scene = robot.screen<T>()) != nullptr; }, timeout, what);
  return scene;
}

bool playGuitarToBed(Robot& robot, Guitar_View* guitar) {
  Hand_Indication* hints = guitar->frameHand();
  if (!robot.waitUntil([&] { return arrowShown(hints); }, kHintTimeout, "the arrow over the child")) return false;
  return tapUntil(
      robot, [&] { return boxCentre(guitar->character); },
      [&] { return guitar->character->getOpacity() != 255; }, kStepTimeout, "the child playing music");
}

bool playBedtime(Robot& robot) {
  auto* bedtime = waitForScreen<Sleep_View>(robot, kSceneTimeout, "the bedtime scene");
  if (!bedtime) return false;
  Hand_Indication* hints = bedtime->frameHand();
  if (!robot.waitUntil([&] { return arrowShown(hints); }, kHintTimeout, "the arrow at the lamp")) return false;
  if (!tapUntil(
          robot, [&] { return arrowTip(hints); }, [&] { return !arrowShown(hints); }, kStepTimeout, "the lamp"))
    return false;
  // Night falls; the arrow comes back over the clock once it may be tapped.
  if (!robot.waitUntil([&] { return arrowShown(hints); }, kClockTimeout, "the arrow at the clock")) return false;
  return tapUntil(
      robot, [&] { return arrowTip(hints); }, [&] { return !arrowShown(hints); }, kStepTimeout, "the alarm clock");
}

bool playGuitarToBathroom(Robot& robot, Guitar_View* guitar) {
  if (!robot.waitUntil([&] { return robot.screen<Guitar_View>() == guitar; }, kSceneTimeout,
                       "the return to the guitar scene"))
    return false;
  Hand_Indication* hints = guitar->frameHand();
  if (!robot.waitUntil([&] { return arrowShown(hints); }, kHintTimeout, "the arrow over the woken child"))
    return false;
  return tapUntil(
      robot, [&] { return boxCentre(guitar->character); },
      [&] { return guitar->character->getNumberOfRunningActions() > 0; }, kStepTimeout, "the woken child");
}

// Holds the brush and rubs its bristles to and fro over the mouth until the brush goes away.
bool brushTeeth(Robot& robot, Brush_View* bathroom) {
  Hand_Indication* hints = bathroom->frameHand();
  if (!robot.waitUntil([&] { return arrowShown(hints); }, kHintTimeout, "the arrow at the brush")) return false;
  auto& hands = robot.runner();
  const double until = robot.now() + kRubTimeout;
  while (bathroom->brushWithPaste->getOpacity() == 255) {
    if (robot.now() >= until) {
      robot.fail("the brush was still in use after " + std::to_string(static_cast<int>(kRubTimeout)) + " s");
      return false;
    }
    hands.touchDown(boxCentre(bathroom->brushWithPaste));
    robot.wait(HeadlessRunner::kFrameSeconds);
    if (!bathroom->isDragging()) {
      // Picked up too early (the brush was still sliding in): lift and try again.
      hands.touchUp(boxCentre(bathroom->brushWithPaste));
      robot.within(kReaction, [] { return false; });
      continue;
    }
    // The finger holds the brush by its middle; put the bristles on the middle of the mouth.
    const Rect bristles = bathroom->bristleBox();
    const Vec2 grip = bathroom->convertToWorldSpace(bathroom->brushWithPaste->getPosition()) -
                      bathroom->convertToWorldSpace({bristles.getMidX(), bristles.getMidY()});
    auto target = [&](float swing) { return boxCentre(bathroom->mouthArea) + grip + Vec2(swing, 0); };
    const Vec2 start = boxCentre(bathroom->brushWithPaste);
    const int reachFrames = static_cast<int>(kBrushReach / HeadlessRunner::kFrameSeconds);
    for (int i = 1; i <= reachFrames; ++i) {
      hands.touchMove(start + (target(0) - start) * (static_cast<float>(i) / reachFrames));
      robot.wait(HeadlessRunner::kFrameSeconds);
    }
    for (int i = 0; bathroom->isDragging() && robot.now() < until; ++i) {
      hands.touchMove(target(i % 2 ? kRubSwing : -kRubSwing));
      robot.wait(HeadlessRunner::kFrameSeconds);
    }
    hands.touchUp(target(0));
    robot.wait(HeadlessRunner::kFrameSeconds);
  }
  return true;
}

bool fillAndDrink(Robot& robot, Brush_View* bathroom) {
  Hand_Indication* hints = bathroom->frameHand();
  // The hand shows the way from the glass to the tap.
  if (!robot.waitUntil([&] { return handShown(hints); }, kHintTimeout, "the hand at the glass")) return false;
  const double until = robot.now() + kStepTimeout;
  while (bathroom->glass->getTag() != Brush_View::kGlassUnderTap) {
    if (robot.now() >= until) {
      robot.fail("the glass would not go to the tap");
      return false;
    }
    robot.drag(boxCentre(bathroom->glass), boxCentre(bathroom->tap), kGlassCarrySeconds);
    robot.within(kReaction, [&] { return bathroom->glass->getTag() == Brush_View::kGlassUnderTap; });
  }
  if (!robot.waitUntil([&] { return arrowShown(hints); }, kHintTimeout, "the arrow at the tap")) return false;
  if (!tapUntil(
          robot, [&] { return arrowTip(hints); }, [&] { return !arrowShown(hints); }, kStepTimeout,
          "the tap (water on)"))
    return false;
  // The arrow comes back when the glass is full.
  if (!robot.waitUntil([&] { return arrowShown(hints); }, kHintTimeout, "the arrow at the running tap")) return false;
  if (!tapUntil(
          robot, [&] { return arrowTip(hints); }, [&] { return !arrowShown(hints); }, kStepTimeout,
          "the tap (water off)"))
    return false;
  if (!robot.waitUntil([&] { return handShown(hints); }, kHintTimeout, "the hand from the glass to the mouth"))
    return false;
  // The full glass rises to the child's mouth.
  return tapUntil(
      robot, [&] { return boxCentre(bathroom->glass); },
      [&] { return bathroom->glass->getNumberOfRunningActions() > 0; }, kStepTimeout, "the full glass");
}

bool playBathroom(Robot& robot) {
  auto* bathroom = waitForScreen<Brush_View>(robot, kSceneTimeout, "the tooth-brushing scene");
  if (!bathroom) return false;
  Hand_Indication* hints = bathroom->frameHand();
  // The arrow appears at the cup once the child has walked in.
  if (!robot.waitUntil([&] { return arrowShown(hints); }, kHintTimeout, "the arrow at the cup")) return false;
  if (!tapUntil(
          robot, [&] { return arrowTip(hints); }, [&] { return !arrowShown(hints); }, kStepTimeout, "the cup"))
    return false;
  if (!robot.waitUntil([&] { return arrowShown(hints); }, kHintTimeout, "the arrow at the tube")) return false;
  if (!tapUntil(
          robot, [&] { return arrowTip(hints); }, [&] { return !arrowShown(hints); }, kStepTimeout, "the tube"))
    return false;
  if (!brushTeeth(robot, bathroom)) return false;
  if (!fillAndDrink(robot, bathroom)) return false;
  CG_Setting_Panal* panel = bathroom->framePanel();
  return robot.waitUntil([&] { return panel && Robot::isShown(panel->nextItem); }, kNextButtonTimeout,
                         "the next button");
}

}  // namespace

bool playLevel1(Robot& robot) {
  auto* guitar = waitForScreen<Guitar_View>(robot, kSceneTimeout, "the guitar scene");
  if (!guitar) return false;
  return playGuitarToBed(robot, guitar) && playBedtime(robot) && playGuitarToBathroom(robot, guitar) &&
         playBathroom(robot);
}
