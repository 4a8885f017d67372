// The campfire scene on the whole game, headless: a launch, the scene opened
// through the routing switch, and small hands that play each step through
// touches at the nodes' places, so that a test can reach the step it is about.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "campfire/FireView.h"
#include "game_harness.h"
#include "stage/director.h"
#include "stage/event_dispatcher.h"
#include "stage/file_utils.h"

namespace stage::testing {

class CampfireTest : public GameTest {
 protected:
  static constexpr double kFrame = HeadlessRunner::kFrameSeconds;
  // One frame either way, and a hair for the sums of frame times.
  static constexpr double kTolerance = kFrame + 1e-9;
  // The working ends of the held rake and roasting stick, from the finger (points).
  static constexpr Vec2 kRakeTeeth{30, -90};
  static constexpr Vec2 kStickTip{-73, 37};
  static constexpr Vec2 kFar{100000000, 100000000};

  void SetUp() override {
    GameTest::SetUp();
    launch();
  }

  // Opens level 6 through the routing switch; with `waitForInput`, returns once input is open.
  FireView* open(bool waitForInput = true) {
    isSelectedLevel = 6;
    openLevel(6);
    opened_ = now() - kFrame;
    FireView* scene = screen<FireView>();
    if (scene && waitForInput) seconds(1.05);
    return scene;
  }

  double openedAt() const { return opened_; }

  // A node's position on screen (its parent is the scene layer).


  // Until nothing let go of is still flying, then one frame more.
  void settle(FireView* scene) {
    whenTrue([&] { return scene->dragSprite->getNumberOfRunningActions() == 0; }, 2);
    frames(1);
  }

  void carry(FireView* scene, Vec2 from, Vec2 to) {
    runner().drag(from, to, 0.2);
    settle(scene);
  }

  // Holds the finger down at `from` and moves it to `to` (no lift).
  void holdAndMove(Vec2 from, Vec2 to) {
    runner().touchDown(from);
    frames(1);
    runner().touchMove(to);
  }

  // Moves held at `point` once a frame until `done`, or `limit` frames.
  int movesUntil(const std::function<Vec2(int)>& point, const std::function<bool()>& done, int limit = 1200) {
    int i = 0;
    for (; i < limit && !done(); ++i) {
      runner().touchMove(point(i));
      frames(1);
    }
    return i;
  }

  // Holds the stick so that its tip is at `tip`.
  void stickTipTo(Vec2 tip) { runner().touchMove(tip - kStickTip); }

  // --- Each step played through, in order ---

  void giveInstruments(FireView* s) {
    for (int n = 1; n <= FireView::kChildren; ++n) carry(s, onScreen(s->instrument(n)), onScreen(s->childSpot(n)));
    whenTrue([&] { return s->stepNumber == FireView::kGatherStep; }, 3);
  }
  void gatherWood(FireView* s) {
    for (int n = 1; n <= FireView::kWood; ++n) carry(s, onScreen(s->groundWoodAt(n)), onScreen(s->woodPile));
    whenTrue([&] { return s->rake->getNumberOfRunningActions() == 0; }, 1);
  }
  void rakePit(FireView* s) {
    const Vec2 finger = onScreen(s->firePit) - kRakeTeeth;
    holdAndMove(onScreen(s->rake), finger);
    movesUntil([&](int i) { return finger + Vec2(i % 2 ? 10.0f : -10.0f, 0); },
               [&] { return s->stepNumber != FireView::kRakeStep; });
    runner().touchUp(finger);
    whenTrue([&] { return s->rake->getNumberOfRunningActions() == 0; }, 1);
    settle(s);
  }
  void carryWood(FireView* s) {
    carry(s, onScreen(s->groundWoodAt(5)), onScreen(s->firePit));
    carry(s, onScreen(s->groundWoodAt(5)), onScreen(s->firePit));
  }
  void ringStones(FireView* s) {
    for (int n = 1; n <= FireView::kStones; ++n) carry(s, onScreen(s->groundStone(n)), onScreen(s->ringStone(n)));
  }
  void lightFire(FireView* s) {
    const Vec2 stick = onScreen(s->rubbingStick);
    runner().touchDown(stick);
    movesUntil([&](int i) { return stick + Vec2(0, i % 2 ? 40.0f : -20.0f); }, [&] { return s->fire->isVisible(); });
    runner().touchUp(stick);
    frames(1);
  }
  // Taps the bag once it is there, and waits for the roasting stick to arrive.
  void openBag(FireView* s) {
    whenTrue([&] { return s->bag->getNumberOfRunningActions() == 0; }, 3);
    tap(onScreen(s->bag).x, onScreen(s->bag).y);
    whenTrue([&] { return onScreen(s->roastingStick).x < 1024 && s->roastingStick->getNumberOfRunningActions() == 0; }, 3);
  }

  // Plays every step before `step` (in the game's order 8, 1, 2, ... 7).
  FireView* openAtStep(int step) {
    FireView* s = open();
    if (!s) return nullptr;
    const std::vector<std::function<void(FireView*)>> steps{
        [&](FireView* f) { giveInstruments(f); }, [&](FireView* f) { gatherWood(f); },
        [&](FireView* f) { rakePit(f); },         [&](FireView* f) { carryWood(f); },
        [&](FireView* f) { ringStones(f); },      [&](FireView* f) { lightFire(f); },
        [&](FireView* f) { openBag(f); }};
    const int order[] = {8, 1, 2, 3, 4, 5, 6, 7};
    for (int i = 0; order[i] != step; ++i) {
      steps[static_cast<size_t>(i)](s);
      EXPECT_EQ(s->stepNumber, order[i + 1]) << "after step " << order[i];
    }
    return s;
  }

  // Takes a marshmallow on the stick and roasts it in the fire, holding on.
  void takeAndRoast(FireView* s) {
    runner().touchDown(onScreen(s->roastingStick));
    frames(1);
    for (int k = 1; k <= FireView::kMarshmallows; ++k) {
      if (s->marshmallow(k)->getOpacity() != 255) continue;
      stickTipTo(onScreen(s->marshmallow(k)));
      break;
    }
    frames(1);
    stickTipTo(onScreen(s->fire));
    whenTrue([&] { return s->stickState() == FireView::kStickRoasted; }, 5);
  }

  // The hint hand's place on screen, or none while it is put away.
  static std::optional<Vec2> hintAt(const Hand_Indication* hints) {
    if (hints->hand->getPosition() == Hand_Indication::kParked) return std::nullopt;
    return hints->convertToWorldSpace(hints->hand->getPosition());
  }

 private:
  double opened_ = 0;
};


}  // namespace stage::testing
