// The robot player's hands and eyes: it plays only through touches and keys at
// design points, and decides where to touch from what is on screen (node
// positions and visibility, the hint layer's hand, arrow and rings). It never
// calls a scene's step functions.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "stage/director.h"
#include "stage/headless_runner.h"
#include "stage/layer.h"
#include "stage/node.h"
#include "stage/scene.h"

class Robot {
 public:
  explicit Robot(stage::HeadlessRunner& runner) : runner_(runner) {}

  stage::HeadlessRunner& runner() { return runner_; }
  double now() const { return runner_.now(); }

  // --- Hands (design points, origin bottom left) ---
  void tap(stage::Vec2 point);
  // Taps the centre of the node's box as it is on screen.
  void tap(const stage::Node* node);
  void drag(stage::Vec2 from, stage::Vec2 to, double seconds);
  void back() { runner_.back(); }
  void wait(double seconds) { runner_.advance(seconds); }

  // --- Eyes ---
  // The running scene's main layer, as T (null when it is something else or a transition runs).
  template <typename T>
  T* screen() const {
    if (runner_.inTransition()) return nullptr;
    stage::Scene* scene = stage::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (stage::Node* child : scene->getChildren())
      if (auto* layer = dynamic_cast<T*>(child)) return layer;
    return nullptr;
  }
  std::string sceneName() const { return runner_.runningSceneName(); }
  // The centre of a node's box in design points (world space of the scene).
  static stage::Vec2 centreOf(const stage::Node* node);
  // True when the node and all its ancestors are visible and its centre is on the design screen.
  static bool isShown(const stage::Node* node);

  // Advances frame by frame until `done` holds; false (and `stuck` says why) after `timeout` seconds.
  bool waitUntil(const std::function<bool()>& done, double timeout, const std::string& what);
  bool waitForScene(const std::string& name, double timeout);
  // Advances frame by frame until `done` holds or `seconds` have passed; a
  // miss is no failure yet (the robot may try again), so nothing is noted.
  bool within(double seconds, const std::function<bool()>& done);
  // The point of `box` nearest its centre, on a grid `step` apart and at least
  // `inset` inside its edges, that `covered` does not rule out; none when every
  // grid point is covered. Where a finger meets an item and nothing drawn over it.
  static std::optional<stage::Vec2> uncoveredPoint(const stage::Rect& box, float inset, float step,
                                                   const std::function<bool(stage::Vec2)>& covered);
  // No action runs on the node: it has arrived where it was going (false for none).
  static bool atRest(const stage::Node* node) { return node && node->getNumberOfRunningActions() == 0; }

  // Why the robot gave up (empty while all goes well).
  const std::string& stuck() const { return stuck_; }
  void fail(const std::string& why) { if (stuck_.empty()) stuck_ = why; }

 private:
  stage::HeadlessRunner& runner_;
  std::string stuck_;
};
