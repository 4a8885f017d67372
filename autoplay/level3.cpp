// Level 3, the tent, played the way a child plays it: tap a tent on the board
// once it has grown, then follow the hand. Where the hand taps, tap; where it
// slides, slide the finger the same way (the swipes up the tent, the backpack
// into the tent). In the pegging scene put the finger on the tool under the
// arrow, carry it to one of the pulsing rings and lift; again and again until
// the scene closes.
//
// A tap or a slide that comes too early (the tent still moving, a tool still
// sliding in) is simply lost, as it would be for a child: the robot watches
// the hand again and repeats it.
#include "level3.h"

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "Autoplay.h"
#include "CG_Setting_Panal.h"
#include "stage/headless_runner.h"
#include "stage/random.h"
#include "tent/Tent_Inner_View.h"
#include "tent/Tent_Making_View.h"

using namespace stage;

namespace {

constexpr double kFrame = HeadlessRunner::kFrameSeconds;
constexpr double kSceneTimeout = 6;
// The board grows in from 1 s to 1.5 s after the scene opens.
constexpr double kBoardTimeout = 4;
// A new hint shows within a few seconds of the last step (the pegging scene's fade included).
constexpr double kHintTimeout = 6;
// Time to see whether a tap or a slide did something before trying again.
constexpr double kReaction = 0.3;
// Long enough to tell a hand that taps in place from one that slides.
constexpr double kStillLook = 0.25;
constexpr float kStill = 1;
// One slide of the hint takes 1.5 s; watch up to two.
constexpr double kSlideLook = 3.2;
constexpr double kSlideSeconds = 0.6;
constexpr double kCarrySeconds = 0.4;
constexpr int kTriesPerStep = 12;
constexpr double kPeggingTimeout = 60;
constexpr double kNextButtonTimeout = 3;
// A part of the camp site has three or four steps; a lost tap or slide costs one more.
constexpr int kStepsPerPart = 12;

bool fail(Robot& robot, const std::string& where) {
  robot.fail(where + ": the steps did not come to an end");
  return false;
}

bool onScreen(Vec2 p) { return p.x >= 0 && p.x <= 1024 && p.y >= 0 && p.y <= 768; }

// Where the hint hand's fingertip is, in world points.
Vec2 fingertip(const Hand_Indication* hints) { return hints->convertToWorldSpace(hints->hand->getPosition()); }

bool handShown(const Hand_Indication* hints) {
  return hints->hand->getOpacity() > 0 && onScreen(fingertip(hints));
}

// What the hand shows: a tap at `from`, or a slide from `from` to `to`.
struct Hint {
  bool slide = false;
  Vec2 from, to;
};

// Watches the hand until it says what to do.
std::optional<Hint> readHint(Robot& robot, const Hand_Indication* hints, const std::function<bool()>& elsewhere) {
  if (!robot.within(kHintTimeout, [&] { return handShown(hints) || elsewhere(); }) || elsewhere())
    return std::nullopt;
  const Vec2 first = fingertip(hints);
  robot.within(kStillLook, [&] { return !handShown(hints) || fingertip(hints).distance(first) > kStill; });
  if (handShown(hints) && fingertip(hints).distance(first) <= kStill) return Hint{false, first, first};

  // A slide: the hand fades where it ends, then shows again where it starts.
  Hint hint{true, {}, {}};
  const bool seen = robot.within(kSlideLook, [&] {
    const uint8_t opacity = hints->hand->getOpacity();
    if (opacity > 0 && opacity < 255 && onScreen(fingertip(hints))) hint.to = fingertip(hints);
    return hint.to != Vec2() && opacity == 255;
  });
  if (!seen) return std::nullopt;
  hint.from = fingertip(hints);
  return hint;
}

// The hand leaves its hint (it parks) once a step has taken.
bool handParked(const Hand_Indication* hints) { return !onScreen(fingertip(hints)); }

// Moves a held finger from `from` to `to` frame by frame, stopping early once `done` holds.
void slideFinger(Robot& robot, Vec2 from, Vec2 to, double seconds, const std::function<bool()>& done) {
  const int steps = std::max(1, static_cast<int>(std::lround(seconds / kFrame)));
  for (int i = 1; i <= steps && !done(); ++i) {
    robot.wait(kFrame);
    robot.runner().touchMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
  }
}

// --- The camp site -----------------------------------------------------------------

bool chooseTent(Robot& robot, Tent_Making_View* site, int tent) {
  const Sprite* board = site->selectionPanel;
  if (!robot.waitUntil(
          [&] { return board->getNumberOfRunningActions() == 0 && board->getScale() > 0.99f; }, kBoardTimeout,
          "the tent board"))
    return false;
  for (int tries = 0; tries < kTriesPerStep; ++tries) {
    robot.tap(Robot::centreOf(site->thumbnail(tent)));
    if (robot.within(kReaction, [&] { return board->getNumberOfRunningActions() > 0; })) return true;
  }
  robot.fail("the board did not take a tap on tent " + std::to_string(tent));
  return false;
}

// Follows one hint of the camp site's hand; true once the step took.
bool followHint(Robot& robot, Tent_Making_View* site, const std::function<bool()>& elsewhere) {
  Hand_Indication* hints = site->frameHand();
  for (int tries = 0; tries < kTriesPerStep; ++tries) {
    const std::optional<Hint> hint = readHint(robot, hints, elsewhere);
    if (elsewhere()) return true;
    if (!hint) {
      robot.fail("no hint from the hand on the camp site");
      return false;
    }
    auto took = [&] { return handParked(hints) || elsewhere(); };
    if (!hint->slide) {
      robot.tap(hint->from);
    } else {
      auto& hands = robot.runner();
      hands.touchDown(hint->from);
      slideFinger(robot, hint->from, hint->to, kSlideSeconds, [] { return false; });
      hands.touchUp(hint->to);
    }
    if (robot.within(kReaction, took)) return true;
  }
  robot.fail("the camp site did not follow its hand");
  return false;
}

// --- Pegging ------------------------------------------------------------------------

Vec2 arrowTip(const Hand_Indication* hints) { return hints->convertToWorldSpace(hints->arrow->getPosition()); }

bool arrowShown(const Hand_Indication* hints) { return hints->arrow->isVisible() && onScreen(arrowTip(hints)); }

// The shown ring nearest `finger`, in world points. Only while the pegging scene
// is on screen: its hint layers go with it.
std::optional<Vec2> nearestRing(Vec2 finger) {
  std::optional<Vec2> best;
  float nearest = std::numeric_limits<float>::max();
  for (int n = 1; n <= Tent_Inner_View::kTargets; ++n) {
    const Hand_Indication* hints = TI_Hand[n];
    if (!hints) continue;
    const Vec2 centre = hints->convertToWorldSpace(hints->ring1->getPosition());
    if (!onScreen(centre)) continue;
    if (centre.distance(finger) < nearest) nearest = centre.distance(finger), best = centre;
  }
  return best;
}

// One carry: the tool under the arrow to the nearest ring. False when nothing was carried.
bool carryTool(Robot& robot, const Tent_Inner_View* pegging) {
  auto gone = [&] { return robot.screen<Tent_Inner_View>() != pegging; };
  const Hand_Indication* toolHints = TI_Hand[Tent_Inner_View::kToolHints];
  if (!robot.within(kHintTimeout, [&] { return gone() || arrowShown(toolHints); })) return false;
  if (gone()) return true;
  auto& hands = robot.runner();
  const Vec2 grip = arrowTip(toolHints);
  hands.touchDown(grip);
  robot.wait(kFrame);
  const std::optional<Vec2> ring = gone() ? std::nullopt : nearestRing(grip);
  if (!ring) {
    hands.touchUp(grip);
    robot.within(kReaction, [] { return false; });
    return false;
  }
  // The rings clear the moment the tool is dropped on one.
  slideFinger(robot, grip, *ring, kCarrySeconds, [&] { return gone() || !nearestRing(grip); });
  hands.touchUp(*ring);
  robot.wait(kFrame);
  return true;
}

bool playPegging(Robot& robot) {
  Tent_Inner_View* pegging = nullptr;
  if (!robot.waitUntil([&] { return (pegging = robot.screen<Tent_Inner_View>()) != nullptr; }, kSceneTimeout,
                       "the pegging scene"))
    return false;
  const double until = robot.now() + kPeggingTimeout;
  int missed = 0;
  while (robot.screen<Tent_Inner_View>() == pegging || robot.runner().inTransition()) {
    if (robot.now() >= until || missed > kTriesPerStep) {
      robot.fail("the pegging scene did not close");
      return false;
    }
    missed = carryTool(robot, pegging) ? 0 : missed + 1;
  }
  return true;
}

}  // namespace

bool playTentLevel(Robot& robot, int tent) {
  Tent_Making_View* site = nullptr;
  if (!robot.waitUntil([&] { return (site = robot.screen<Tent_Making_View>()) != nullptr; }, kSceneTimeout,
                       "the camp site"))
    return false;
  if (!chooseTent(robot, site, tent)) return false;

  CG_Setting_Panal* panel = site->framePanel();
  auto complete = [&] { return panel && Robot::isShown(panel->nextItem); };
  auto pegging = [&] { return robot.screen<Tent_Making_View>() != site; };
  // Unroll, stand the frame, and the tap that opens the pegging scene.
  for (int step = 0; !pegging(); ++step)
    if (step > kStepsPerPart || !followHint(robot, site, pegging)) return fail(robot, "the camp site before pegging");
  if (!playPegging(robot)) return false;
  if (!robot.waitUntil([&] { return robot.screen<Tent_Making_View>() == site; }, kSceneTimeout,
                       "the return to the camp site"))
    return false;
  // Two swipes up, the tap that brings the backpack, and the backpack into the tent.
  auto gone = [&] { return complete() || pegging(); };
  for (int step = 0; !complete(); ++step) {
    if (pegging()) return fail(robot, "the camp site after pegging");
    if (step > kStepsPerPart || !followHint(robot, site, gone)) return fail(robot, "the camp site after pegging");
    // The backpack's drop shows the next button half a second later.
    robot.within(kNextButtonTimeout, [&] { return complete() || handShown(site->frameHand()); });
  }
  return true;
}

bool playLevel3(Robot& robot) {
  return playTentLevel(robot, Random::getInstance().uniformInt(1, Tent_Making_View::kTents));
}
