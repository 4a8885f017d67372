#include <gtest/gtest.h>

#include "render_fixture.h"
#include "stage/scene.h"
#include "stage/sprite.h"
#include "stage/transition.h"

namespace stage {
namespace {

using testing::RenderTest;

class TransitionDrawing : public RenderTest {
 protected:
  RefPtr<Scene> filled(testing::Rgba colour) {
    auto scene = Scene::create();
    auto back = Sprite::createWithTexture(solidTexture(kWidth, kHeight, colour));
    back->setAnchorPoint({0, 0});
    scene->addChild(back);
    return scene;
  }
  Image shown() { return renderer()->captureScreen(); }
};

TEST_F(TransitionDrawing, FadesThroughAColourAndCrossFades) {
  director()->runWithScene(filled({255, 0, 0, 255}));
  frames(1);
  director()->replaceScene(TransitionFade::create(1.0f, filled({0, 0, 255, 255}), Color3B::BLACK));
  frames(16);  // a quarter of the way: the old scene half covered by black
  EXPECT_PIXEL(at(shown(), 32, 32), 128, 0, 0, 255);
  frames(30);  // three quarters: the new scene, half covered
  EXPECT_PIXEL(at(shown(), 32, 32), 0, 0, 128, 255);
  frames(20);
  EXPECT_PIXEL(at(shown(), 32, 32), 0, 0, 255, 255);

  director()->replaceScene(TransitionCrossFade::create(1.0f, filled({0, 255, 0, 255})));
  frames(31);
  EXPECT_PIXEL(at(shown(), 32, 32), 0, 128, 128, 255);
}

TEST_F(TransitionDrawing, FadeUpRemovesTheOldSceneFromTheBottomAndFadeTRFromTheTopRight) {
  director()->runWithScene(filled({255, 0, 0, 255}));
  frames(1);
  director()->replaceScene(TransitionFadeUp::create(1.0f, filled({0, 0, 255, 255})));
  frames(21);  // a third of the way
  Image frame = shown();
  EXPECT_PIXEL(at(frame, 32, 1), 0, 0, 255, 255);
  EXPECT_PIXEL(at(frame, 32, 62), 255, 0, 0, 255);
  frames(45);
  EXPECT_PIXEL(at(shown(), 32, 62), 0, 0, 255, 255);

  director()->replaceScene(TransitionFadeTR::create(1.0f, filled({0, 255, 0, 255})));
  frames(21);
  frame = shown();
  EXPECT_PIXEL(at(frame, 62, 62), 0, 255, 0, 255);
  EXPECT_PIXEL(at(frame, 1, 1), 0, 0, 255, 255);
}

// The old scene's picture is drawn offscreen once while it stands still, and
// again as soon as anything in it changes: the tiles never show a stale one.
TEST_F(TransitionDrawing, TheOldSceneIsCapturedOnceWhileItStandsStillAndAgainWhenItMoves) {
  auto old = filled({255, 0, 0, 255});
  auto mark = Sprite::createWithTexture(solidTexture(8, 8, {0, 255, 0, 255}));
  mark->setAnchorPoint({0, 0});
  mark->setPosition(8, 50);
  old->addChild(mark);
  director()->runWithScene(old);
  frames(1);
  director()->replaceScene(TransitionFadeUp::create(1.0f, filled({0, 0, 255, 255})));
  frames(20);
  std::vector<double> pixels;
  for (int i = 0; i < 3; ++i) {
    frames(1);
    pixels.push_back(director()->getLastFrameTiming().pixels);
  }
  // The new scene is a screen and the tiles less than one; drawing the old
  // scene's picture again would add a screen more.
  constexpr double kScreen = kWidth * kHeight;
  for (double p : pixels) EXPECT_LT(p, 2 * kScreen);
  Image frame = shown();
  EXPECT_PIXEL(at(frame, 12, 54), 0, 255, 0, 255);
  EXPECT_PIXEL(at(frame, 44, 54), 255, 0, 0, 255);

  mark->setPosition(40, 50);
  frames(1);
  EXPECT_GT(director()->getLastFrameTiming().pixels, 2 * kScreen);
  frame = shown();
  EXPECT_PIXEL(at(frame, 12, 54), 255, 0, 0, 255);
  EXPECT_PIXEL(at(frame, 44, 54), 0, 255, 0, 255);
}

}  // namespace
}  // namespace stage
