// Level 5, dress-up, played the way a child plays it: pick the categories in
// some order; for each, bring its button into view (dragging the list when the
// button is cut off at the edge), tap it, wait for the thumbnails to come in,
// turn the page with the lit arrow when the item wanted is on the second page,
// and tap a thumbnail of an item the child does not wear yet. The robot
// remembers which categories it has changed, as a child looks at the outfit.
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <utility>

#include "Autoplay.h"
#include "CG_Setting_Panal.h"
#include "dressup/Dresssup_View.h"
#include "stage/headless_runner.h"
#include "stage/random.h"

using namespace stage;

namespace {

constexpr double kSceneTimeout = 5;
// Input opens one second after the scene is built, the list has slid in by then.
constexpr double kInputOpens = 1.1;
// The side panel goes out and comes back in 1.1 s.
constexpr double kPanelTimeout = 2.5;
// The copy flies for 0.2 s; input stays closed for 1 s after a thumbnail tap.
constexpr double kAfterThumbnail = 1.05;
constexpr double kScrollTimeout = 3;
constexpr double kDragSeconds = 0.4;
constexpr double kNextButtonTimeout = 2;
constexpr int kTriesPerCategory = 3;
// A button counts as in view when no more than this much of it is cut off (points).
constexpr float kCutAllowed = 2;

// Fisher-Yates with the engine's bounded draw. std::shuffle's order is the
// standard library's own (libstdc++ and libc++ differ), and a seed must give
// the same play in every build, the web page's included.
template <size_t N>
void shuffle(std::array<int, N>& items, Random& choice) {
  for (int i = static_cast<int>(N) - 1; i > 0; --i)
    std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(choice.uniformInt(0, i))]);
}

// A node's box in design points on screen.
Rect worldBox(const Node* node) {
  const Size s = node->getContentSize();
  const Vec2 a = node->convertToWorldSpace({0, 0});
  const Vec2 b = node->convertToWorldSpace({s.width, s.height});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// The part of the button that the list's window shows.
Rect shownPart(const Dresssup_View* scene, int k) {
  const Rect button = worldBox(scene->categoryButton(k));
  const Rect window = worldBox(scene->categoryList);
  const float x0 = std::max(button.getMinX(), window.getMinX()), x1 = std::min(button.getMaxX(), window.getMaxX());
  const float y0 = std::max(button.getMinY(), window.getMinY()), y1 = std::min(button.getMaxY(), window.getMaxY());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Drags the list until button k shows whole; true when it does.
bool scrollIntoView(Robot& robot, const Dresssup_View* scene, int k) {
  for (int attempt = 0; attempt < kTriesPerCategory; ++attempt) {
    const Rect button = worldBox(scene->categoryButton(k));
    const Rect window = worldBox(scene->categoryList);
    float lift = 0;
    if (button.getMinY() < window.getMinY() - kCutAllowed) lift = window.getMinY() - button.getMinY();
    else if (button.getMaxY() > window.getMaxY() + kCutAllowed) lift = window.getMaxY() - button.getMaxY();
    else return true;
    // A slow drag that rests before lifting does not glide; a little more than
    // needed, as the list stops at its end anyway.
    const Vec2 from{window.getMidX(), window.getMidY() - lift / 2};
    const Vec2 to = from + Vec2(0, lift + (lift > 0 ? 10.0f : -10.0f));
    robot.drag(from, to, kDragSeconds);
    if (!robot.within(kScrollTimeout, [&] { return !scene->categoryList->isScrolling(); })) return false;
  }
  const Rect button = worldBox(scene->categoryButton(k));
  const Rect window = worldBox(scene->categoryList);
  return button.getMinY() >= window.getMinY() - kCutAllowed && button.getMaxY() <= window.getMaxY() + kCutAllowed;
}

bool pageShows(const Dresssup_View* scene, int n) { return Robot::isShown(scene->slot(n)); }

// Puts item n on in the open category; true once the child wears a new picture.
bool putOn(Robot& robot, Dresssup_View* scene, int k, int n) {
  if (!pageShows(scene, n)) {
    // The item is on the other page: the lit arrow turns to it.
    Sprite* arrow = scene->downButton->getOpacity() == Dresssup_View::kLit ? scene->downButton : scene->upButton;
    if (!robot.within(kPanelTimeout, [&] { return Robot::atRest(arrow); })) return false;
    robot.tap(arrow);
    if (!robot.within(kPanelTimeout, [&] { return pageShows(scene, n); })) return false;
  }
  Texture2D* before = scene->worn(k)->getTexture();
  robot.tap(scene->slot(n));
  robot.wait(kAfterThumbnail);
  return scene->worn(k)->getTexture() != before;
}

bool dress(Robot& robot, Dresssup_View* scene, int k, Random& choice) {
  for (int attempt = 0; attempt < kTriesPerCategory; ++attempt) {
    if (!scrollIntoView(robot, scene, k)) continue;
    Button* button = scene->categoryButton(k);
    const Rect part = shownPart(scene, k);
    robot.tap(Vec2(part.getMidX(), part.getMidY()));
    // The button pulses once its category is open, and the thumbnails come in.
    if (!robot.within(kPanelTimeout, [&] { return !Robot::atRest(button) && Robot::atRest(scene->sidePanelLayer); })) continue;
    // Every category starts in item 5 and the robot changes each once: any other item is new.
    std::array<int, Dresssup_View::kItemCount - 1> items{1, 2, 3, 4};
    shuffle(items, choice);
    for (int n : items) {
      if (putOn(robot, scene, k, n)) return true;
    }
  }
  return false;
}

}  // namespace

bool playLevel5(Robot& robot) {
  Dresssup_View* scene = nullptr;
  if (!robot.waitUntil([&] { return (scene = robot.screen<Dresssup_View>()) != nullptr; }, kSceneTimeout,
                       "the dress-up scene"))
    return false;
  CG_Setting_Panal* panel = scene->framePanel();
  robot.wait(kInputOpens);
  if (!robot.waitUntil([&] { return Robot::atRest(scene->mainPanelLayer); }, kSceneTimeout, "the category panel")) return false;

  Random choice(Random::getInstance().nextUint32());
  std::array<int, Dresssup_View::kCategoryCount> order{1, 2, 3, 4};
  shuffle(order, choice);
  for (int k : order) {
    if (!dress(robot, scene, k, choice)) {
      robot.fail("could not change category " + std::to_string(k));
      return false;
    }
  }
  return robot.waitUntil([&] { return panel && Robot::isShown(panel->nextItem); }, kNextButtonTimeout,
                         "the next button");
}
