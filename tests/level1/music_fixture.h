// The music level on the whole game, headless: a launch, then the level's
// scenes opened the way the game opens them, and small hands that touch nodes
// where they are on screen. Times are measured frame by frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game_harness.h"
#include "music/Brush_View.h"
#include "music/Guitar_View.h"
#include "music/Sleep_View.h"
#include "stage/director.h"
#include "stage/event_dispatcher.h"
#include "stage/file_utils.h"

namespace stage::testing {

class MusicLevelTest : public GameTest {
 protected:
  static constexpr double kFrame = HeadlessRunner::kFrameSeconds;

  void SetUp() override {
    GameTest::SetUp();
    launch();
    isSelectedLevel = 1;
  }

  Guitar_View* openGuitar() {
    openLevel(1);
    return screen<Guitar_View>();
  }

  // The tooth-brushing scene on its own, as the guitar scene's replace leaves it.
  Brush_View* openBrushing() {
    Director::getInstance()->replaceScene(Brush_View::createScene());
    frames(1);
    return screen<Brush_View>();
  }

  // From the guitar scene with input open: the first tap, then until the bedtime scene runs.
  Sleep_View* goToBed(Guitar_View* guitar) {
    tapOn(guitar->character);
    if (!runner().advanceUntilScene("Sleep_View", 5)) return nullptr;
    return screen<Sleep_View>();
  }

  // Through the bedtime scene: the lamp, the clock when it may be tapped, then back to the guitar scene.
  bool sleepAndWake(Sleep_View* bedtime) {
    tapOn(bedtime->lamp);
    if (whenTrue([&] { return bedtime->nightOverlay->getTag() == Sleep_View::kClockReady; }, 10) < 0) return false;
    tapOn(bedtime->alarmClock);
    return runner().advanceUntilScene("Guitar_View", 4);
  }

  // Cup, tube and the paste: afterwards the brush with paste waits, at rest, to be picked up.
  void pasteOnBrush(Brush_View* bathroom) {
    whenTrue([&] { return bathroom->child->getNumberOfRunningActions() == 0; });
    tapOn(bathroom->cupFront);
    whenTrue([&] { return bathroom->pasteOverlay->getNumberOfRunningActions() == 0; });
    tapOn(bathroom->tube);
    whenTrue([&] {
      return bathroom->tube->getTag() == 0 && bathroom->brushWithPaste->getNumberOfRunningActions() == 0 &&
             bathroom->pasteOverlay->getNumberOfRunningActions() == 0;
    });
  }

  // Where the finger must hold the brush for its bristles to sit `offset` from the mouth's middle.
  static Vec2 brushingPoint(Brush_View* bathroom, Vec2 offset = {}) {
    const Rect bristles = bathroom->bristleBox();
    const Vec2 grip = bathroom->brushWithPaste->getPosition() - Vec2(bristles.getMidX(), bristles.getMidY());
    return bathroom->convertToWorldSpace(bathroom->mouthArea->getPosition() + grip + offset);
  }

  void holdBrush(Brush_View* bathroom) { runner().touchDown(centre(bathroom->brushWithPaste)); }

  // Moves the held brush over the mouth `count` times, one move a frame, swaying a little.
  void strokes(Brush_View* bathroom, int count) {
    for (int i = 0; i < count; ++i) {
      runner().touchMove(brushingPoint(bathroom, {i % 2 ? 4.0f : -4.0f, 0}));
      frames(1);
    }
  }

  void brushUntilDone(Brush_View* bathroom) {
    holdBrush(bathroom);
    strokes(bathroom, Brush_View::kStrokes);
    runner().touchUp(brushingPoint(bathroom));
    frames(1);
  }

  // Carries the glass to the tap once the brush has gone.
  void glassToTap(Brush_View* bathroom) {
    whenTrue([&] { return bathroom->brushWithPaste->getNumberOfRunningActions() == 0; });
    runner().drag(centre(bathroom->glass), centre(bathroom->tap), 0.5);
    frames(1);
  }

};

}  // namespace stage::testing
