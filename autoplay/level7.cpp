// Level 7, hidden objects, played the way a child plays it: read the next
// silhouette in the bottom panel, slide the finger until the lens (which opens
// 120 points above the finger) sits over that object, lift, and tap the part
// of the object that shows through the lens.
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include "Autoplay.h"
#include "CG_Setting_Panal.h"
#include "hidden_objects/Hidden_Object_View.h"
#include "stage/headless_runner.h"

using namespace stage;

namespace {

constexpr double kSceneTimeout = 5;
// Input opens one second after the scene is built.
constexpr double kInputOpens = 1.1;
// How long the finger takes to slide the lens from one object to the next.
constexpr double kSlideSeconds = 0.5;
// A tap that does not set the object flying within this time has missed.
constexpr double kFlightStarts = 0.2;
// The flight into the slot takes 0.5 s; a little more for the slot to fill.
constexpr double kFlightEnds = 1.0;
constexpr double kNextButtonTimeout = 2;
// Each silhouette gets a few tries before the robot gives up.
constexpr int kTriesPerTarget = 3;
// Tap this far inside an object's box, away from its edges, in points.
constexpr float kInset = 6;
constexpr float kGridStep = 4;

// A found object is hidden and parked far away; it no longer covers anything.
bool inPicture(const Hidden_Object_View* scene, const Sprite* item) {
  const Size size = scene->getContentSize();
  return item->isVisible() && Rect(0, 0, size.width, size.height).containsPoint(item->getPosition());
}

// The first slot (1..7) that still shows a silhouette whose object lies in the picture, at rest.
int nextSilhouette(const Hidden_Object_View* scene) {
  for (int k = 1; k <= Hidden_Object_View::kTargetCount; ++k) {
    const int number = scene->slot(k)->getTag();
    if (number < 1 || number > Hidden_Object_View::kObjectCount) continue;
    const Sprite* item = scene->object(number);
    if (inPicture(scene, item) && Robot::atRest(item)) return k;
  }
  return 0;
}

// The point of object `number` (layer space) nearest its centre that no object
// drawn above it covers: there the finger meets this object and no other.
std::optional<Vec2> visiblePoint(const Hidden_Object_View* scene, int number) {
  return Robot::uncoveredPoint(scene->object(number)->getBoundingBox(), kInset, kGridStep, [&](Vec2 p) {
    for (int above = number + 1; above <= Hidden_Object_View::kObjectCount; ++above) {
      const Sprite* other = scene->object(above);
      const Rect r = other->getBoundingBox();
      if (inPicture(scene, other) &&
          Rect(r.getMinX() - 1, r.getMinY() - 1, r.size.width + 2, r.size.height + 2).containsPoint(p))
        return true;
    }
    return false;
  });
}

}  // namespace

bool playLevel7(Robot& robot) {
  Hidden_Object_View* scene = nullptr;
  if (!robot.waitUntil([&] { return (scene = robot.screen<Hidden_Object_View>()) != nullptr; }, kSceneTimeout,
                       "the hidden-objects scene"))
    return false;
  CG_Setting_Panal* panel = scene->framePanel();
  robot.wait(kInputOpens);

  // The finger starts in the middle of the picture, below where the lens will open.
  Vec2 finger = scene->convertToWorldSpace({scene->getContentSize().width / 2, scene->getContentSize().height / 2});
  int taps = 0;
  while (scene->silhouettePanel->getTag() < Hidden_Object_View::kTargetCount) {
    if (taps++ >= Hidden_Object_View::kTargetCount * kTriesPerTarget) {
      robot.fail("found only " + std::to_string(scene->silhouettePanel->getTag()) + " of the seven objects");
      return false;
    }
    // A silhouette whose object is still flying to its slot is not looked for.
    int k = 0;
    if (!robot.within(kFlightEnds, [&] { return (k = nextSilhouette(scene)) != 0; })) {
      robot.fail("no silhouette left to look for, with " + std::to_string(scene->silhouettePanel->getTag()) +
                 " of the seven objects found");
      return false;
    }
    const int number = scene->slot(k)->getTag();
    const std::optional<Vec2> seen = visiblePoint(scene, number);
    if (!seen) {
      robot.fail("object " + std::to_string(number) + " is covered everywhere by objects drawn above it");
      return false;
    }
    // Slide the lens over the object, lift the finger, tap the object through the lens.
    const Vec2 target = scene->convertToWorldSpace(*seen);
    const Vec2 lensFinger = scene->convertToWorldSpace(*seen - Vec2(0, Hidden_Object_View::kLensLift));
    robot.drag(finger, lensFinger, kSlideSeconds);
    finger = lensFinger;
    robot.wait(HeadlessRunner::kFrameSeconds);
    robot.tap(target);
    const Sprite* item = scene->object(number);
    if (!robot.within(kFlightStarts, [&] { return !Robot::atRest(item); })) continue;
    robot.within(kFlightEnds, [&] { return scene->slot(k)->getTag() == 0; });
  }
  return robot.waitUntil([&] { return panel && Robot::isShown(panel->nextItem); }, kNextButtonTimeout,
                         "the next button");
}
