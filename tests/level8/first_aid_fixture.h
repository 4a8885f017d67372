// The first-aid scene on the whole game, headless, and the child's hands: take
// a tool from its thumbnail, carry it so that its working end lies on a point,
// rub, lift. Each tool's work can be finished through touches, so a test can
// start at any tool in the order. Times are measured frame by frame.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "first_aid/Treatment_View.h"
#include "game_harness.h"
#include "stage/director.h"
#include "stage/event_dispatcher.h"
#include "stage/file_utils.h"

namespace stage::testing {


// Two points within a hundredth of a point.
inline ::testing::AssertionResult near(Vec2 a, Vec2 b) {
  if (a.distance(b) < 0.01f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") is not (" << b.x << ", " << b.y << ")";
}

class FirstAidTest : public GameTest {
 protected:
  static constexpr double kFrame = HeadlessRunner::kFrameSeconds;
  using Tool = Treatment_View::Tool;

  void SetUp() override {
    GameTest::SetUp();
    launch();
    isSelectedLevel = 8;
  }

  // Opens the scene; with `settle`, waits until the tools have slid in (input open).
  Treatment_View* open(bool settle = true) {
    openLevel(8);
    openedAt = now() - kFrame;
    scene = screen<Treatment_View>();
    if (scene && settle) seconds(openedAt + 1.6 - now());
    return scene;
  }


  // --- The finger ---
  void down(Vec2 p) {
    finger = p;
    runner().touchDown(p);
  }
  void move(Vec2 p) {
    finger = p;
    runner().touchMove(p);
  }
  void lift() {
    runner().touchUp(finger);
    frames(1);
  }
  // Finger down on tool k's thumbnail.
  void pick(int k) { down(centre(scene->thumbnail(k))); }

  // Where the finger goes so that the held tool's working end lies on `target`
  // (the carried picture stands on the finger, bottom centre).
  Vec2 fingerFor(int tool, Vec2 target) const {
    const Size s = scene->carry->getContentSize();
    switch (tool) {
      case Treatment_View::kPlucker: return target + Vec2(s.width / 2 - 10, -10);  // the tips, bottom left
      case Treatment_View::kCream: return target + Vec2(s.width / 2 - 10, -(s.height - 10));  // the nozzle, top left
      case Treatment_View::kTowel: return target + Vec2(2.5f, -(s.height / 2 - 2.5f));  // the wipe spot
      default: return target - Vec2(0, s.height / 2);  // the middle
    }
  }
  void workOn(int tool, const Node* target) { move(fingerFor(tool, target->getPosition())); }
  // `count` moves over the target, swaying by a point either side.
  void rub(int tool, const Node* target, int count) {
    const Vec2 at = fingerFor(tool, target->getPosition());
    for (int i = 0; i < count; ++i) move(at + Vec2(i % 2 ? 1.0f : -1.0f, 0));
  }

  // --- Whole tools, through touches ---
  void waitForRest() {
    whenTrue([&] {
      return scene->carry->getNumberOfRunningActions() == 0 && scene->plate->getNumberOfRunningActions() == 0;
    });
  }
  void finishTissue() {
    pick(Treatment_View::kTissue);
    rub(Treatment_View::kTissue, scene->tissueWound, 85);
    lift();
    waitForRest();
  }
  void finishEyeDrops() {
    for (int k = 1; k <= 2; ++k) {
      pick(Treatment_View::kEyeDrops);
      workOn(Treatment_View::kEyeDrops, scene->eyeWound(k));
      lift();
      waitForRest();
    }
    whenTrue([&] { return scene->isDone(Treatment_View::kEyeDrops); });
  }
  void finishBandage() {
    for (int k = 1; k <= 2; ++k) {
      pick(Treatment_View::kBandage);
      workOn(Treatment_View::kBandage, scene->bandageWound(k));
      lift();
    }
  }
  // Tips on splinter k, then onto the plate; the finger is lifted after the drop.
  void pluck(int k) {
    pick(Treatment_View::kPlucker);
    workOn(Treatment_View::kPlucker, scene->splinter(k));
    frames(1);
    waitForRest();
    onPlate();
    lift();
    waitForRest();
    whenTrue([&] { return scene->thumbnail(Treatment_View::kPlucker)->isVisible(); });
    frames(1);
  }
  void onPlate() { move(fingerFor(Treatment_View::kPlucker, scene->plate->getPosition())); }
  void finishPlucker() {
    for (int k = 1; k <= 3; ++k) pluck(k);
    waitForRest();
  }
  void finishCream() {
    pick(Treatment_View::kCream);
    for (int k = 1; k <= 3; ++k) workOn(Treatment_View::kCream, scene->creamWound(k));
    lift();
    waitForRest();
  }
  // Finishes every tool before `tool`.
  void finishUpTo(int tool) {
    if (tool > Treatment_View::kTissue) finishTissue();
    if (tool > Treatment_View::kEyeDrops) finishEyeDrops();
    if (tool > Treatment_View::kBandage) finishBandage();
    if (tool > Treatment_View::kPlucker) finishPlucker();
    if (tool > Treatment_View::kCream) finishCream();
  }

  bool arrowShown(int layer) { return Robot::isShown(TV_Hand[layer]->arrow); }
  // Whether hint layer k's arrow bounces on `foot` (it jumps up to 10 points above it).
  ::testing::AssertionResult arrowOn(int layer, Vec2 foot) {
    const Vec2 at = TV_Hand[layer]->arrow->getPosition();
    if (arrowShown(layer) && std::abs(at.x - foot.x) < 0.01f && at.y > foot.y - 0.01f && at.y < foot.y + 10.01f)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "arrow " << layer << " at (" << at.x << ", " << at.y << "), not on ("
                                         << foot.x << ", " << foot.y << ")";
  }

  Treatment_View* scene = nullptr;
  double openedAt = 0;
  Vec2 finger;
};

}  // namespace stage::testing
