#include <gtest/gtest.h>

#include "render_fixture.h"
#include "stage/button.h"
#include "stage/menu.h"
#include "stage/scene.h"
#include "stage/scroll_view.h"

namespace stage {
namespace {

using testing::RenderTest;
using Type = Widget::TouchEventType;

class Widgets : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    writeAsset("up.png", picture(20, 10, {255, 0, 0, 255}));
    writeAsset("down.png", picture(20, 10, {0, 255, 0, 255}));
    scene = Scene::create();
    director()->runWithScene(scene);
  }
  static Image picture(int w, int h, testing::Rgba c) {
    Image image;
    image.width = w;
    image.height = h;
    for (int i = 0; i < w * h; ++i)
      for (int k = 0; k < 4; ++k) image.pixels.push_back(static_cast<uint8_t>(c[k]));
    return image;
  }
  void touch(TouchPhase phase, Vec2 at_) { dispatcher()->dispatchTouch(phase, 1, at_); }
  void tap(Vec2 at_) {
    touch(TouchPhase::Began, at_);
    touch(TouchPhase::Ended, at_);
  }
  // A listener on a full-window node that records the touches reaching the scene below.
  std::vector<Vec2>* listenBelow() {
    auto below = Node::create();
    below->setContentSize({64, 64});
    scene->addChild(below, -10);
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [this](Touch* t, Event*) {
      belowTouches.push_back(t->getLocation());
      return true;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, below.get());
    return &belowTouches;
  }
  RefPtr<Scene> scene;
  std::vector<Vec2> belowTouches;
};

TEST_F(Widgets, AMenuItemFiresOnReleaseInsideAndShowsItsPressedPicture) {
  int pressed = 0;
  auto item = MenuItemImage::create("up.png", "down.png", [&](Ref*) { ++pressed; });
  auto menu = Menu::createWithItem(item);
  menu->setPosition(32, 32);
  scene->addChild(menu);
  listenBelow();

  touch(TouchPhase::Began, {35, 33});
  EXPECT_TRUE(item->isSelected());
  EXPECT_PIXEL(at(drawFrame(scene.get()), 32, 32), 0, 255, 0, 255);
  touch(TouchPhase::Ended, {35, 33});
  EXPECT_EQ(pressed, 1);
  EXPECT_PIXEL(at(drawFrame(scene.get()), 32, 32), 255, 0, 0, 255);

  // Sliding off before lifting presses nothing.
  touch(TouchPhase::Began, {35, 33});
  touch(TouchPhase::Moved, {35, 50});
  EXPECT_FALSE(item->isSelected());
  touch(TouchPhase::Ended, {35, 50});
  EXPECT_EQ(pressed, 1);
  EXPECT_TRUE(belowTouches.empty());

  // A touch on no item goes on to the scene; a hidden menu takes none.
  tap({5, 5});
  menu->setVisible(false);
  tap({35, 33});
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(belowTouches.size(), 2u);
}

TEST_F(Widgets, AButtonReportsEachTouchTypeAndSwallowsTheTouch) {
  auto button = Button::create("up.png");
  button->setPosition(32, 32);
  std::vector<Type> seen;
  button->addTouchEventListener([&](Ref* sender, Type type) {
    EXPECT_EQ(sender, button.get());
    seen.push_back(type);
  });
  scene->addChild(button);
  listenBelow();

  tap({30, 30});
  touch(TouchPhase::Began, {30, 30});
  touch(TouchPhase::Moved, {31, 31});
  touch(TouchPhase::Moved, {60, 60});
  touch(TouchPhase::Ended, {60, 60});
  touch(TouchPhase::Began, {30, 30});
  dispatcher()->cancelAllTouches();
  EXPECT_EQ(seen, (std::vector<Type>{Type::BEGAN, Type::ENDED, Type::BEGAN, Type::MOVED, Type::MOVED,
                                     Type::CANCELED, Type::BEGAN, Type::CANCELED}));
  EXPECT_TRUE(belowTouches.empty());
  // Outside the button the touch is not claimed.
  tap({5, 5});
  EXPECT_EQ(belowTouches.size(), 1u);
}

TEST_F(Widgets, AButtonZoomsWhilePressedUnlessItsZoomScaleIsZero) {
  auto button = Button::create("up.png");
  button->setPosition(32, 32);  // x 22..42 unpressed
  scene->addChild(button);
  touch(TouchPhase::Began, {32, 32});
  EXPECT_TRUE(button->isZoomed());
  button->setZoomScale(0.5f);  // 30 x 15: x 17..47
  const Image pressed = drawFrame(scene.get());
  EXPECT_PIXEL(at(pressed, 18, 32), 255, 0, 0, 255);
  touch(TouchPhase::Ended, {32, 32});
  EXPECT_PIXEL(at(drawFrame(scene.get()), 18, 32), 0, 0, 0, 255);

  button->setZoomScale(0);
  touch(TouchPhase::Began, {32, 32});
  EXPECT_FALSE(button->isZoomed());
  touch(TouchPhase::Ended, {32, 32});
  // With a pressed picture it shows that one instead of zooming.
  button->loadTexturePressed("down.png");
  button->setZoomScale(0.5f);
  touch(TouchPhase::Began, {32, 32});
  EXPECT_FALSE(button->isZoomed());
  EXPECT_PIXEL(at(drawFrame(scene.get()), 32, 32), 0, 255, 0, 255);
  touch(TouchPhase::Ended, {32, 32});
}

TEST_F(Widgets, AButtonAtGlobalZOrderOneIsTouchedAndDrawnBeforeTheSceneAboveIt) {
  auto button = Button::create("up.png");
  button->setPosition(32, 32);
  button->setGlobalZOrder(1);
  int buttonTouches = 0;
  button->addTouchEventListener([&](Ref*, Type type) { buttonTouches += type == Type::BEGAN; });
  scene->addChild(button);
  // Added later, so drawn later: without the global z it would be on top.
  auto cover = Sprite::create("down.png");
  cover->setPosition(32, 32);
  scene->addChild(cover);
  int coverTouches = 0;
  auto l = EventListenerTouchOneByOne::create();
  l->setSwallowTouches(true);
  l->onTouchBegan = [&](Touch*, Event*) {
    ++coverTouches;
    return true;
  };
  dispatcher()->addEventListenerWithSceneGraphPriority(l, cover.get());
  tap({32, 32});
  EXPECT_EQ(buttonTouches, 1);
  EXPECT_EQ(coverTouches, 0);
  EXPECT_PIXEL(at(drawFrame(scene.get()), 32, 32), 255, 0, 0, 255);
}

class ScrollViewTest : public Widgets {
 protected:
  // A 20 x 30 view at (20, 10) holding three 20 x 10 buttons stacked in a 20 x 50 container.
  void SetUp() override {
    Widgets::SetUp();
    view = ScrollView::create();
    view->setContentSize({20, 30});
    view->setInnerContainerSize({20, 50});
    view->setPosition(20, 10);
    view->setBounceEnabled(true);
    view->setScrollBarEnabled(false);
    for (int k = 0; k < 3; ++k) {
      auto b = Button::create(k == 0 ? "up.png" : "down.png");
      b->setTag(k + 1);
      b->setZoomScale(0);
      b->setPosition(10, 45 - 15 * k);  // container y 40..50, 25..35, 10..20
      b->addTouchEventListener([this](Ref* sender, Type type) {
        if (type == Type::ENDED) tapped.push_back(static_cast<Node*>(sender)->getTag());
        if (type == Type::CANCELED) cancelled.push_back(static_cast<Node*>(sender)->getTag());
      });
      view->addChild(b);
    }
    scene->addChild(view);
  }
  float containerY() const { return view->getInnerContainerPosition().y; }
  RefPtr<ScrollView> view;
  std::vector<int> tapped, cancelled;
};

TEST_F(ScrollViewTest, StartsAtTheTopAndClipsWhatIsOutsideTheView) {
  EXPECT_EQ(containerY(), -20);
  const Image frame = drawFrame(scene.get());
  // Button 1 (red) shows at world y 30..40; button 3 (container y 10..20) is below the view.
  EXPECT_PIXEL(at(frame, 30, 35), 255, 0, 0, 255);
  EXPECT_PIXEL(at(frame, 30, 5), 0, 0, 0, 255);
  // A button outside the view cannot be touched either.
  tap({30, 5});
  EXPECT_TRUE(tapped.empty());
}

TEST_F(ScrollViewTest, ATapReachesAButtonInsideAndADragScrollsInsteadOfPressing) {
  tap({30, 35});
  EXPECT_EQ(tapped, std::vector<int>{1});
  EXPECT_EQ(containerY(), -20);

  // A drag that starts on button 2 scrolls the list up and cancels the press.
  touch(TouchPhase::Began, {30, 20});
  touch(TouchPhase::Moved, {30, 24});
  EXPECT_EQ(containerY(), -20) << "a few points of jitter do not scroll";
  // Past the threshold the list follows the finger from where it went down.
  touch(TouchPhase::Moved, {30, 28});
  touch(TouchPhase::Moved, {30, 32});
  EXPECT_EQ(containerY(), -8);
  frames(10);  // the finger rests before lifting: no glide
  touch(TouchPhase::Ended, {30, 32});
  EXPECT_EQ(tapped, std::vector<int>{1});
  EXPECT_EQ(cancelled, std::vector<int>{2});
  frames(30);
  EXPECT_EQ(containerY(), -8);
}

TEST_F(ScrollViewTest, AFingerThatJittersWithinTheThresholdStillTapsTheButton) {
  // Button 2 shows at world y 15..25.
  touch(TouchPhase::Began, {30, 20});
  touch(TouchPhase::Moved, {31, 23});
  EXPECT_FALSE(view->isScrolling());
  touch(TouchPhase::Moved, {29, 24});
  touch(TouchPhase::Ended, {29, 24});
  EXPECT_EQ(tapped, std::vector<int>{2});
  EXPECT_TRUE(cancelled.empty());
  EXPECT_EQ(containerY(), -20);
}

TEST_F(ScrollViewTest, BouncesBackAfterBeingDraggedPastItsEnd) {
  touch(TouchPhase::Began, {30, 20});
  for (int y = 10; y >= -10; y -= 10) touch(TouchPhase::Moved, {30, float(y)});
  // Past the top end by 30 points of finger: the list follows at half speed.
  EXPECT_LT(containerY(), -20);
  frames(10);
  touch(TouchPhase::Ended, {30, -10});
  frames(9);
  EXPECT_LT(containerY(), -20);
  EXPECT_TRUE(view->isScrolling()) << "springing back is scrolling";
  frames(10);
  EXPECT_FLOAT_EQ(containerY(), -20);
  EXPECT_FALSE(view->isScrolling());

  // Without bounce the list stops at its end.
  view->setBounceEnabled(false);
  touch(TouchPhase::Began, {30, 20});
  for (int y = 10; y >= -10; y -= 10) touch(TouchPhase::Moved, {30, float(y)});
  EXPECT_FLOAT_EQ(containerY(), -20);
  touch(TouchPhase::Ended, {30, -10});
}

TEST_F(ScrollViewTest, GlidesOnAfterAQuickFlick) {
  touch(TouchPhase::Began, {30, 15});
  frames(1);
  touch(TouchPhase::Moved, {30, 26});
  frames(1);
  touch(TouchPhase::Ended, {30, 27});
  const float released = containerY();
  frames(20);
  EXPECT_GT(containerY(), released);
  EXPECT_LE(containerY(), 0);
}

}  // namespace
}  // namespace stage
