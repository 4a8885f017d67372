// The hair-care level on the whole game, headless: the wash scene opened the
// way the routing switch opens it, and small hands that touch nodes where they
// are on screen. The helpers do a step's work exactly (one move per unit of
// work) so that a test can start at any step. Times are measured frame by frame.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game_harness.h"
#include "hair/Hair_Style_Popup.h"
#include "hair/Hair_Style_View.h"
#include "stage/director.h"
#include "stage/event_dispatcher.h"
#include "stage/file_utils.h"

namespace stage::testing {

class HairLevelTest : public GameTest {
 public:
  // Inside the spray's rectangle (450..660, 120..330) with the bottle on it.
  static constexpr Vec2 kOnHair{555, 225};

 protected:
  static constexpr double kFrame = HeadlessRunner::kFrameSeconds;

  void SetUp() override {
    GameTest::SetUp();
    launch();
    isSelectedLevel = 4;
  }

  // The wash scene, one frame after it was built.
  Hair_Style_View* openWash() {
    openLevel(4);
    builtAt_ = now() - kFrame;
    return screen<Hair_Style_View>();
  }
  double builtAt() const { return builtAt_; }

  static bool atRest(const Node* node) { return node->getNumberOfRunningActions() == 0; }

  void down(Vec2 p) {
    runner().touchDown(p);
    frames(1);
  }
  void move(Vec2 p) {
    runner().touchMove(p);
    frames(1);
  }
  void up(Vec2 p) {
    runner().touchUp(p);
    frames(1);
  }

  // Waits until the tool of the wash's current step has come in and input is open.
  void waitForTool(Hair_Style_View* wash) {
    ASSERT_GE(whenTrue([&] {
                Sprite* tool = wash->toolOf(wash->step());
                const Vec2 ready = tool == wash->shower ? Vec2(1350, 253) : Vec2(804, 253);
                return inputOpen() && tool && tool->getPosition() == ready && atRest(tool) && atRest(wash->carry);
              }),
              0)
        << "step " << wash->step();
  }

  // The whole dustbin step: every leaf still in the hair dragged into the bin.
  void binLeaves(Hair_Style_View* wash) {
    ASSERT_GE(whenTrue([&] { return inputOpen() && atRest(wash->dustbinFront); }), 0);
    for (int k = 1; k <= Hair_Style_View::kLeafCount; ++k) {
      if (wash->leaf(k)->getTag() == 0) continue;
      down(centre(wash->leaf(k)));
      move(centre(wash->dustbinFront));
      up(centre(wash->dustbinFront));
    }
  }

  // Where the finger rubs a dirt patch (the patch's middle), swaying a point.
  void rubPatch(Hair_Style_View* wash, int k, int moves) {
    for (int i = 0; i < moves; ++i) move(centre(wash->patch(k)) + Vec2(i % 2 ? 1.0f : -1.0f, 0));
  }

  void towelMud(Hair_Style_View* wash) {
    waitForTool(wash);
    down(centre(wash->towel));
    for (int k = 1; k <= Hair_Style_View::kPatchCount; ++k) rubPatch(wash, k, 17);
    up(centre(wash->patch(4)));
  }

  void sprayHair(Hair_Style_View* wash, int moves = 255) {
    waitForTool(wash);
    down(centre(wash->spray));
    for (int i = 0; i < moves; ++i) move(kOnHair + Vec2(i % 2 ? 1.0f : -1.0f, 0));
    up(kOnHair);
  }

  // The finger that puts the bottle's foam spot (its box's top right corner) on a bubble.
  static Vec2 latherPoint(Hair_Style_View* wash, int k) { return wash->bubble(k)->getPosition() + Vec2(-70, 10); }
  void latherBubbles(Hair_Style_View* wash, int count = Hair_Style_View::kBubbleCount) {
    waitForTool(wash);
    down(centre(wash->shampoo));
    int lathered = 0;
    for (int k = 1; k <= Hair_Style_View::kBubbleCount && lathered < count; ++k) {
      if (wash->bubble(k)->isVisible()) continue;
      move(latherPoint(wash, k));
      ++lathered;
    }
    up(latherPoint(wash, 1));
  }

  // A point of the shower on screen, and the finger that lets its water fall on bubble k.
  static Vec2 showerGrip(Hair_Style_View* wash) {
    const Rect box = wash->shower->getBoundingBox();
    return {box.getMinX() + 20, box.getMaxY() - 30};
  }
  static Vec2 rinsePoint(Hair_Style_View* wash, int k) {
    const Vec2 b = wash->bubble(k)->getPosition();
    return {std::max(b.x + 30, 370.0f), (b.y + 600) / 2 + 20};
  }
  void rinseBubbles(Hair_Style_View* wash) {
    waitForTool(wash);
    down(showerGrip(wash));
    for (int k = 1; k <= Hair_Style_View::kBubbleCount; ++k)
      if (wash->bubble(k)->getOpacity() == 255) move(rinsePoint(wash, k));
    up(rinsePoint(wash, 1));
  }

  // The finger that puts drop k in the dryer's air, just past its nozzle.
  static Vec2 dryPoint(Hair_Style_View* wash, int k) { return wash->drop(k)->getPosition() + Vec2(140, -5); }
  void dryDrops(Hair_Style_View* wash, int count = Hair_Style_View::kBubbleCount) {
    waitForTool(wash);
    down(centre(wash->dryer));
    for (int k = 1, dried = 0; k <= Hair_Style_View::kBubbleCount && dried < count; ++k) {
      if (!wash->drop(k)->isVisible()) continue;
      move(dryPoint(wash, k));
      ++dried;
    }
    up(dryPoint(wash, 1));
  }

  // Does every step before `step` and waits for its tool.
  void workUpTo(Hair_Style_View* wash, int step) {
    const std::function<void(Hair_Style_View*)> steps[] = {
        [&](Hair_Style_View* w) { binLeaves(w); }, [&](Hair_Style_View* w) { towelMud(w); },
        [&](Hair_Style_View* w) { sprayHair(w); }, [&](Hair_Style_View* w) { latherBubbles(w); },
        [&](Hair_Style_View* w) { rinseBubbles(w); }, [&](Hair_Style_View* w) { dryDrops(w); }};
    for (int s = Hair_Style_View::kLeafStep; s < step; ++s) {
      ASSERT_EQ(wash->step(), s);
      steps[s + 1](wash);
      ASSERT_EQ(wash->step(), s + 1) << "the work of step " << s << " did not finish it";
    }
    if (step <= Hair_Style_View::kDryerStep) waitForTool(wash);
  }

  // --- The styling card ---

  // The card pushed over a fresh wash scene, one frame after it was built.
  Hair_Style_Popup* openCard() {
    openWash();
    Director::getInstance()->pushScene(Hair_Style_Popup::createScene());
    frames(1);
    cardBuiltAt_ = now() - kFrame;
    return screen<Hair_Style_Popup>();
  }
  double cardBuiltAt() const { return cardBuiltAt_; }

  // Marker i of the stroke shown, on screen.
  static Vec2 markerPoint(Hair_Style_Popup* card, int i) {
    return card->arrow->convertToWorldSpace(card->marker(i)->getPosition());
  }
  // The points of the stroke now shown, from its start to its end.
  static std::vector<Vec2> strokePath(Hair_Style_Popup* card) {
    std::vector<Vec2> path;
    for (int i = 1; i < Hair_Style_Popup::kMarkerCount; ++i)
      if (card->marker(i)->getPositionX() < 10000) path.push_back(markerPoint(card, i));
    return path;
  }
  // Waits for the comb at rest with input open and holds it.
  void takeComb(Hair_Style_Popup* card) {
    ASSERT_GE(whenTrue([&] { return inputOpen() && atRest(card->comb); }), 0);
    down(centre(card->comb));
    ASSERT_TRUE(card->holding);
  }
  // Draws the comb along the whole stroke now shown and lifts.
  void makeStroke(Hair_Style_Popup* card) {
    takeComb(card);
    const std::vector<Vec2> path = strokePath(card);
    for (Vec2 p : path) move(p);
    up(path.back());
  }

 private:
  double builtAt_ = 0;
  double cardBuiltAt_ = 0;
};


}  // namespace stage::testing
