#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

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
  // The pixels each of the next `count` frames fills.
  std::vector<double> pixelsOfFrames(int count) {
    std::vector<double> pixels;
    for (int i = 0; i < count; ++i) {
      frames(1);
      pixels.push_back(director()->getLastFrameTiming().pixels);
    }
    return pixels;
  }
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
  const std::vector<double> pixels = pixelsOfFrames(3);
  // The new scene is a screen and the tiles less than one; drawing the old
  // scene's picture again would add a screen more.
  constexpr double kScreen = kWidth * kHeight;
  for (double p : pixels) EXPECT_LT(p, 2 * kScreen);
  Image frame = shown();
  EXPECT_PIXEL(at(frame, 12, 54), 0, 255, 0, 255);
  EXPECT_PIXEL(at(frame, 44, 54), 255, 0, 0, 255);

  // Captured again, only where the mark was and is: no more than a still frame's screens.
  mark->setPosition(40, 50);
  frames(1);
  EXPECT_TRUE(director()->getLastFrameTiming().drawn);
  EXPECT_LT(director()->getLastFrameTiming().pixels, 2 * kScreen);
  frame = shown();
  EXPECT_PIXEL(at(frame, 12, 54), 255, 0, 0, 255);
  EXPECT_PIXEL(at(frame, 44, 54), 0, 255, 0, 255);
}

// The tiles all whole, or the new scene not faded in yet: a transition's
// first frame shows the old scene as the frame before did, and draws nothing
// (the new scene's pictures are not needed until the frame after).
TEST_F(TransitionDrawing, TheFirstFrameOfATransitionShowsTheOldSceneAsItWasAndDrawsNothing) {
  using Make = RefPtr<Scene> (*)(const RefPtr<Scene>&);
  const std::pair<const char*, Make> kinds[] = {
      {"fade", [](const RefPtr<Scene>& s) -> RefPtr<Scene> { return TransitionFade::create(1.0f, s); }},
      {"fade up", [](const RefPtr<Scene>& s) -> RefPtr<Scene> { return TransitionFadeUp::create(1.0f, s); }},
      {"fade from the top right", [](const RefPtr<Scene>& s) -> RefPtr<Scene> { return TransitionFadeTR::create(1.0f, s); }},
      {"cross-fade", [](const RefPtr<Scene>& s) -> RefPtr<Scene> { return TransitionCrossFade::create(1.0f, s); }},
  };
  for (const auto& [name, make] : kinds) {
    SCOPED_TRACE(name);
    if (director()->getRunningScene()) director()->replaceScene(filled({255, 0, 0, 255}));
    else director()->runWithScene(filled({255, 0, 0, 255}));
    frames(2);
    director()->replaceScene(make(filled({0, 0, 255, 255})));
    frames(1);
    EXPECT_FALSE(director()->getLastFrameTiming().drawn);
    EXPECT_PIXEL(at(shown(), 32, 32), 255, 0, 0, 255);
    frames(1);
    EXPECT_TRUE(director()->getLastFrameTiming().drawn);
    frames(60);
    EXPECT_PIXEL(at(shown(), 32, 32), 0, 0, 255, 255);
  }
}

// A fade's first frame only makes its picture of the window ready: it fills
// nothing, not even offscreen. The second captures the old scene and shows it
// mixed with the colour (two screens); while the scene stands still, the
// frames after fill one.
TEST_F(TransitionDrawing, AFadeCapturesTheOldSceneInItsSecondFrameNotItsFirst) {
  director()->runWithScene(filled({255, 0, 0, 255}));
  frames(2);
  director()->replaceScene(TransitionFade::create(1.0f, filled({0, 0, 255, 255})));
  const std::vector<double> pixels = pixelsOfFrames(3);
  constexpr double kScreen = kWidth * kHeight;
  EXPECT_EQ(pixels[0], 0);
  EXPECT_GE(pixels[1], 1.99 * kScreen);
  EXPECT_LE(pixels[1], 2.01 * kScreen);
  EXPECT_LE(pixels[2], 1.01 * kScreen);
  // Two frames in: the red scene under a little black (not a blank picture).
  const auto pixel = at(shown(), 32, 32);
  EXPECT_GE(pixel[0], 220);
  EXPECT_LT(pixel[0], 255);
  EXPECT_EQ(pixel[1], 0);
  EXPECT_EQ(pixel[2], 0);
}

// A fade draws the scene's picture mixed with the colour in one pass; the
// window must show what the colour laid over the scene would: here a white
// fade over a scene that leaves the window's clear colour showing at its
// right and has a translucent sprite over part of it. While the scene stands
// still, a frame fills the window once, not the scene and the colour again.
TEST_F(TransitionDrawing, AFadeShowsTheSceneMixedWithItsColourAndFillsTheWindowOnceAFrame) {
  renderer()->setClearColor({0.2f, 0.4f, 0.6f, 1});
  auto scene = Scene::create();
  auto left = Sprite::createWithTexture(solidTexture(kWidth / 2, kHeight, {200, 30, 90, 255}));
  left->setAnchorPoint({0, 0});
  scene->addChild(left);
  auto glass = Sprite::createWithTexture(solidTexture(kWidth / 2, kHeight / 2, {0, 250, 0, 255}));
  glass->setAnchorPoint({0, 0});
  glass->setPosition(kWidth / 4.0f, kHeight / 4.0f);
  glass->setOpacity(100);
  scene->addChild(glass);
  director()->runWithScene(scene);
  frames(1);
  const Image before = shown();

  director()->replaceScene(TransitionFade::create(1.0f, filled({0, 0, 255, 255}), Color3B{255, 255, 255}));
  frames(12);
  auto* fade = dynamic_cast<TransitionFade*>(director()->getRunningScene());
  ASSERT_NE(fade, nullptr);
  const std::vector<double> pixels = pixelsOfFrames(3);
  constexpr double kScreen = kWidth * kHeight;
  for (double p : pixels) EXPECT_LE(p, 1.01 * kScreen);

  const int a = static_cast<int>(fade->getColorAlpha() * 255 + 0.5f);
  ASSERT_GT(a, 0);
  ASSERT_LT(a, 255);
  const Image frame = shown();
  int worst = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const auto was = at(before, x, y), now = at(frame, x, y);
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(now[c] - (was[c] * (255 - a) + 255 * a + 127) / 255));
      worst = std::max(worst, std::abs(now[3] - 255));
    }
  }
  EXPECT_LE(worst, 2);
}

}  // namespace
}  // namespace stage
