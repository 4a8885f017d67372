// A fresh engine for each test: a new director (scheduler, actions, events) and
// a clock of fixed 1/60 s frames. Tests advance time with frames(n) or
// seconds(s) and look at what happened; nothing sleeps.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "stage/director.h"
#include "stage/event_dispatcher.h"
#include "stage/file_utils.h"
#include "stage/layer.h"
#include "stage/log.h"
#include "stage/scene.h"

namespace stage {
inline void PrintTo(const Vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "Rect(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height << ")";
}
inline void PrintTo(const Color3B& c, std::ostream* os) { *os << "rgb(" << +c.r << ", " << +c.g << ", " << +c.b << ")"; }
}  // namespace stage

namespace stage::testing {

class EngineTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  void SetUp() override {
    Director::destroyInstance();
    FileUtils::getInstance().resetMissing();
    setLogToStderr(false);
  }
  void TearDown() override {
    Director::destroyInstance();
    setLogToStderr(true);
  }

  Director* director() { return Director::getInstance(); }
  EventDispatcher* dispatcher() { return director()->getEventDispatcher(); }

  // Runs a fresh scene with one layer and returns the layer.
  Layer* runLayerScene() {
    auto scene = Scene::create();
    auto layer = Layer::create();
    scene->addChild(layer);
    director()->runWithScene(scene);
    return layer.get();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      ++frameCount_;
      director()->mainLoop(kFrame);
    }
  }
  void seconds(double s) { frames(static_cast<int>(std::llround(s / kFrame))); }
  double now() const { return frameCount_ * kFrame; }
  int frameCount() const { return static_cast<int>(frameCount_); }

 private:
  uint64_t frameCount_ = 0;
};

}  // namespace stage::testing
