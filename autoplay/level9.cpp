// Level 9, cleaning, played the way a child plays it.
//
// The room: press the thing a tapping hand points at, drag it to the container
// the arrow shows and let go; five times for each container. Then take the
// tool the arrow points at and work on what the arrows show (the duster on the
// cobwebs, the mop's head on the puddles, the vacuum cleaner along the dirt,
// the spray on the dusty spots, the towel on the wet spots) until each has
// gone.
//
// The van: take the tool the hand starts from; scrub foam all over the van
// with the sponge, aim the shower's jet at the foam, dry each drip with the
// towel, polish the scratches the arrows show. Then open each decoration group
// and tap an item other than the one the van wears (on the second page now and
// then), close the item panel, and wait for the next button.
//
// The robot holds the tool as the child holds it, so it aims with the part that
// does the work: it reads where that part is from the held picture's box.
#include <functional>
#include <string>
#include <vector>

#include "Autoplay.h"
#include "CG_Setting_Panal.h"
#include "cleaning/Inner_Cleaning_Room.h"
#include "cleaning/Outer_Cleaning_Room.h"
#include "stage/headless_runner.h"
#include "stage/random.h"

using namespace stage;

namespace {

constexpr double kFrame = HeadlessRunner::kFrameSeconds;
constexpr double kSceneTimeout = 8;
constexpr double kHintTimeout = 6;
// Time to see whether a press picked something up.
constexpr double kReaction = 0.2;
// How long the finger takes to carry a thing to its container.
constexpr double kCarrySeconds = 0.35;
constexpr double kTargetTimeout = 25;
constexpr double kStepTimeout = 60;
constexpr double kPanelTimeout = 5;
constexpr double kNextButtonTimeout = 5;
constexpr int kPickTries = 20;
// Rubbing: how far the finger swings either side of its aim, in points.
constexpr float kSwing = 8;

Vec2 worldOf(const Node* node) {
  return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// The middle of a node's box as it is on screen.
Vec2 boxCentre(const Node* node) {
  const Rect box = node->getBoundingBox();
  const Vec2 middle{box.getMidX(), box.getMidY()};
  return node->getParent() ? node->getParent()->convertToWorldSpace(middle) : middle;
}

// The middle of the part of a node's box that is on screen.
Vec2 seenCentre(const Node* node) {
  const Rect box = node->getBoundingBox();
  Vec2 a{box.getMinX(), box.getMinY()}, b{box.getMaxX(), box.getMaxY()};
  if (node->getParent()) {
    a = node->getParent()->convertToWorldSpace(a);
    b = node->getParent()->convertToWorldSpace(b);
  }
  const float x0 = std::max(a.x, 0.0f), x1 = std::min(b.x, 1024.0f);
  const float y0 = std::max(a.y, 0.0f), y1 = std::min(b.y, 768.0f);
  return {(x0 + x1) / 2, (y0 + y1) / 2};
}

// The held picture shows under the finger: visible, and on the screen (a tool
// that has been carried away waits, visible, beyond the right edge).
bool inHand(const Sprite* carry) {
  if (!carry->isVisible()) return false;
  const Rect box = carry->getBoundingBox();
  const Vec2 a = carry->getParent()->convertToWorldSpace({box.getMinX(), box.getMinY()});
  const Vec2 b = carry->getParent()->convertToWorldSpace({box.getMaxX(), box.getMaxY()});
  return a.x < 1024 && b.x > 0 && a.y < 768 && b.y > 0;
}

bool handShown(const Hand_Indication* hints) {
  return hints->hand->getOpacity() > 0 && Robot::isShown(hints->hand);
}
bool arrowShown(const Hand_Indication* hints) { return Robot::isShown(hints->arrow); }
Vec2 handPoint(const Hand_Indication* hints) { return worldOf(hints->hand); }
Vec2 arrowTip(const Hand_Indication* hints) { return worldOf(hints->arrow); }

// Slides a held finger from `from` to `to` in one move a frame, until `stop` holds.
void slide(Robot& robot, Vec2 from, Vec2 to, double seconds, const std::function<bool()>& stop) {
  const int steps = std::max(1, static_cast<int>(seconds / kFrame));
  for (int i = 1; i <= steps && !stop(); ++i) {
    robot.runner().touchMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
    robot.wait(kFrame);
  }
}

// Holds the finger at `aim()` and rubs to and fro around it until `done` holds.
bool rubAt(Robot& robot, const std::function<Vec2()>& aim, const std::function<bool()>& done,
           const std::function<bool()>& holding, double timeout, const std::string& what) {
  const double until = robot.now() + timeout;
  for (int i = 0; !done(); ++i) {
    if (robot.now() >= until) {
      robot.fail(what + " was not done after " + std::to_string(static_cast<int>(timeout)) + " s of rubbing");
      return false;
    }
    if (!holding()) return true;  // the tool went away
    const float swing = (i % 4 < 2 ? 1.0f : -1.0f) * kSwing * static_cast<float>(i % 2 + 1) / 2;
    robot.runner().touchMove(aim() + Vec2(swing, 0));
    robot.wait(kFrame);
  }
  return true;
}

// --- The room ------------------------------------------------------------------

// Presses `at`; true when the press picked something up (the held picture shows).
bool pressAndHold(Robot& robot, Vec2 at, const std::function<bool()>& holding) {
  robot.runner().touchDown(at);
  robot.wait(kFrame);
  if (holding()) return true;
  robot.runner().touchUp(at);
  robot.within(kReaction, [] { return false; });
  return false;
}

bool tidyUp(Robot& robot, Inner_Cleaning_Room* room, int step) {
  Hand_Indication* containerArrow = ICR_Hand[7];
  auto holding = [room] { return room->carry->isVisible() && room->carry->getNumberOfRunningActions() == 0; };
  int tries = 0;
  while (room->step() == step) {
    if (++tries > Inner_Cleaning_Room::kObjects * kPickTries) {
      robot.fail("the objects of step " + std::to_string(step) + " would not go into their container");
      return false;
    }
    // The tapping hands point at what still lies about.
    int k = 0;
    if (!robot.within(kHintTimeout, [&] {
          for (k = 1; k <= Inner_Cleaning_Room::kObjects; ++k)
            if (handShown(ICR_Hand[k])) return true;
          return room->step() != step;
        })) {
      robot.fail("no hand points at a thing to tidy");
      return false;
    }
    if (room->step() != step) break;
    const Vec2 at = handPoint(ICR_Hand[k]);
    if (!pressAndHold(robot, at, holding)) continue;
    if (!robot.within(1, [&] { return arrowShown(containerArrow); })) {
      robot.runner().touchUp(at);
      continue;
    }
    const Vec2 into = arrowTip(containerArrow);
    slide(robot, at, into, kCarrySeconds, [&] { return !room->carry->isVisible(); });
    robot.runner().touchUp(into);
    robot.wait(kFrame);
  }
  return true;
}

// Takes the tool the arrow points at; true once it is held.
bool takeTool(Robot& robot, const std::function<bool()>& holding, const std::string& what) {
  Hand_Indication* toolArrow = ICR_Hand[7];
  for (int i = 0; i < kPickTries; ++i) {
    if (!robot.waitUntil([&] { return arrowShown(toolArrow); }, kHintTimeout, "the arrow at the " + what)) return false;
    if (pressAndHold(robot, arrowTip(toolArrow), holding)) return true;
  }
  robot.fail("the " + what + " could not be picked up");
  return false;
}

// The targets the arrows show now: the hint layers (1..n) whose arrow shows, with the points.
std::vector<std::pair<int, Vec2>> arrowTargets(Hand_Indication* const* hints, int n) {
  std::vector<std::pair<int, Vec2>> targets;
  for (int k = 1; k <= n; ++k)
    if (arrowShown(hints[k])) targets.push_back({k, arrowTip(hints[k])});
  return targets;
}

// Holds the step's tool and works on each target the arrows show, the working
// part of the tool (`workingPoint`, relative to the finger) on the target.
bool cleanTargets(Robot& robot, Inner_Cleaning_Room* room, int step, int targetCount, const std::string& what,
                  const std::function<Vec2()>& workingOffset, const std::function<bool(int)>& clean) {
  // The tool shows under the finger until the step ends and it flies away.
  auto holding = [room, step] { return inHand(room->carry) && room->step() == step; };
  const double until = robot.now() + kStepTimeout;
  while (room->step() == step) {
    if (robot.now() >= until) {
      robot.fail("the " + what + " step did not end");
      return false;
    }
    if (!takeTool(robot, holding, what)) return false;
    std::vector<std::pair<int, Vec2>> targets;
    robot.within(1, [&] { return !(targets = arrowTargets(ICR_Hand, targetCount)).empty(); });
    Vec2 finger = room->convertToWorldSpace(room->touchPoint);
    for (const auto& [number, point] : targets) {
      // Plain copies: lambdas do not capture structured bindings on every compiler.
      const int k = number;
      const Vec2 target = point;
      auto aim = [&] { return target - workingOffset(); };
      slide(robot, finger, aim(), kCarrySeconds, [&] { return !holding(); });
      if (!rubAt(robot, aim, [&] { return clean(k); }, holding, kTargetTimeout, what + " target " + std::to_string(k)))
        return false;
      finger = aim();
    }
    robot.runner().touchUp(finger);
    robot.wait(kFrame);
  }
  return true;
}

bool vacuum(Robot& robot, Inner_Cleaning_Room* room) {
  auto holding = [room] { return inHand(room->carry) && room->step() == Inner_Cleaning_Room::kStepVacuum; };
  const double until = robot.now() + kStepTimeout;
  while (room->step() == Inner_Cleaning_Room::kStepVacuum) {
    if (robot.now() >= until) {
      robot.fail("the dirt would not go");
      return false;
    }
    if (!takeTool(robot, holding, "vacuum cleaner")) return false;
    // The hand sweeps along the dirt: follow it to and fro.
    if (!robot.waitUntil([] { return handShown(ICR_Hand[1]); }, kHintTimeout, "the hand along the dirt")) return false;
    const Vec2 a = handPoint(ICR_Hand[1]);
    const Vec2 from{380, a.y}, to{620, a.y};
    Vec2 finger = room->convertToWorldSpace(room->touchPoint);
    slide(robot, finger, from, 0.2, [&] { return !holding(); });
    for (int pass = 0; holding() && robot.now() < until; ++pass)
      slide(robot, pass % 2 ? to : from, pass % 2 ? from : to, 0.5, [&] { return !holding(); });
    robot.runner().touchUp(from);
    robot.wait(kFrame);
  }
  return true;
}

bool playRoom(Robot& robot) {
  Inner_Cleaning_Room* room = nullptr;
  if (!robot.waitUntil([&] { return (room = robot.screen<Inner_Cleaning_Room>()) != nullptr; }, kSceneTimeout,
                       "the room-cleaning scene"))
    return false;
  for (int step : {Inner_Cleaning_Room::kStepDustbin, Inner_Cleaning_Room::kStepToyBox,
                   Inner_Cleaning_Room::kStepSuitcase})
    if (!tidyUp(robot, room, step)) return false;

  // The duster works where the finger is; the mop with the middle of its head.
  auto atFinger = [] { return Vec2{0, 0}; };
  auto mopHead = [room] {
    const Rect box = room->carry->getBoundingBox();
    return room->convertToWorldSpace({box.getMidX(), box.getMinY() + 7}) - room->convertToWorldSpace(room->touchPoint);
  };
  auto middle = [room] {
    return boxCentre(room->carry) - room->convertToWorldSpace(room->touchPoint);
  };
  return cleanTargets(robot, room, Inner_Cleaning_Room::kStepWebDuster, Inner_Cleaning_Room::kCobwebs, "duster",
                      atFinger, [room](int k) { return room->cobweb(k)->getOpacity() == 0; }) &&
         cleanTargets(robot, room, Inner_Cleaning_Room::kStepMop, Inner_Cleaning_Room::kPuddles, "mop", mopHead,
                      [room](int k) { return room->puddle(k)->getOpacity() == 0; }) &&
         vacuum(robot, room) &&
         cleanTargets(robot, room, Inner_Cleaning_Room::kStepSpray, Inner_Cleaning_Room::kSpots, "spray", middle,
                      [room](int k) { return room->spot(k)->getOpacity() == 255; }) &&
         cleanTargets(robot, room, Inner_Cleaning_Room::kStepTowel, Inner_Cleaning_Room::kSpots, "towel", middle,
                      [room](int k) { return room->spot(k)->getOpacity() == 0; });
}

// --- The van -------------------------------------------------------------------

// Takes the tool the hint hand starts from (the tool shown at the right edge); true once held.
bool takeWashTool(Robot& robot, Outer_Cleaning_Room* van, int tool, const std::string& what) {
  auto holding = [van] { return inHand(van->carry) && van->carry->getNumberOfRunningActions() == 0; };
  for (int i = 0; i < kPickTries; ++i) {
    if (!robot.waitUntil([] { return handShown(OCR_Hand[4]); }, kHintTimeout, "the hand at the " + what))
      return false;
    if (pressAndHold(robot, seenCentre(van->tool(tool)), holding)) return true;
  }
  robot.fail("the " + what + " could not be picked up");
  return false;
}

// Works the held tool over the van: `aims` lists where the working part must go next.
bool washWith(Robot& robot, Outer_Cleaning_Room* van, int step, int tool, const std::string& what,
              const std::function<std::vector<Vec2>()>& aims, const std::function<Vec2()>& workingOffset,
              const std::function<bool(Vec2)>& doneAt) {
  auto holding = [van, step] { return inHand(van->carry) && van->step() == step; };
  const double until = robot.now() + kStepTimeout;
  while (van->step() == step) {
    if (robot.now() >= until) {
      robot.fail("the " + what + " step did not end");
      return false;
    }
    if (!takeWashTool(robot, van, tool, what)) return false;
    Vec2 finger = van->convertToWorldSpace(van->touchPoint);
    while (holding() && robot.now() < until) {
      const std::vector<Vec2> targets = aims();
      if (targets.empty()) break;
      const Vec2 target = targets.front();
      auto aim = [&] { return target - workingOffset(); };
      slide(robot, finger, aim(), 0.1, [&] { return !holding(); });
      if (!rubAt(robot, aim, [&] { return doneAt(target); }, holding, kTargetTimeout, what)) return false;
      finger = aim();
    }
    robot.runner().touchUp(finger);
    robot.wait(kFrame);
  }
  return true;
}

bool washVan(Robot& robot, Outer_Cleaning_Room* van) {
  auto fingerOf = [van] { return van->convertToWorldSpace(van->touchPoint); };
  auto heldMiddle = [van, fingerOf] { return boxCentre(van->carry) - fingerOf(); };

  // Foam: first a sweep over the whole van, row by row, then the bare patches left.
  if (!takeWashTool(robot, van, 1, "sponge")) return false;
  auto sponging = [van] { return inHand(van->carry) && van->step() == Outer_Cleaning_Room::kStepSponge; };
  Vec2 finger = fingerOf();
  const Vec2 grip = heldMiddle();
  for (float y = 170; y <= 420 && sponging(); y += 25) {
    const Vec2 from = Vec2{90, y} - grip, to = Vec2{700, y} - grip;
    slide(robot, finger, from, 0.1, [&] { return !sponging(); });
    slide(robot, from, to, 1.0, [&] { return !sponging(); });
    finger = to;
  }
  robot.runner().touchUp(finger);
  robot.wait(kFrame);
  auto bare = [van] {
    std::vector<Vec2> left;
    for (Sprite* b : van->bubbles)
      if (!b->isVisible()) left.push_back(worldOf(b));
    return left;
  };
  auto foamedAt = [van](Vec2 at) {
    for (Sprite* b : van->bubbles)
      if (worldOf(b) == at) return b->isVisible();
    return true;
  };
  if (!washWith(robot, van, Outer_Cleaning_Room::kStepSponge, 1, "sponge", bare, heldMiddle, foamedAt)) return false;

  // Rinse: the jet on each bubble of foam still there.
  auto foam = [van] {
    std::vector<Vec2> left;
    for (Sprite* b : van->bubbles)
      if (b->isVisible() && b->getOpacity() == 255) left.push_back(worldOf(b));
    return left;
  };
  auto jet = [van, fingerOf] {
    const Rect box = van->jetBox();
    return van->convertToWorldSpace({box.getMidX(), box.getMidY()}) - fingerOf();
  };
  auto rinsed = [van](Vec2 at) {
    for (Sprite* b : van->bubbles)
      if (worldOf(b) == at) return b->getOpacity() != 255;
    return true;
  };
  if (!washWith(robot, van, Outer_Cleaning_Room::kStepShower, 2, "shower", foam, jet, rinsed)) return false;

  // Dry: the cloth on each drip still running.
  auto drips = [van] {
    std::vector<Vec2> left;
    for (Sprite* d : van->drips)
      if (d->isVisible()) left.push_back(worldOf(d));
    return left;
  };
  auto cloth = [van, fingerOf] {
    const Rect box = van->towelBox();
    return van->convertToWorldSpace({box.getMidX(), box.getMidY()}) - fingerOf();
  };
  auto dried = [van](Vec2 at) {
    for (Sprite* d : van->drips)
      if (d->isVisible() && (worldOf(d) - at).length() < 20) return false;
    return true;
  };
  if (!washWith(robot, van, Outer_Cleaning_Room::kStepTowel, 3, "towel", drips, cloth, dried)) return false;

  // Polish: the arrows show the scratches.
  auto scratchesLeft = [van] {
    std::vector<Vec2> left;
    for (int k = 1; k <= Outer_Cleaning_Room::kScratches; ++k)
      if (van->scratch(k)->getOpacity() > 0) left.push_back(boxCentre(van->scratch(k)));
    return left;
  };
  auto polished = [van](Vec2 at) {
    for (int k = 1; k <= Outer_Cleaning_Room::kScratches; ++k)
      if (boxCentre(van->scratch(k)) == at) return van->scratch(k)->getOpacity() == 0;
    return true;
  };
  return washWith(robot, van, Outer_Cleaning_Room::kStepPolisher, 4, "polisher", scratchesLeft, heldMiddle, polished);
}

bool decorate(Robot& robot, Outer_Cleaning_Room* van) {
  for (int g = 1; g <= Outer_Cleaning_Room::kGroups; ++g) {
    if (!robot.waitUntil([&] { return Robot::atRest(van->groupLayer) && Robot::isShown(van->groupButton(g)); },
                         kPanelTimeout + 6, "the group panel"))
      return false;
    // Taps that come while input is still closed are lost: tap again until the panels swap.
    if (!robot.within(kPanelTimeout, [&] {
          if (!Robot::atRest(van->groupLayer)) return true;
          robot.tap(boxCentre(van->groupButton(g)));
          return robot.within(kReaction, [&] { return !Robot::atRest(van->groupLayer); });
        })) {
      robot.fail("group " + std::to_string(g) + " did not open");
      return false;
    }
    if (!robot.waitUntil([&] { return Robot::atRest(van->itemLayer) && van->itemLayer->getPositionX() == 0; },
                         kPanelTimeout, "the item panel"))
      return false;
    // Some other item than the one the van wears, now and then from the second page.
    const int count = Outer_Cleaning_Room::kItemsInGroup[static_cast<size_t>(g - 1)];
    const int item = Random::getInstance().uniformInt(2, count);
    if (item > 3 && !robot.within(kPanelTimeout, [&] {
          if (van->page() == 1) return true;
          robot.tap(boxCentre(van->pageDown));
          return robot.within(kReaction, [&] { return van->page() == 1; });
        })) {
      robot.fail("the second page of group " + std::to_string(g) + " did not open");
      return false;
    }
    Sprite* button = van->itemButton(item);
    if (!robot.waitUntil([&] { return Robot::isShown(button) && button->getNumberOfRunningActions() == 0; },
                         kPanelTimeout, "item " + std::to_string(item)))
      return false;
    const Vec2 at = boxCentre(button);
    if (!robot.within(kPanelTimeout, [&] {
          if (van->chosenItem(g) == item) return true;
          robot.tap(at);
          return van->chosenItem(g) == item;
        })) {
      robot.fail("item " + std::to_string(item) + " of group " + std::to_string(g) + " did not go on the van");
      return false;
    }
    if (g == Outer_Cleaning_Room::kGroups) break;
    if (!robot.within(kPanelTimeout, [&] {
          if (!Robot::atRest(van->itemLayer)) return true;
          robot.tap(boxCentre(van->closeButton));
          return robot.within(kReaction, [&] { return !Robot::atRest(van->itemLayer); });
        })) {
      robot.fail("the item panel of group " + std::to_string(g) + " did not close");
      return false;
    }
  }
  CG_Setting_Panal* panel = van->framePanel();
  return robot.waitUntil([&] { return panel && Robot::isShown(panel->nextItem); }, kNextButtonTimeout,
                         "the next button");
}

bool playVan(Robot& robot) {
  Outer_Cleaning_Room* van = nullptr;
  if (!robot.waitUntil([&] { return (van = robot.screen<Outer_Cleaning_Room>()) != nullptr; }, kSceneTimeout,
                       "the vehicle wash"))
    return false;
  return washVan(robot, van) && decorate(robot, van);
}

}  // namespace

bool playLevel9(Robot& robot) { return playRoom(robot) && playVan(robot); }
