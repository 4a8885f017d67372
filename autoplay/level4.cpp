// Level 4, hair care, played the way a child plays it. In the wash: take the
// leaf under an arrow and drag it to the dustbin the arrow then points at,
// until no leaf is left; take the towel under the arrow and rub each muddy
// patch the arrows show until it has faded; for the spray, shampoo, shower and
// dryer take the tool the hint finger starts from and work the hair: spray
// where the finger slides to, scrub the bottle's top over the whole hair, wave
// the shower head over the top of the head, and hold the dryer's nozzle at each
// drop still showing. In the styling card take the comb where the finger
// starts and draw it along the dotted arrow, six times; back in the wash the
// panel shows the next button.
//
// A touch that comes too early (input still closed, a tool still flying in)
// is lost, as it would be for a child: the robot lifts and tries again.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "Autoplay.h"
#include "CG_Setting_Panal.h"
#include "hair/Hair_Style_Popup.h"
#include "hair/Hair_Style_View.h"
#include "stage/headless_runner.h"

using namespace stage;

namespace {

constexpr double kFrame = HeadlessRunner::kFrameSeconds;
constexpr double kSceneTimeout = 8;
// Arrows and fingers show within a few seconds of a step's start.
constexpr double kHintTimeout = 6;
// Time to see whether a touch picked something up.
constexpr double kReaction = 0.5;
// How long the robot keeps at one step before it gives up.
constexpr double kStepTimeout = 30;
constexpr int kTries = 20;
// A slide of the finger between two spots, in frames.
constexpr int kSlideFrames = 12;
// Rubbing sways the finger this far either side (points).
constexpr float kRubSwing = 6;
// Scrubbing rows of the shampoo, and steps along a row (points).
constexpr float kScrubRow = 45, kScrubStep = 18;
// The shower head goes over the hair's top at these heights (points), row by row.
constexpr float kShowerHeights[] = {20, 70};
constexpr float kShowerStep = 14;
// Touch this far inside a tool's box.
constexpr float kInset = 12;
constexpr double kStyleTimeout = 40;
constexpr double kNextButtonTimeout = 8;

bool arrowShown(const Hand_Indication* hints) { return Robot::isShown(hints->arrow); }
// Where the arrow points: its foot, on the thing to touch.
Vec2 arrowTip(const Hand_Indication* hints) { return hints->convertToWorldSpace(hints->arrow->getPosition()); }
bool handShown(const Hand_Indication* hints) { return Robot::isShown(hints->hand) && hints->hand->getOpacity() > 0; }
// The hint finger's tip.
Vec2 handTip(const Hand_Indication* hints) { return hints->convertToWorldSpace(hints->hand->getPosition()); }

Rect worldBox(const Node* node) {
  const Rect box = node->getBoundingBox();
  const Node* parent = node->getParent();
  if (!parent) return box;
  const Vec2 a = parent->convertToWorldSpace({box.getMinX(), box.getMinY()});
  const Vec2 b = parent->convertToWorldSpace({box.getMaxX(), box.getMaxY()});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

Vec2 worldPosition(const Node* node) {
  return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// Far off every screen: where a used-up tool is put away.
bool putAway(const Node* node) { return std::abs(node->getPositionX()) > 10000; }

bool showsPicture(const Sprite* sprite, const std::string& name) {
  const Texture2D* texture = sprite->getTexture();
  if (!texture) return false;
  const std::string& loaded = texture->getName();
  return loaded.size() >= name.size() && loaded.compare(loaded.size() - name.size(), name.size(), name) == 0;
}

// The finger: down, along, up. It remembers where it is.
class Finger {
 public:
  explicit Finger(Robot& robot) : robot_(robot) {}
  void down(Vec2 at) {
    at_ = at;
    robot_.runner().touchDown(at);
    robot_.wait(kFrame);
  }
  void moveTo(Vec2 to) {
    at_ = to;
    robot_.runner().touchMove(to);
    robot_.wait(kFrame);
  }
  void slideTo(Vec2 to, int frames = kSlideFrames) {
    const Vec2 from = at_;
    for (int i = 1; i <= frames; ++i) moveTo(from + (to - from) * (static_cast<float>(i) / frames));
  }
  void up() {
    robot_.runner().touchUp(at_);
    robot_.wait(kFrame);
  }
  Vec2 at() const { return at_; }

 private:
  Robot& robot_;
  Vec2 at_;
};

Hand_Indication* hintLayer(int k) { return HSV_Hand[k]; }

// --- Leaves -----------------------------------------------------------------------

// The tip of the first leaf arrow that shows (layers 1..6), if any.
bool shownLeafArrow(Vec2& tip) {
  for (int k = 1; k <= Hair_Style_View::kLeafCount; ++k) {
    if (arrowShown(hintLayer(k))) {
      tip = arrowTip(hintLayer(k));
      return true;
    }
  }
  return false;
}

bool binTheLeaves(Robot& robot, Hair_Style_View* wash) {
  Hand_Indication* common = hintLayer(Hair_Style_View::kCommonHint);
  Finger finger(robot);
  const double until = robot.now() + kStepTimeout;
  // Leaf after leaf until none is left and the towel comes in.
  while (!Robot::isShown(wash->towel)) {
    Vec2 leafAt;
    if (!robot.waitUntil([&] { return shownLeafArrow(leafAt) || Robot::isShown(wash->towel); }, kHintTimeout,
                         "an arrow on a leaf"))
      return false;
    if (Robot::isShown(wash->towel)) break;
    if (robot.now() > until) {
      robot.fail("the leaves would not go into the dustbin");
      return false;
    }
    finger.down(leafAt);
    // Held: the arrows move to the dustbin.
    if (!robot.within(kReaction, [&] { return arrowShown(common); })) {
      finger.up();
      continue;
    }
    finger.slideTo(arrowTip(common));
    finger.up();
    // In the bin: the arrows come back on the leaves left.
    robot.within(kReaction, [&] { return !arrowShown(common); });
  }
  return true;
}

// --- Tools ------------------------------------------------------------------------

// The tools of the wash; the hint starts from the one to take.
std::array<Sprite*, 5> toolsOf(const Hair_Style_View* wash) {
  return {wash->towel, wash->spray, wash->shampoo, wash->shower, wash->dryer};
}

// The tool shown on screen nearest `near`, and the point of its box nearest to it.
Sprite* toolNear(Hair_Style_View* wash, Vec2 near, Vec2& touchAt) {
  Sprite* best = nullptr;
  float nearest = std::numeric_limits<float>::max();
  for (Sprite* tool : toolsOf(wash)) {
    if (!tool->isVisible() || putAway(tool) || tool->getNumberOfRunningActions() > 0) continue;
    const Rect box = worldBox(tool);
    const Rect onScreen(std::max(box.getMinX(), 0.0f), std::max(box.getMinY(), 0.0f), 0, 0);
    const float maxX = std::min(box.getMaxX(), 1024.0f), maxY = std::min(box.getMaxY(), 768.0f);
    if (maxX <= onScreen.getMinX() || maxY <= onScreen.getMinY()) continue;
    const Vec2 p(std::clamp(near.x, onScreen.getMinX() + kInset, maxX - kInset),
                 std::clamp(near.y, onScreen.getMinY() + kInset, maxY - kInset));
    const float d = std::hypot(p.x - near.x, p.y - near.y);
    if (d < nearest) nearest = d, best = tool, touchAt = p;
  }
  return best;
}

// Waits for the hint that says which tool to take, takes it and keeps the finger down.
// `fromArrow`: the towel's hint is an arrow on it; the others a finger sliding from it.
Sprite* takeTool(Robot& robot, Hair_Style_View* wash, Finger& finger, bool fromArrow, Vec2* slideTo) {
  Hand_Indication* common = hintLayer(Hair_Style_View::kCommonHint);
  for (int tries = 0; tries < kTries; ++tries) {
    Vec2 from, to;
    if (fromArrow) {
      if (!robot.waitUntil([&] { return arrowShown(common); }, kHintTimeout, "the arrow on the towel")) return nullptr;
      from = arrowTip(common);
    } else {
      if (!robot.waitUntil([&] { return handShown(common); }, kHintTimeout, "the finger from the next tool"))
        return nullptr;
      from = handTip(common);
      // Where the finger slides to (the hair): where it starts to fade.
      robot.within(1.2, [&] { return !handShown(common) || common->hand->getOpacity() < 255; });
      to = handTip(common);
      if (slideTo) *slideTo = to;
    }
    Vec2 touchAt;
    Sprite* tool = toolNear(wash, from, touchAt);
    if (!tool) {
      robot.wait(kReaction);
      continue;
    }
    finger.down(touchAt);
    if (robot.within(kReaction, [&] { return !tool->isVisible(); })) return tool;
    finger.up();
    robot.wait(kReaction);
  }
  robot.fail("no tool could be taken up");
  return nullptr;
}

// Rubs each muddy patch an arrow shows until it has faded.
bool towelTheMud(Robot& robot, Hair_Style_View* wash) {
  Finger finger(robot);
  if (!takeTool(robot, wash, finger, true, nullptr)) return false;
  const double until = robot.now() + kStepTimeout;
  Vec2 spots[Hair_Style_View::kPatchCount];
  bool muddy[Hair_Style_View::kPatchCount] = {};
  // The arrows show where the mud is.
  robot.within(kReaction, [&] {
    bool any = false;
    for (int k = 1; k <= Hair_Style_View::kPatchCount; ++k)
      if (arrowShown(hintLayer(k))) any = true, muddy[k - 1] = true, spots[k - 1] = arrowTip(hintLayer(k));
    return any;
  });
  for (int k = 1; k <= Hair_Style_View::kPatchCount; ++k) {
    if (!muddy[k - 1]) continue;
    Sprite* mud = wash->patch(k);
    finger.slideTo(spots[k - 1]);
    for (int i = 0; mud->getOpacity() > 0 && mud->isVisible(); ++i) {
      if (robot.now() > until) {
        robot.fail("patch " + std::to_string(k) + " would not come clean");
        return false;
      }
      finger.moveTo(spots[k - 1] + Vec2(i % 2 ? kRubSwing : -kRubSwing, 0));
    }
  }
  finger.up();
  return robot.waitUntil([&] { return putAway(wash->towel); }, kHintTimeout, "the towel going away");
}

bool sprayTheHair(Robot& robot, Hair_Style_View* wash) {
  Finger finger(robot);
  Vec2 hair;
  Sprite* bottle = takeTool(robot, wash, finger, false, &hair);
  if (!bottle) return false;
  finger.slideTo(hair);
  const double until = robot.now() + kStepTimeout;
  for (int i = 0; !putAway(bottle); ++i) {
    if (robot.now() > until) {
      robot.fail("the hair would not get wet");
      return false;
    }
    finger.moveTo(hair + Vec2(i % 2 ? kRubSwing : -kRubSwing, (i / 2) % 2 ? kRubSwing : -kRubSwing));
  }
  finger.up();
  return true;
}

// The hair on screen: what the front hair covers.
Rect hairArea(Hair_Style_View* wash) {
  const Rect box = worldBox(wash->frontHair);
  return {std::max(box.getMinX(), 0.0f), std::max(box.getMinY(), 0.0f), box.size.width,
          std::min(box.getMaxY(), 768.0f) - std::max(box.getMinY(), 0.0f)};
}

// Scrubs the bottle's top right corner, where the foam comes out, over the whole hair, row by row.
bool shampooTheHair(Robot& robot, Hair_Style_View* wash) {
  Finger finger(robot);
  Vec2 hair;
  Sprite* bottle = takeTool(robot, wash, finger, false, &hair);
  if (!bottle) return false;
  const Rect carried = worldBox(wash->carry);
  const Vec2 foamFromFinger = Vec2(carried.getMaxX(), carried.getMaxY()) - finger.at();
  const Rect area = hairArea(wash);
  const double until = robot.now() + kStepTimeout;
  bool leftToRight = true;
  while (!putAway(bottle)) {
    for (float y = area.getMaxY(); y >= area.getMinY() && !putAway(bottle); y -= kScrubRow) {
      const float x0 = leftToRight ? area.getMinX() : area.getMaxX();
      const float x1 = leftToRight ? area.getMaxX() : area.getMinX();
      finger.slideTo(Vec2(x0, y) - foamFromFinger, 4);
      const int steps = static_cast<int>(std::abs(x1 - x0) / kScrubStep);
      for (int i = 1; i <= steps && !putAway(bottle); ++i)
        finger.moveTo(Vec2(x0 + (x1 - x0) * static_cast<float>(i) / steps, y) - foamFromFinger);
      leftToRight = !leftToRight;
      if (robot.now() > until) {
        robot.fail("the hair would not lather");
        return false;
      }
    }
  }
  finger.up();
  return true;
}

// Waves the shower head to and fro over the top of the head until the bubbles are gone.
bool rinseTheHair(Robot& robot, Hair_Style_View* wash) {
  Finger finger(robot);
  Vec2 hair;
  Sprite* head = takeTool(robot, wash, finger, false, &hair);
  if (!head) return false;
  const Rect area = hairArea(wash);
  const double until = robot.now() + kStepTimeout;
  for (int pass = 0; !putAway(head); ++pass) {
    const float y = area.getMaxY() + kShowerHeights[pass % 2];
    const float x0 = pass % 2 ? area.getMaxX() : area.getMinX();
    const float x1 = pass % 2 ? area.getMinX() : area.getMaxX();
    finger.slideTo({x0, y}, 6);
    const int steps = static_cast<int>(std::abs(x1 - x0) / kShowerStep);
    for (int i = 1; i <= steps && !putAway(head); ++i)
      finger.moveTo({x0 + (x1 - x0) * static_cast<float>(i) / steps, y});
    if (robot.now() > until) {
      robot.fail("the bubbles would not rinse off");
      return false;
    }
  }
  finger.up();
  return true;
}

// The drop still showing nearest to `from`.
Sprite* nearestDrop(Hair_Style_View* wash, Vec2 from) {
  Sprite* best = nullptr;
  float nearest = std::numeric_limits<float>::max();
  for (Sprite* d : wash->drops) {
    if (!Robot::isShown(d)) continue;
    const Vec2 p = worldPosition(d);
    const float dist = std::hypot(p.x - from.x, p.y - from.y);
    if (dist < nearest) nearest = dist, best = d;
  }
  return best;
}

// Holds the air just past the dryer's nozzle on every drop still showing.
bool dryTheHair(Robot& robot, Hair_Style_View* wash) {
  Finger finger(robot);
  Vec2 hair;
  Sprite* dryer = takeTool(robot, wash, finger, false, &hair);
  if (!dryer) return false;
  const Rect carried = worldBox(wash->carry);
  // Just in front of the nozzle, a little above its middle.
  const Vec2 airFromFinger = Vec2(carried.getMinX() - 30, carried.getMidY() + 5) - finger.at();
  const double until = robot.now() + kStepTimeout;
  while (!putAway(dryer)) {
    Sprite* drop = nearestDrop(wash, finger.at() + airFromFinger);
    if (!drop || robot.now() > until) {
      robot.fail("the hair would not dry");
      return false;
    }
    finger.slideTo(worldPosition(drop) - airFromFinger, 6);
    for (int i = 0; Robot::isShown(drop) && i < 30 && !putAway(dryer); ++i)
      finger.moveTo(worldPosition(drop) - airFromFinger);
  }
  finger.up();
  return true;
}

// --- Styling --------------------------------------------------------------------

bool combTheHair(Robot& robot) {
  Hair_Style_Popup* card = nullptr;
  if (!robot.waitUntil([&] { return (card = robot.screen<Hair_Style_Popup>()) != nullptr; }, kSceneTimeout,
                       "the styling card"))
    return false;
  Finger finger(robot);
  const double until = robot.now() + kStyleTimeout;
  while (Robot::isShown(card->arrow)) {
    if (robot.now() > until) {
      robot.fail("the hair was not styled");
      return false;
    }
    // The finger shows where the comb is.
    if (!robot.waitUntil([&] { return handShown(HSP_Hand) || !Robot::isShown(card->arrow); }, kHintTimeout,
                         "the finger from the comb"))
      return false;
    if (!Robot::isShown(card->arrow)) break;
    finger.down(Robot::centreOf(card->comb));
    if (!robot.within(kReaction, [&] { return showsPicture(card->comb, "HSP_Com_Use.png"); })) {
      finger.up();
      robot.wait(kReaction);
      continue;
    }
    // Along the dotted arrow, from its start to its end: the points the arrow is drawn through.
    const Sprite* stroke = card->arrow;
    const Texture2D* shown = stroke->getTexture();
    const Vec2 arrowAt = stroke->getPosition();
    for (int i = 1; i < Hair_Style_Popup::kMarkerCount; ++i) {
      const Sprite* m = card->marker(i);
      if (std::abs(m->getPositionX()) > 10000) break;
      finger.slideTo(stroke->convertToWorldSpace(m->getPosition()), 5);
      // The stroke is done: a new arrow (or none) shows.
      if (stroke->getTexture() != shown || stroke->getPosition() != arrowAt || !Robot::isShown(stroke)) break;
    }
    finger.up();
    robot.wait(kReaction);
  }
  return true;
}

}  // namespace

bool playLevel4(Robot& robot) {
  Hair_Style_View* wash = nullptr;
  if (!robot.waitUntil([&] { return (wash = robot.screen<Hair_Style_View>()) != nullptr; }, kSceneTimeout,
                       "the hair-wash scene"))
    return false;
  if (!binTheLeaves(robot, wash) || !towelTheMud(robot, wash) || !sprayTheHair(robot, wash) ||
      !shampooTheHair(robot, wash) || !rinseTheHair(robot, wash) || !dryTheHair(robot, wash) || !combTheHair(robot))
    return false;
  if (!robot.waitUntil([&] { return robot.screen<Hair_Style_View>() == wash; }, kSceneTimeout,
                       "the return to the hair wash"))
    return false;
  CG_Setting_Panal* panel = wash->framePanel();
  return robot.waitUntil([&] { return panel && Robot::isShown(panel->nextItem); }, kNextButtonTimeout,
                         "the next button");
}
