// The game's drawing modes in tests: logic only by default, on demand (only
// for screenshots, with render targets and the pixel hit test working) or
// every frame.
#include <gtest/gtest.h>

#include "PixelCollision.h"
#include "game_harness.h"
#include "stage/director.h"
#include "stage/scene.h"
#include "stage/sprite.h"

namespace stage::testing {
namespace {

class DrawingModes : public GameTest {
 protected:
  void TearDown() override {
    PixelCollision::destroyInstance();
    GameTest::TearDown();
  }
  // Frames drawn by the director over `count` frames.
  int drawnOver(int count) {
    int drawn = 0;
    for (int i = 0; i < count; ++i) {
      frames(1);
      drawn += Director::getInstance()->getLastFrameTiming().drawn;
    }
    return drawn;
  }
};

TEST_F(DrawingModes, OnDemandDrawsOnlyForAScreenshotAndTheHitTestStillAnswers) {
  setDrawing(Drawing::OnDemand);
  launch();
  ASSERT_NE(drawingRenderer(), nullptr) << "no headless GL: install libegl-mesa0 and libgl1-mesa-dri";
  EXPECT_EQ(drawnOver(30), 0);

  const std::string shot = (dataDir() / "shot.png").string();
  bool written = false;
  drawingRenderer()->requestScreenshot(shot, [&](bool ok) { written = ok; });
  EXPECT_EQ(drawnOver(1), 1);
  EXPECT_TRUE(written);
  EXPECT_TRUE(std::filesystem::exists(shot));

  Image red{8, 8, std::vector<uint8_t>(8 * 8 * 4, 0)};
  for (size_t i = 0; i < red.pixels.size(); i += 4) red.pixels[i] = red.pixels[i + 3] = 255;
  auto sprite = Sprite::createWithTexture(Texture2D::createWithImage(red, false));
  sprite->setPosition(100, 100);
  Director::getInstance()->getRunningScene()->addChild(sprite);
  EXPECT_TRUE(PixelCollision::getInstance()->collidesWithPoint(sprite.get(), {101, 99}));
  EXPECT_FALSE(PixelCollision::getInstance()->collidesWithPoint(sprite.get(), {120, 100}));
  EXPECT_EQ(drawnOver(5), 0);
}

TEST_F(DrawingModes, EveryFrameDrawsTheChangingFramesAndNoneRunsLogicOnly) {
  setDrawing(Drawing::EveryFrame);
  launch();
  ASSERT_NE(drawingRenderer(), nullptr);
  // The loading screen's first second changes nothing that shows (a button
  // pulses outside the window): nothing is drawn after the first frame (and
  // the one after it, in a program whose shaders get their projection then).
  EXPECT_LE(drawnOver(30), 2);
  frames(32);
  // Then the bar slides in for half a second: every frame is drawn.
  EXPECT_EQ(drawnOver(25), 25);
  setDrawing(Drawing::None);  // the default: no GL at all
  relaunch();
  EXPECT_EQ(drawnOver(30), 0);
}

}  // namespace
}  // namespace stage::testing
