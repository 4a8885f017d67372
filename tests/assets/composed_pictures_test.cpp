// Generated pictures put together by the engine as the scenes put them
// together, drawn on a headless GL view: the alarm clock's case, hands and
// face ring in the bedtime scene's order, and the children's skeletons with
// and without their foam.
#include "asset_test_support.h"

#include "engine_fixture.h"
#include "stage/platform/headless_view.h"
#include "stage/renderer.h"
#include "stage/skeleton_animation.h"
#include "stage/sprite.h"
#include "stage/texture_cache.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace stage;

namespace {

constexpr double kPi = 3.14159265358979323846;

class ComposedPictures : public stage::testing::EngineTest {
 protected:
  static constexpr int kWidth = 640, kHeight = 560;

  static HeadlessView* view() {
    static RefPtr<HeadlessView> v = [] {
      auto made = HeadlessView::create("asset-compose-test", Size(kWidth, kHeight));
      if (made) made->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::ExactFit);
      return made;
    }();
    return v.get();
  }
  static Renderer* renderer() {
    static std::unique_ptr<Renderer> r = view() ? Renderer::create(view()) : nullptr;
    return r.get();
  }

  void SetUp() override {
    EngineTest::SetUp();
    if (!renderer()) GTEST_SKIP() << "no headless GL view (Mesa surfaceless EGL) on this machine";
    renderer()->setClearColor({0, 0, 0, 1});
    director()->setOpenGLView(RefPtr<View>(view()));
    director()->setRenderer(renderer());
    searchPaths_ = FileUtils::getInstance().getSearchPaths();
    FileUtils::getInstance().setSearchPaths({BUSYDAY_ASSET_DIR});
    scene = Scene::create();
    director()->runWithScene(scene);
  }
  void TearDown() override {
    scene = nullptr;
    TextureCache::getInstance().removeAllTextures();
    FileUtils::getInstance().setSearchPaths(searchPaths_);
    EngineTest::TearDown();
  }

  Image drawFrame() {
    renderer()->beginFrame();
    scene->visit(renderer(), AffineTransform::IDENTITY, 0);
    renderer()->endFrame();
    return renderer()->captureScreen();
  }
  // R, G, B of the frame at point (x, y), origin bottom left.
  static std::array<int, 3> rgb(const Image& frame, double x, double y) {
    const auto p = frame.at(static_cast<int>(std::lround(x)), frame.height - 1 - static_cast<int>(std::lround(y)));
    return {p[0], p[1], p[2]};
  }

  RefPtr<Scene> scene;

 private:
  std::vector<std::string> searchPaths_;
};

// The bedtime scene's clock: the case, then as its children the minute hand
// (anchored at its foot), the hour hand and the face ring, in that order.
TEST_F(ComposedPictures, TheAlarmClockShowsBothHandsThroughItsFaceRing) {
  auto clock = Sprite::create("SV_Clock_1.png");
  ASSERT_NE(clock, nullptr);
  ASSERT_GT(clock->getContentSize().width, 0) << "SV_Clock_1.png did not load";
  const Vec2 origin{60, 30};  // where the case's bottom-left corner lands
  clock->setPosition(origin + Vec2(clock->getContentSize().width / 2, clock->getContentSize().height / 2));
  scene->addChild(clock);
  struct Part {
    int number;
    Vec2 position;
    float rotation;
  };
  // The minute hand points at 3 o'clock; the hour hand stays near 12.
  const Part parts[] = {{4, {268, 220}, 90}, {3, {253, 284}, -10}, {2, {265, 224}, -10}};
  for (const Part& part : parts) {
    auto sprite = Sprite::create("SV_Clock_" + std::to_string(part.number) + ".png");
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(part.position);
    sprite->setRotation(part.rotation);
    if (part.number == 4) sprite->setAnchorPoint({0.5f, 0});
    clock->addChild(sprite, 0);
  }
  const Image frame = drawFrame();
  auto at = [&](double x, double y) { return rgb(frame, origin.x + x, origin.y + y); };

  // The minute hand runs right from its foot and is red along its length.
  for (double d = 25; d <= 125; d += 20) {
    const auto p = at(268 + d, 220);
    EXPECT_TRUE(p[0] > 180 && p[1] < 110 && p[2] < 110)
        << "minute hand hidden " << d << " from its foot: (" << p[0] << ", " << p[1] << ", " << p[2] << ")";
  }
  // It ends inside the rim: past its tip the face is white again.
  const auto pastTip = at(268 + 159, 220);
  EXPECT_TRUE(pastTip[0] > 230 && pastTip[1] > 230 && pastTip[2] > 230)
      << "the minute hand reaches over the rim: (" << pastTip[0] << ", " << pastTip[1] << ", " << pastTip[2] << ")";

  // The hour hand is dark from the pivot towards 12, turned 10 degrees anticlockwise.
  const double turn = 10 * kPi / 180;
  const Vec2 foot{253 + 65 * static_cast<float>(std::sin(turn)), 284 - 65 * static_cast<float>(std::cos(turn))};
  for (double d = 25; d <= 65; d += 10) {
    const auto p = at(foot.x - d * std::sin(turn), foot.y + d * std::cos(turn));
    EXPECT_TRUE(p[0] < 90 && p[1] < 90 && p[2] < 90)
        << "hour hand hidden " << d << " from the pivot: (" << p[0] << ", " << p[1] << ", " << p[2] << ")";
  }
  // Between the hands the white face shows; the ring's rim and ticks are on top of it.
  const auto face = at(265 - 60, 224 - 60);
  EXPECT_TRUE(face[0] > 230 && face[1] > 230 && face[2] > 230);
  const auto tick = at(265 + 136 * std::sin(-turn), 224 + 136 * std::cos(-turn));  // the 12 o'clock tick
  EXPECT_TRUE(tick[0] < 90 && tick[1] < 90 && tick[2] < 90) << "(" << tick[0] << ", " << tick[1] << ", " << tick[2] << ")";
}

TEST_F(ComposedPictures, ChildrenShowNoFoamUnlessTheGameRaisesItsAlpha) {
  const char* animations[] = {"Instrument", "Instrument_Happy", "Instruent_Idal", "Idal", "Setting_Idal", "Setting_Happy",
                              "Bath_Walk", "Bath_Idal", "Bath_Mouth_Open", "Bath_Mouth_With_Dirt_Clean", "Bath_Water"};
  for (int c = 1; c <= 3; ++c) {
    const std::string n = std::to_string(c);
    // A fresh child for each pose, so that each starts with the slot colours of its file.
    auto checkPose = [&](const char* animation) {
      const std::string pose = animation ? animation : "the setup pose";
      auto child = SkeletonAnimation::createWithJsonFile("Character_" + n + ".json", "Character_" + n + ".atlas", 1);
      ASSERT_NE(child->getSkeletonData(), nullptr);
      ASSERT_FALSE(child->getSkeletonData()->empty()) << "Character_" << n << ".json";
      child->setPosition(220, 60);
      scene->addChild(child);
      if (animation) {
        ASSERT_NE(child->setAnimation(0, animation, true), nullptr) << pose;
        frames(20);
      }
      auto foam = [&](float alpha) {
        for (int b = 1; b <= 7; ++b) {
          auto* slot = child->findSlot("Bubble_" + std::to_string(b));
          ASSERT_NE(slot, nullptr) << "Bubble_" << b;
          slot->color.a = alpha;
        }
      };
      const Image asLoaded = drawFrame();
      foam(0);
      const Image foamOff = drawFrame();
      foam(1);
      const Image foamOn = drawFrame();
      EXPECT_TRUE(asLoaded.pixels == foamOff.pixels) << "child " << c << " shows foam in " << pose;
      // The brushing scene shows the foam by its alpha alone, so the pictures must be there.
      EXPECT_FALSE(foamOn.pixels == foamOff.pixels) << "child " << c << ": raising the foam's alpha shows nothing in "
                                                   << pose;
      child->removeFromParent();
    };
    checkPose(nullptr);
    for (const char* name : animations) checkPose(name);
  }
}

}  // namespace
