// Level 6, the campfire, played the way a child plays it: follow the hand.
// Where it blinks, put the finger down; where it blinks next, carry the thing
// there. Where it slides, drag from its start to its end. Rake where it
// points with the rake's teeth, rub the stick up and down the way the hand
// swings until the flames show, tap the bag, and with the roasting stick's
// tip take a marshmallow, hold it in the fire until the hand moves to a
// child's mouth, and feed that child; three times.
//
// The robot looks only at what is on screen: the hint hand, whether a thing
// shows, and the picture under the finger (the teeth of the rake at its lower
// right, the tip of the roasting stick at its upper left).
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "Autoplay.h"
#include "CG_Setting_Panal.h"
#include "campfire/FireView.h"
#include "stage/headless_runner.h"

using namespace stage;

namespace {

constexpr double kSceneTimeout = 6;
constexpr double kFrame = HeadlessRunner::kFrameSeconds;
// A hint shows within this after the step before it ends (the longest wait:
// the roasting stick, 1.7 s after the bag is tapped).
constexpr double kHintTimeout = 4;
// After a pick the hand moves to the target within 0.2 s.
constexpr double kTargetTimeout = 1;
// A slide hint takes 1.5 s from its start to its start again.
constexpr double kSlideWatch = 1.6;
// The rubbing hint swings up and down in 2.5 s.
constexpr double kSwingWatch = 2.6;
// A hand moving along its hint goes less than this far (points) in a frame; farther is a jump.
constexpr float kHandJump = 20;
constexpr double kCarrySeconds = 0.4;
// Raking and rubbing go on at most this long.
constexpr double kRakeTimeout = 6;
constexpr double kRubTimeout = 10;
// A marshmallow roasts in 2.5 s of holding it in the fire.
constexpr double kRoastTimeout = 5;
constexpr double kNextButtonTimeout = 3;
// Each step gets a few tries before the robot gives up.
constexpr int kTries = 3;
// The rake sweeps this far (points) either side of where it must rake.
constexpr float kRakeSwing = 24;
// Where the working ends sit in their pictures (fractions from the lower left).
constexpr Vec2 kRakeTeeth{0.7f, 0.18f};
constexpr Vec2 kStickTip{0.135f, 0.87f};

// Where the hint hand points, on screen; none while it is put away.
std::optional<Vec2> handPoint(const Hand_Indication* hints) {
  const Vec2 at = hints->hand->getPosition();
  if (at == Hand_Indication::kParked) return std::nullopt;
  return hints->convertToWorldSpace(at);
}

class CampfirePlayer {
 public:
  CampfirePlayer(Robot& robot, FireView* scene)
      : robot_(robot), hands_(robot.runner()), scene_(scene), hints_(scene->frameHand()) {}

  bool play() {
    return giveInstruments() && gatherWood() && rakePit() && carryWood() && ringStones() && lightFire() &&
           openBag() && roastAndFeed() &&
           robot_.waitUntil([&] { return Robot::isShown(scene_->framePanel()->nextItem); }, kNextButtonTimeout,
                            "the next button");
  }

 private:
  // --- Eyes ---

  std::optional<Vec2> waitForHint(double timeout, std::optional<Vec2> notAt = std::nullopt) {
    std::optional<Vec2> seen;
    robot_.within(timeout, [&] {
      seen = handPoint(hints_);
      return seen && (!notAt || seen->distance(*notAt) > 1);
    });
    if (seen && notAt && seen->distance(*notAt) <= 1) return std::nullopt;
    return seen;
  }

  // Watches a sliding hint: where it starts, and the point it reaches farthest from there.
  std::optional<std::pair<Vec2, Vec2>> watchSlide() {
    const std::optional<Vec2> from = waitForHint(kHintTimeout);
    if (!from) return std::nullopt;
    Vec2 to = *from;
    const double until = robot_.now() + kSlideWatch;
    while (robot_.now() < until) {
      robot_.wait(kFrame);
      const std::optional<Vec2> p = handPoint(hints_);
      if (!p) return std::nullopt;
      if (p->distance(*from) > to.distance(*from)) to = *p;
    }
    return std::make_pair(*from, to);
  }

  // The held picture (the drag sprite) on screen, and a point in it by fractions of its size.
  Vec2 inHeldPicture(Vec2 fraction) const {
    const Rect box = scene_->dragSprite->getBoundingBox();
    return scene_->convertToWorldSpace(
        {box.getMinX() + box.size.width * fraction.x, box.getMinY() + box.size.height * fraction.y});
  }

  bool holding() const { return Robot::isShown(scene_->dragSprite) && Robot::atRest(scene_->dragSprite); }

  // --- Hands ---

  // Moves the held finger to `to` over `seconds`, one move a frame.
  void glide(Vec2 to, double seconds) {
    const Vec2 from = finger_;
    const int steps = std::max(1, static_cast<int>(std::lround(seconds / kFrame)));
    for (int i = 1; i <= steps; ++i) {
      robot_.wait(kFrame);
      move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
    }
  }
  void down(Vec2 at) {
    finger_ = at;
    hands_.touchDown(at);
  }
  void move(Vec2 at) {
    finger_ = at;
    hands_.touchMove(at);
  }
  void up() {
    hands_.touchUp(finger_);
    robot_.wait(kFrame);
  }
  // Waits until nothing the finger let go of is still flying.
  void settle() { robot_.within(1, [&] { return Robot::atRest(scene_->dragSprite); }); }

  // Puts the finger where the hand blinks, then carries what it picked to where the hand blinks next.
  bool pickAndCarry(const std::string& what) {
    for (int attempt = 0; attempt < kTries; ++attempt) {
      const std::optional<Vec2> pick = waitForHint(kHintTimeout);
      if (!pick) break;
      down(*pick);
      robot_.wait(kFrame);
      const std::optional<Vec2> target = waitForHint(kTargetTimeout, pick);
      if (!target) {
        up();
        settle();
        continue;
      }
      glide(*target, kCarrySeconds);
      up();
      settle();
      return true;
    }
    robot_.fail(what + ": the hand showed nowhere to carry it");
    return false;
  }

  // Drags from where a sliding hint starts to where it ends.
  bool followSlide(const std::string& what) {
    const auto slide = watchSlide();
    if (!slide) {
      robot_.fail(what + ": no sliding hand to follow");
      return false;
    }
    down(slide->first);
    robot_.wait(kFrame);
    glide(slide->second, kCarrySeconds);
    up();
    settle();
    return true;
  }

  // Holds the tool's working end (at `end` in the held picture) at `target`, sweeping `swing` either side.
  void workAt(Vec2 end, Vec2 target, float swing, int frame) {
    const Vec2 reach = inHeldPicture(end) - finger_;
    const float side = frame % 2 ? swing : -swing;
    move(target - reach + Vec2(side, side / 2));
  }

  // --- The steps ---

  bool giveInstruments() {
    for (int n = 1; n <= FireView::kChildren; ++n)
      if (!pickAndCarry("instrument " + std::to_string(n))) return false;
    return true;
  }

  bool gatherWood() {
    for (int n = 1; n <= FireView::kWood; ++n)
      if (!followSlide("wood " + std::to_string(n) + " to the pile")) return false;
    return true;
  }

  bool rakePit() {
    const std::optional<Vec2> rakeAt = waitForHint(kHintTimeout);
    if (!rakeAt) {
      robot_.fail("no hand at the rake");
      return false;
    }
    down(*rakeAt);
    robot_.wait(kFrame);
    const std::optional<Vec2> pit = waitForHint(kTargetTimeout, rakeAt);
    if (!pit || !holding()) {
      robot_.fail("the rake could not be picked up");
      return false;
    }
    glide(*pit - (inHeldPicture(kRakeTeeth) - finger_), kCarrySeconds);
    const double until = robot_.now() + kRakeTimeout;
    for (int frame = 0; holding(); ++frame) {
      if (robot_.now() >= until) {
        robot_.fail("raking did not finish within " + std::to_string(static_cast<int>(kRakeTimeout)) + " s");
        return false;
      }
      workAt(kRakeTeeth, *pit, kRakeSwing, frame);
      robot_.wait(kFrame);
    }
    up();
    settle();
    return true;
  }

  bool carryWood() {
    for (int bundle = 1; bundle <= 2; ++bundle)
      if (!followSlide("wood bundle " + std::to_string(bundle) + " to the pit")) return false;
    return true;
  }

  bool ringStones() {
    for (int n = 1; n <= FireView::kStones; ++n)
      if (!pickAndCarry("stone " + std::to_string(n))) return false;
    return true;
  }

  bool lightFire() {
    // The hand swings from the stick up, then down below it, and jumps back to
    // the stick for the next swing: that jump shows where the stick is.
    std::optional<Vec2> seen = waitForHint(kHintTimeout);
    if (!seen) {
      robot_.fail("no hand at the rubbing stick");
      return false;
    }
    std::optional<Vec2> start;
    Vec2 high = *seen, low = *seen;
    const double watchUntil = robot_.now() + 2 * kSwingWatch;
    for (double watched = 0; robot_.now() < watchUntil && (!start || watched < kSwingWatch); watched += kFrame) {
      robot_.wait(kFrame);
      const auto p = handPoint(hints_);
      if (!p) continue;
      if (p->distance(*seen) > kHandJump) start = *p;
      seen = p;
      if (p->y > high.y) high = *p;
      if (p->y < low.y) low = *p;
    }
    if (!start) {
      robot_.fail("the hand at the rubbing stick did not swing");
      return false;
    }
    down(*start);
    const double until = robot_.now() + kRubTimeout;
    for (int frame = 0; !Robot::isShown(scene_->fire); ++frame) {
      if (robot_.now() >= until) {
        robot_.fail("the fire did not light after " + std::to_string(static_cast<int>(kRubTimeout)) + " s of rubbing");
        return false;
      }
      robot_.wait(kFrame);
      // Up and down in ten-frame strokes.
      const float t = static_cast<float>(frame % 20) / 10;
      move(low + (high - low) * (t <= 1 ? t : 2 - t));
    }
    up();
    return true;
  }

  bool openBag() {
    for (int attempt = 0; attempt < kTries; ++attempt) {
      const std::optional<Vec2> bagAt = waitForHint(kHintTimeout);
      if (!bagAt) break;
      robot_.tap(*bagAt);
      // The bag tips its marshmallows out.
      if (robot_.within(0.5, [&] { return Robot::isShown(scene_->marshmallow(1)); })) return true;
    }
    robot_.fail("the bag did not open");
    return false;
  }

  // Moves the held stick so that its tip reaches `target`.
  void tipTo(Vec2 target) { glide(target - (inHeldPicture(kStickTip) - finger_), kCarrySeconds); }

  bool roastAndFeed() {
    for (int n = 1; n <= FireView::kChildren; ++n) {
      const std::string which = "marshmallow " + std::to_string(n);
      const std::optional<Vec2> stickAt = waitForHint(kHintTimeout);
      if (!stickAt) {
        robot_.fail(which + ": no hand at the roasting stick");
        return false;
      }
      down(*stickAt);
      robot_.wait(kFrame);
      const std::optional<Vec2> piece = waitForHint(kTargetTimeout, stickAt);
      if (!piece || !holding()) {
        robot_.fail(which + ": the stick showed no marshmallow to take");
        return false;
      }
      tipTo(*piece);
      const std::optional<Vec2> fireAt = waitForHint(kTargetTimeout, piece);
      if (!fireAt) {
        robot_.fail(which + " did not go onto the stick");
        return false;
      }
      tipTo(*fireAt);
      // Held still in the flames until the hand shows which child is hungry.
      const std::optional<Vec2> mouth = waitForHint(kRoastTimeout, fireAt);
      if (!mouth) {
        robot_.fail(which + " did not roast");
        return false;
      }
      tipTo(*mouth);
      up();
      settle();
    }
    return true;
  }

  Robot& robot_;
  HeadlessRunner& hands_;
  FireView* scene_;
  Hand_Indication* hints_;
  Vec2 finger_;
};

}  // namespace

bool playLevel6(Robot& robot) {
  FireView* scene = nullptr;
  if (!robot.waitUntil([&] { return (scene = robot.screen<FireView>()) != nullptr; }, kSceneTimeout,
                       "the campfire scene"))
    return false;
  return CampfirePlayer(robot, scene).play();
}
