// The hidden-objects scene opened headless with a chosen random seed, and the
// child's two gestures: slide the lens over a point, and tap.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game_harness.h"
#include "hidden_objects/Hidden_Object_View.h"
#include "stage/random.h"

namespace stage::testing {

class HiddenObjectTest : public GameTest {
 public:
  using Targets = std::array<int32_t, Hidden_Object_View::kTargetCount>;

 protected:
  // A spot of the picture that no object covers: fingers start their slides here.
  static constexpr Vec2 kEmptySpot{620, 420};
  static constexpr Vec2 kLensLift{0, Hidden_Object_View::kLensLift};

  void SetUp() override {
    GameTest::SetUp();
    launch();
  }

  // Opens level 7 with the random source at `seed`; input is open when it returns.
  Hidden_Object_View* open(uint32_t seed) {
    Random::getInstance().seed(seed);
    openedAt_ = runner().now();
    openLevel(7);
    Hidden_Object_View* scene = screen<Hidden_Object_View>();
    if (scene) seconds(1.05);
    return scene;
  }

  // Opens the level with the first seed from 1 on whose targets satisfy `wanted`.
  Hidden_Object_View* openWhere(const std::function<bool(const Targets&)>& wanted) {
    for (uint32_t seed = 1; seed < 2000; ++seed) {
      Random::getInstance().seed(seed);
      auto probe = Hidden_Object_View::createScene();
      auto* layer = dynamic_cast<Hidden_Object_View*>(probe->getChildren().front());
      if (layer && wanted(layer->targets)) return open(seed);
    }
    ADD_FAILURE() << "no seed below 2000 gives such targets";
    return nullptr;
  }

  static bool has(const Targets& targets, int number) {
    return std::find(targets.begin(), targets.end(), number) != targets.end();
  }
  // The slot (1..7) waiting for object `number`, or 0.
  static int slotOf(const Hidden_Object_View* scene, int number) {
    for (int k = 1; k <= Hidden_Object_View::kTargetCount; ++k)
      if (scene->slot(k)->getTag() == number) return k;
    return 0;
  }
  // An object (1..20) that is not among the targets.
  static int nonTarget(const Hidden_Object_View* scene) {
    for (int n = 1; n <= Hidden_Object_View::kObjectCount; ++n)
      if (!has(scene->targets, n)) return n;
    return 0;
  }

  // Slides the finger from an empty spot so that the lens centres on `lens`, and lifts it.
  void slideLensTo(Vec2 lens) {
    runner().drag(kEmptySpot, lens - kLensLift, 0.2);
    frames(1);
  }
  // Looks at `point` through the lens and taps it.
  void findAt(Vec2 point) {
    slideLensTo(point);
    tap(point.x, point.y);
  }

  // Sound effects of this name started since clearPlayed(), with their start times.
  std::vector<double> effectStarts(const std::string& name) {
    std::vector<double> starts;
    for (const auto& play : audio().playedNamed(name)) starts.push_back(play.startTime);
    return starts;
  }

  double openedAt() const { return openedAt_; }

 private:
  double openedAt_ = 0;
};


}  // namespace stage::testing
