// The shopping level on the whole game, headless: a launch, then one of the
// level's scenes opened the way the game opens it (or directly), hands that
// touch nodes where they are on screen, and times measured frame by frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game_harness.h"
#include "shopping/Shopping_Home_View.h"
#include "shopping/Shopping_Home_View2.h"
#include "shopping/Shopping_Home_View3.h"
#include "shopping/Shopping_View.h"
#include "stage/audio_engine.h"
#include "stage/director.h"
#include "stage/event_dispatcher.h"
#include "stage/file_utils.h"
#include "stage/random.h"

namespace stage::testing {

class ShoppingLevelTest : public GameTest {
 protected:
  static constexpr double kFrame = HeadlessRunner::kFrameSeconds;

  void SetUp() override {
    GameTest::SetUp();
    launch();
    isSelectedLevel = 2;
  }

  // Replaces the running scene with a new T (no transition); builtAt() is when it was made.
  template <typename T>
  T* open(uint32_t seed = 1) {
    Random::getInstance().seed(seed);
    builtAt_ = now();
    Director::getInstance()->replaceScene(T::createScene());
    frames(1);
    return screen<T>();
  }
  double builtAt() const { return builtAt_; }
  double sinceBuilt() { return now() - builtAt_; }

  bool inTransition() { return runner().inTransition(); }

  size_t effectCount() { return audio().played().size(); }

  // --- The shop --------------------------------------------------------------

  // The shop with input open and the entrance over, at `at` seconds after it was built.
  Shopping_View* openShop(uint32_t seed = 1, double at = 7.6) {
    Shopping_View* shop = open<Shopping_View>(seed);
    if (shop) seconds(at - sinceBuilt());
    return shop;
  }
  // Picks the shelf item up at its middle (the finger stays down).
  void pick(Shopping_View* shop, int item) { runner().touchDown(centre(shop->shelfItem(item))); }
  // Moves the held finger to a point and lets the frame run.
  void moveTo(Vec2 p) {
    runner().touchMove(p);
    frames(1);
  }
  void release(Vec2 p) {
    runner().touchUp(p);
    frames(1);
  }
  // Where the finger lowers goods into the basket: inside the drop zone.
  static Vec2 basketDrop() { return {745, 260}; }
  // Picks the requested item, carries it into the basket and lets go.
  void deliverRequest(Shopping_View* shop) {
    pick(shop, shop->requestedItem);
    frames(1);
    moveTo(basketDrop());
    release(basketDrop());
  }
  // Waits until the bubble has opened once more since `popupsBefore` openings and input is open again.
  bool nextRequestOpen(size_t popupsBefore) {
    return whenTrue([&] { return playTimes("popup_on.mp3").size() > popupsBefore && inputOpen(); }, 3) >= 0;
  }

 private:
  double builtAt_ = 0;
};

}  // namespace stage::testing
