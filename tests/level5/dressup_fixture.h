// The dress-up scene on the whole game, headless: a launch, the level opened
// the way the game opens it, and a child's hands that touch the category
// buttons, thumbnails and arrows where they are on screen. Times are measured
// frame by frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dressup/Dresssup_View.h"
#include "game_harness.h"
#include "stage/director.h"
#include "stage/event_dispatcher.h"
#include "stage/file_utils.h"

namespace stage::testing {

class DressupTest : public GameTest {
 protected:
  static constexpr double kFrame = HeadlessRunner::kFrameSeconds;
  // A category tap sends the side panel out and back: it rests again 1.1 s later.
  static constexpr double kPanelTrip = 1.1;
  // After a thumbnail tap input stays closed for 1 s.
  static constexpr double kInputPause = 1.0;

  void SetUp() override {
    GameTest::SetUp();
    launch();
    isSelectedLevel = 5;
  }

  // Opens the level; input is open (and the category panel in) when it returns.
  Dresssup_View* open() {
    openLevel(5);
    openedAt_ = now() - kFrame;
    Dresssup_View* scene = screen<Dresssup_View>();
    if (scene) seconds(1.05);
    return scene;
  }
  double openedAt() const { return openedAt_; }

  // Opens category k and waits until its thumbnails have come in.
  void openCategory(Dresssup_View* scene, int k) {
    tapOn(scene->categoryButton(k));
    seconds(kPanelTrip + kFrame);
  }
  // Turns to the page showing slot n, if it is not shown.
  void showPageOf(Dresssup_View* scene, int n) {
    if (scene->slot(n)->isVisible()) return;
    tapOn(scene->page == 1 ? scene->downButton : scene->upButton);
    frames(1);
  }
  // Taps thumbnail n (turning the page first when needed) and waits until input opens again.
  void choose(Dresssup_View* scene, int n) {
    showPageOf(scene, n);
    tapOn(scene->slot(n));
    seconds(kInputPause + kFrame);
  }


 private:
  double openedAt_ = 0;
};


// True while the node runs the endless pulse (or any action).
inline bool pulsing(const Node* node) { return node->getNumberOfRunningActions() > 0; }

}  // namespace stage::testing
