// The tent level on the whole game, headless: a launch, then the camp site
// opened the way the game opens it, with hands that touch design points and
// helpers that bring the scenes to a given step. Times are counted frame by frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game_harness.h"
#include "stage/director.h"
#include "stage/event_dispatcher.h"
#include "stage/file_utils.h"
#include "tent/Tent_Inner_View.h"
#include "tent/Tent_Making_View.h"

namespace stage::testing {

class TentLevelTest : public GameTest {
 protected:
  static constexpr double kFrame = HeadlessRunner::kFrameSeconds;
  // Where the tent rests once it has slid in, and the board's thumbnails on screen.
  static constexpr Vec2 kTentRest{471, 180};
  static Vec2 thumbnailOnScreen(int k) { return {312.0f + 200.0f * static_cast<float>(k - 1), 382}; }

  void SetUp() override {
    GameTest::SetUp();
    launch();
    isSelectedLevel = 3;
  }

  // The camp site as the level grid opens it; input opens a second later.
  Tent_Making_View* openSite() {
    openLevel(3);
    openedAt_ = now() - kFrame;
    return screen<Tent_Making_View>();
  }

  // The camp site with tent `n` chosen once the board has grown, and the tent at rest.
  Tent_Making_View* siteWithTent(int n) {
    Tent_Making_View* site = openSite();
    seconds(openedAt_ + 1.6 - now());
    tapAt(thumbnailOnScreen(n));
    whenTrue([&] { return site->tent->getNumberOfRunningActions() == 0; });
    return site;
  }

  // Taps the tent through unrolling and the frame; the tent then waits for the tap that opens pegging.
  void toFrameUp(Tent_Making_View* site) {
    for (int step : {Tent_Making_View::kPacked, Tent_Making_View::kUnrolled}) {
      ASSERT_EQ(site->step(), step);
      tapAt(kTentRest);
      whenTrue([&] { return site->tent->getNumberOfRunningActions() == 0; });
    }
    ASSERT_EQ(site->step(), Tent_Making_View::kFrameUp);
  }

  // The tap that pushes the pegging scene, then until it is on top.
  Tent_Inner_View* openPegging(Tent_Making_View* site) {
    tapAt(kTentRest);
    if (!runner().advanceUntilScene("Tent_Inner_View", 3)) return nullptr;
    (void)site;
    return screen<Tent_Inner_View>();
  }

  // Through pegging by its own pop and back: the camp site waits at the first swipe.
  void toPegged(Tent_Making_View* site) {
    toFrameUp(site);
    Tent_Inner_View* pegging = openPegging(site);
    ASSERT_NE(pegging, nullptr);
    pegging->View_Done();
    ASSERT_TRUE(runner().advanceUntilScene("Tent_Making_View", 1));
    ASSERT_GE(whenTrue([&] { return site->step() == Tent_Making_View::kPegged; }, 2), 0);
    whenTrue([&] { return site->tent->getNumberOfRunningActions() == 0; });
  }

  // An upward (or, with a negative rise, downward) swipe on the tent from its lower part, over 0.2 s.
  void swipe(float rise) { runner().drag({470, 80}, {470, 80 + rise}, 0.2); frames(1); }

  // Both swipes and the tap that brings the backpack; it then rests at (950, 180).
  void toBagIn(Tent_Making_View* site) {
    toPegged(site);
    swipe(60);
    whenTrue([&] { return site->tent->getNumberOfRunningActions() == 0; });
    swipe(60);
    tapAt(kTentRest);
    whenTrue([&] { return site->bag->getNumberOfRunningActions() == 0; });
    ASSERT_EQ(site->step(), Tent_Making_View::kBagIn);
  }

  // The pegging scene pushed over the camp site straight away; input is open when it returns.
  Tent_Inner_View* pushPegging() {
    openSite();
    Director::getInstance()->pushScene(Tent_Inner_View::createScene());
    frames(1);
    openedAt_ = now() - kFrame;
    Tent_Inner_View* pegging = screen<Tent_Inner_View>();
    if (pegging) seconds(1.05);
    return pegging;
  }

  // Picks the tool under the finger at `from`, moves it to `to` in one move (over nothing
  // in between) and lifts it there.
  void carry(Vec2 from, Vec2 to) {
    runner().touchDown(from);
    frames(1);
    runner().touchMove(to);
    frames(1);
    runner().touchUp(to);
    frames(1);
  }

  // Waits until the tool in play rests at its place with its arrow over it.
  void toolReady(Tent_Inner_View* pegging, int tool) {
    whenTrue([&] {
      Sprite* t = pegging->toolSprite(tool);
      return t->isVisible() && t->getNumberOfRunningActions() == 0 &&
             pegging->dragSprite->getNumberOfRunningActions() == 0 && TI_Hand[5]->arrow->isVisible();
    });
  }
  static Vec2 toolGrip(Tent_Inner_View* pegging, int tool) {
    const Rect box = pegging->toolSprite(tool)->getBoundingBox();
    return {box.getMidX(), box.getMidY()};
  }
  // Target n's ring shown (placed on screen).
  static bool ringShown(int n) {
    const Vec2 p = Tent_Inner_View::ring(n)->getPosition();
    return p.x >= 0 && p.x <= 1024 && p.y >= 0 && p.y <= 768;
  }
  // Carries the tool in play from its place to target point `to` and waits until the next carry may start.
  void dropOn(Tent_Inner_View* pegging, int tool, Vec2 to) {
    toolReady(pegging, tool);
    carry(toolGrip(pegging, tool), to);
  }
  // The four drops of a tool, then until the next tool is on its way.
  void placeAllStraps(Tent_Inner_View* pegging) {
    for (int n = 1; n <= 4; ++n) dropOn(pegging, Tent_Inner_View::kStrip, Tent_Inner_View::pegPoint(n));
    whenTrue([&] { return pegging->dragSprite->getTag() == Tent_Inner_View::kNailTag; }, 2);
  }
  void placeAllNails(Tent_Inner_View* pegging) {
    for (int n = 1; n <= 4; ++n) dropOn(pegging, Tent_Inner_View::kNail, Tent_Inner_View::nailPoint(n));
    whenTrue([&] { return pegging->dragSprite->getTag() == Tent_Inner_View::kHammerTag; }, 2);
  }
  // The hammer is held by the end of its handle; this grip puts its head on the ring.
  static Vec2 hammerOn(int n) { return Tent_Inner_View::nailPoint(n) - Vec2(0, 60); }

  double openedAt_ = 0;
};

}  // namespace stage::testing
