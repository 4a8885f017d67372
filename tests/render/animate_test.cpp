/*
 * Plays frame animations on a sprite in a running scene and checks them through the sprite's
 * content width, since each picture is written with a different width. Assets must be written
 * before the sprites and animations that load them by name.
 */
#include <gtest/gtest.h>

#include "render_fixture.h"
#include "stage/actions.h"
#include "stage/animate.h"
#include "stage/scene.h"
#include "stage/sprite.h"

namespace stage {
namespace {

using testing::RenderTest;

class AnimateTest : public RenderTest {};

TEST_F(AnimateTest, ShowsEachFrameForItsDelayAndLoopsForEver) {
  // One row of i pixels at four bytes each, so the buffer holds i * 4 bytes.
  for (int i = 1; i <= 3; ++i) writeAsset("Fire_" + std::to_string(i) + ".png", Image{i, 1, std::vector<uint8_t>(i * 4, 255)});
  auto scene = Scene::create();
  auto fire = Sprite::create("Fire_1.png");
  scene->addChild(fire);
  director()->runWithScene(scene);
  auto animation = Animation::create(0.1f);
  for (int i = 1; i <= 3; ++i) animation->addSpriteFrameWithFile("Fire_" + std::to_string(i) + ".png");
  EXPECT_FLOAT_EQ(animation->getDuration(), 0.3f);
  fire->runAction(RepeatForever::create(Animate::create(animation)));
  // The frame's width tells which frame shows: frame i is i pixels wide.
  std::vector<float> widths;
  for (int f = 0; f < 20; ++f) {
    frames(1);
    widths.push_back(fire->getContentSize().width);
  }
  // A 0.1 s delay spans six steps; the width is read after each step, so the sixth reading already
  // shows 2, leaving five 1s at the start. The eighteenth reading wraps to 1.
  EXPECT_EQ(widths, (std::vector<float>{1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 1, 1, 1}));
}

TEST_F(AnimateTest, RestoresTheOriginalPictureWhenAsked) {
  writeAsset("a.png", Image{5, 1, std::vector<uint8_t>(20, 255)});
  writeAsset("b.png", Image{7, 1, std::vector<uint8_t>(28, 255)});
  auto scene = Scene::create();
  auto sprite = Sprite::create("a.png");
  scene->addChild(sprite);
  director()->runWithScene(scene);
  auto animation = Animation::create(0.1f);
  animation->addSpriteFrameWithFile("b.png");
  animation->addSpriteFrameWithFile("missing.png");
  animation->setRestoreOriginalFrame(true);
  sprite->runAction(Animate::create(animation));
  frames(3);
  EXPECT_EQ(sprite->getContentSize().width, 7);
  // Twelve frames in all, or 0.2 s at six per delay, outlast both added pictures, so the restore
  // has happened.
  frames(9);
  EXPECT_EQ(sprite->getContentSize().width, 5);
  // The whole list is compared, so a second report of the same name would fail too.
  EXPECT_EQ(FileUtils::getInstance().missingNames(), std::vector<std::string>{"missing.png"});
}

}  // namespace
}  // namespace stage
