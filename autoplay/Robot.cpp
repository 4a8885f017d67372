/*
 * Turns the robot's touches into runner calls at design points and its waits into loops that test
 * a condition and then advance a frame. Node positions are worked out afresh at each call, so a
 * point holds only for the current frame.
 */
#include "Robot.h"

#include <cmath>
#include <limits>

#include "stage/director.h"
#include "stage/trace.h"

using namespace stage;

void Robot::tap(Vec2 point) { runner_.tap(point); }

// A null node sends no touch.
void Robot::tap(const Node* node) {
  if (node) tap(centreOf(node));
}

void Robot::drag(Vec2 from, Vec2 to, double seconds) { runner_.drag(from, to, seconds); }

Vec2 Robot::centreOf(const Node* node) {
  if (!node) return {};
  const Size size = node->getContentSize();
  // The middle is given in the node's own space; the conversion applies the position and scale of
  // the node and its ancestors.
  return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

// Only the centre is tested against the 1024 x 768 screen: a button 200 wide centred at x = 1000
// counts as shown, at x = 1030 it does not. Opacity plays no part.
bool Robot::isShown(const Node* node) {
  for (const Node* n = node; n; n = n->getParent())
    if (!n->isVisible()) return false;
  const Vec2 c = centreOf(node);
  return c.x >= 0 && c.x <= 1024 && c.y >= 0 && c.y <= 768;
}

bool Robot::waitUntil(const std::function<bool()>& done, double timeout, const std::string& what) {
  const double until = now() + timeout;
  // The condition is tested before the clock, so one that already holds costs no frame.
  while (!done()) {
    if (now() >= until || Director::getInstance()->isEnded()) {
      fail(what + " did not happen within " + Trace::formatTime(timeout) + " s");
      return false;
    }
    runner_.advanceFrame();
  }
  return true;
}

bool Robot::waitForScene(const std::string& name, double timeout) {
  return waitUntil([&] { return !runner_.inTransition() && sceneName() == name; }, timeout, "scene " + name);
}

bool Robot::within(double seconds, const std::function<bool()>& done) {
  const double until = now() + seconds;
  while (!done()) {
    if (now() >= until) return false;
    wait(stage::HeadlessRunner::kFrameSeconds);
  }
  return true;
}

std::optional<stage::Vec2> Robot::uncoveredPoint(const stage::Rect& box, float inset, float step,
                                                 const std::function<bool(stage::Vec2)>& covered) {
  const stage::Vec2 centre{box.getMidX(), box.getMidY()};
  std::optional<stage::Vec2> best;
  float bestDistance = std::numeric_limits<float>::max();
  // The grid starts at the lower left inset corner: a box from 0 to 100 with inset 10 and step 40
  // gives 10, 50 and 90. A box narrower than two insets gives no point, and step must be positive
  // or the loop would not end.
  for (float x = box.getMinX() + inset; x <= box.getMaxX() - inset; x += step) {
    for (float y = box.getMinY() + inset; y <= box.getMaxY() - inset; y += step) {
      const stage::Vec2 p{x, y};
      const float distance = std::hypot(p.x - centre.x, p.y - centre.y);
      // The distance is compared first, so covered runs only for points that would improve the
      // result; on a tie the earlier point stays.
      if (distance < bestDistance && !covered(p)) {
        best = p;
        bestDistance = distance;
      }
    }
  }
  return best;
}
