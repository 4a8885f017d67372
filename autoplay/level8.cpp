// Level 8, first aid, played the way a child plays it: put a finger on the tool
// the bouncing arrow stands on, look where the arrows on the child point, and
// carry the tool there with the finger down: rub the tissue and the towel to
// and fro until each smudge is gone, touch each sore eye with the dropper and
// each cut with the plaster (taking them up again when they come back), pull
// each splinter with the tips of the tweezers and carry it to the plate the
// hand points at, and dab the cream's nozzle on each spot.
//
// The robot holds a tool by where it is seen: the carried picture stands above
// the finger, so it moves the finger to put the tool's working end (the
// tweezers' tips, the cream's nozzle, the middle of the others) on the target.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Autoplay.h"
#include "CG_Setting_Panal.h"
#include "first_aid/Treatment_View.h"
#include "stage/headless_runner.h"

using namespace stage;

namespace {

// Long enough for the between-level screen (about 7 s) when coming from the next button.
constexpr double kSceneTimeout = 12;
constexpr double kArrowTimeout = 6;
constexpr double kLevelTimeout = 120;
constexpr double kNextButtonTimeout = 3;
constexpr double kFrame = HeadlessRunner::kFrameSeconds;
// How many frames the finger takes to carry a tool from one place to the next.
constexpr int kReachFrames = 12;
// Rubbing: the finger sways this far either side of the smudge, for at most this long per smudge.
constexpr float kRubSwing = 3;
constexpr double kRubTimeout = 5;
// A tool picked up this many times without finishing means the robot is stuck.
constexpr int kMaxPicks = 40;

Vec2 onScreen(const Node* node, Vec2 local) { return node->getParent() ? node->getParent()->convertToWorldSpace(local) : local; }

// Where an arrow stands: its foot, on the thing to touch.
Vec2 arrowFoot(const Hand_Indication* hints) { return hints->convertToWorldSpace(hints->arrow->getPosition()); }

bool arrowShown(const Hand_Indication* hints) { return hints && Robot::isShown(hints->arrow); }

class FirstAidHands {
 public:
  FirstAidHands(Robot& robot, Treatment_View* scene) : robot_(robot), scene_(scene) {}

  bool play() {
    CG_Setting_Panal* panel = scene_->framePanel();
    const double until = robot_.now() + kLevelTimeout;
    for (int picks = 0; !(panel && Robot::isShown(panel->nextItem)); ++picks) {
      if (picks >= kMaxPicks || robot_.now() >= until) {
        robot_.fail("the first-aid tools were picked up " + std::to_string(picks) + " times without the level ending");
        return false;
      }
      // The arrow stands on the next tool; after the towel the next button comes instead.
      if (!robot_.within(kArrowTimeout, [&] { return toolArrowShown() || Robot::isShown(panel->nextItem); })) {
        robot_.fail("no arrow on a tool and no next button");
        return false;
      }
      if (Robot::isShown(panel->nextItem)) break;
      const int tool = toolUnderArrow();
      if (!tool) {
        robot_.fail("the arrow stands on no tool");
        return false;
      }
      if (!pickUp(tool)) continue;
      useTool(tool);
      lift();
    }
    return true;
  }

 private:
  Hand_Indication* hints(int k) const { return TV_Hand[k]; }
  bool toolArrowShown() const { return arrowShown(hints(5)) && Robot::atRest(scene_->carry) && Robot::atRest(scene_->plate); }

  int toolUnderArrow() const {
    const Vec2 foot = arrowFoot(hints(5));
    // The tweezers wait with their splinter where they took it.
    const Rect held = scene_->carry->getBoundingBox();
    if (Robot::isShown(scene_->carry) && Rect(onScreen(scene_->carry, held.origin), held.size).containsPoint(foot))
      return Treatment_View::kPlucker;
    for (int k = 1; k <= Treatment_View::kToolCount; ++k) {
      const Sprite* thumb = scene_->thumbnail(k);
      const Rect box = thumb->getBoundingBox();
      if (Robot::isShown(thumb) && Rect(onScreen(thumb, box.origin), box.size).containsPoint(foot)) return k;
    }
    return 0;
  }

  // The tool shows at the finger while it is held.
  bool inHand() const {
    return down_ && Robot::isShown(scene_->carry) &&
           onScreen(scene_->carry, scene_->carry->getPosition()).distance(finger_) < 0.5f;
  }

  bool pickUp(int tool) {
    finger_ = arrowFoot(hints(5));
    robot_.runner().touchDown(finger_);
    down_ = true;
    robot_.wait(kFrame);
    // A tool taken up again where it waits comes to the finger at the first move.
    moveFinger(finger_);
    // A tap that lands while something still moves is lost; try again from the top.
    if (inHand() && !Robot::isShown(scene_->thumbnail(tool))) return true;
    lift();
    return false;
  }

  void lift() {
    if (!down_) return;
    robot_.runner().touchUp(finger_);
    down_ = false;
    robot_.wait(kFrame);
  }

  void moveFinger(Vec2 to) {
    finger_ = to;
    robot_.runner().touchMove(finger_);
    robot_.wait(kFrame);
  }

  // The point of the held tool that does the work, on screen.
  Vec2 workingEnd(int tool) const {
    const Rect box = scene_->carry->getBoundingBox();
    switch (tool) {
      case Treatment_View::kPlucker: return onScreen(scene_->carry, {box.getMinX() + 8, box.getMinY() + 8});
      case Treatment_View::kCream: return onScreen(scene_->carry, {box.getMinX() + 8, box.getMaxY() - 8});
      case Treatment_View::kTowel: return onScreen(scene_->carry, {box.getMidX() - 2.5f, box.getMidY() - 2.5f});
      default: return onScreen(scene_->carry, {box.getMidX(), box.getMidY()});
    }
  }

  // Carries the tool so that its working end arrives on `target`, one move a frame;
  // false as soon as the tool no longer follows the finger.
  bool carryTo(int tool, Vec2 target, const std::function<bool()>& stop = [] { return false; }) {
    const Vec2 grip = finger_ - workingEnd(tool);
    const Vec2 from = finger_, to = target + grip;
    for (int i = 1; i <= kReachFrames; ++i) {
      moveFinger(from + (to - from) * (static_cast<float>(i) / kReachFrames));
      if (!inHand() || stop()) return false;
    }
    return true;
  }

  // The arrows standing on the child now, in the order of their layers.
  std::vector<Vec2> woundArrows() const {
    std::vector<Vec2> targets;
    for (int k = 1; k <= 4; ++k)
      if (arrowShown(hints(k))) targets.push_back(arrowFoot(hints(k)));
    return targets;
  }

  // The wound picture the arrow stood on (null once it is gone).
  const Sprite* woundAt(Vec2 point) const {
    for (const Node* n : scene_->characterLayer->getChildren()) {
      auto* sprite = dynamic_cast<const Sprite*>(n);
      if (!sprite || sprite == scene_->child || !sprite->isVisible() || sprite->getOpacity() == 0) continue;
      if (onScreen(sprite, sprite->getPosition()).distance(point) < 1) return sprite;
    }
    return nullptr;
  }

  void useTool(int tool) {
    // The arrows come up just after the pick.
    robot_.within(0.3, [&] { return !woundArrows().empty(); });
    const std::vector<Vec2> targets = woundArrows();
    switch (tool) {
      case Treatment_View::kTissue:
      case Treatment_View::kTowel: rub(tool, targets); break;
      case Treatment_View::kPlucker: pluck(targets); break;
      case Treatment_View::kCream:
        for (const Vec2& t : targets)
          if (!carryTo(tool, t)) return;
        break;
      default:
        // Dropper and plaster let go at the first eye or cut; they come back for the next one.
        if (!targets.empty()) carryTo(tool, targets.front());
        robot_.within(0.2, [&] { return !inHand(); });
        break;
    }
  }

  void rub(int tool, const std::vector<Vec2>& targets) {
    for (const Vec2& t : targets) {
      const Sprite* smudge = woundAt(t);
      if (!smudge) continue;
      if (!carryTo(tool, t)) return;
      const Vec2 centre = finger_;
      const double until = robot_.now() + kRubTimeout;
      for (int i = 0; smudge->getOpacity() > 0 && robot_.now() < until; ++i) {
        moveFinger(centre + Vec2(i % 2 ? kRubSwing : -kRubSwing, 0));
        if (!inHand() && smudge->getOpacity() > 0) return;
      }
    }
  }

  bool plateIn() const { return Robot::isShown(scene_->plate); }

  void pluck(std::vector<Vec2> targets) {
    for (int tries = 0; tries < 12; ++tries) {
      // With the plate out the tweezers are empty: tips on the first splinter still in the skin.
      if (!plateIn()) {
        const Sprite* stuck = nullptr;
        Vec2 at;
        for (const Vec2& t : targets)
          if ((stuck = woundAt(t))) {
            at = t;
            break;
          }
        if (!stuck) return;
        carryTo(Treatment_View::kPlucker, at, [&] { return plateIn(); });
        if (!robot_.within(0.5, [&] { return plateIn() && Robot::atRest(scene_->plate); })) return;
      }
      // Over to the plate the hand points at, where the tweezers let the splinter go.
      const Sprite* tray = scene_->plate;
      const Rect box = tray->getBoundingBox();
      carryTo(Treatment_View::kPlucker, onScreen(tray, {box.getMidX(), box.getMidY()}));
      // The finger stays down: once the plate has gone the arrows come back on the
      // splinters left and the tweezers follow the finger again.
      if (!robot_.within(1.0, [&] { return !plateIn() && Robot::atRest(scene_->plate) && !woundArrows().empty(); }))
        return;
      targets = woundArrows();
      moveFinger(finger_ + Vec2(1, 0));
      if (!inHand()) return;
    }
  }

  Robot& robot_;
  Treatment_View* scene_;
  Vec2 finger_;
  bool down_ = false;
};

}  // namespace

bool playLevel8(Robot& robot) {
  Treatment_View* scene = nullptr;
  if (!robot.waitUntil([&] { return (scene = robot.screen<Treatment_View>()) != nullptr; }, kSceneTimeout,
                       "the first-aid scene"))
    return false;
  CG_Setting_Panal* panel = scene->framePanel();
  FirstAidHands hands(robot, scene);
  if (!hands.play()) return false;
  return robot.waitUntil([&] { return panel && Robot::isShown(panel->nextItem); }, kNextButtonTimeout,
                         "the next button");
}
