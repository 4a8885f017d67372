// What the child sees through the lens, drawn with the real renderer into a
// 1024 x 768 headless view and read back: inside the hole the picture behind
// the front (the objects and the sunny room), outside it the dark front.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>

#include "level7_fixture.h"
#include "stage/file_utils.h"
#include "stage/image.h"
#include "stage/platform/headless_view.h"
#include "stage/renderer.h"

namespace stage {
namespace {

using Rgba = std::array<int, 4>;

// GPUs round differently by a few levels per channel.
constexpr int kTolerance = 3;

::testing::AssertionResult near(const Rgba& actual, const Rgba& expected) {
  for (int i = 0; i < 4; ++i)
    if (std::abs(actual[i] - expected[i]) > kTolerance)
      return ::testing::AssertionFailure() << "(" << actual[0] << ", " << actual[1] << ", " << actual[2] << ", "
                                           << actual[3] << ") is not (" << expected[0] << ", " << expected[1]
                                           << ", " << expected[2] << ", " << expected[3] << ")";
  return ::testing::AssertionSuccess();
}

class HiddenObjectLensPicture : public testing::HiddenObjectTest {
 protected:
  static HeadlessView* view() {
    static RefPtr<HeadlessView> v = HeadlessView::create("level7-test", Size(1024, 768));
    return v.get();
  }
  static Renderer* renderer() {
    static std::unique_ptr<Renderer> r = view() ? Renderer::create(view()) : nullptr;
    return r.get();
  }

  void SetUp() override {
    HiddenObjectTest::SetUp();
    ASSERT_NE(renderer(), nullptr) << "no headless GL: install libegl-mesa0 and libgl1-mesa-dri";
    // The game launched on a view without drawing; draw on this one from now on.
    view()->setDesignResolutionSize(1024, 768, ResolutionPolicy::ExactFit);
    Director::getInstance()->setOpenGLView(RefPtr<View>(view()));
    Director::getInstance()->setRenderer(renderer());
  }
  void TearDown() override {
    Director::getInstance()->setRenderer(nullptr);
    HiddenObjectTest::TearDown();
  }

  Image drawScreen() {
    renderer()->beginFrame();
    Director::getInstance()->getRunningScene()->visit(renderer(), AffineTransform::IDENTITY, 0);
    renderer()->endFrame();
    Image frame = renderer()->captureScreen();
    // STAGE_DUMP_FRAMES=DIR keeps the pictures drawn, to look at when a test fails.
    if (const char* dir = std::getenv("STAGE_DUMP_FRAMES"))
      writePng(frame, std::string(dir) + "/level7-lens-" + std::to_string(dumped_++) + ".png");
    return frame;
  }
  // The screen pixel at design point (x, y), origin bottom left.
  static Rgba screenAt(const Image& frame, int x, int y) {
    const auto p = frame.at(x, frame.height - 1 - y);
    return {p[0], p[1], p[2], p[3]};
  }
  // A picture of the assets as the game loads it (rows top down).
  static Image picture(const std::string& name) {
    auto bytes = FileUtils::getInstance().getDataFromFile(name);
    return bytes ? decodePng(*bytes) : Image{};
  }
  // Pixel (x, y) of a picture (origin top left) over an opaque black screen, as 0..255.
  static Rgba onBlack(const Image& image, int x, int y) {
    const auto p = image.at(x, y);
    const int a = p[3];
    return {p[0] * a / 255, p[1] * a / 255, p[2] * a / 255, 255};
  }
  // True when the 5 x 5 pixels around (x, y) of a picture are all opaque and alike, so
  // that filtering and rounding cannot change the colour drawn there.
  static bool flatAround(const Image& image, int x, int y) {
    if (x < 2 || y < 2 || x + 2 >= image.width || y + 2 >= image.height) return false;
    const auto c = image.at(x, y);
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const auto p = image.at(x + dx, y + dy);
        for (int i = 0; i < 4; ++i)
          if (std::abs(int(p[i]) - int(c[i])) > 1 || p[3] != 255) return false;
      }
    return true;
  }

 private:
  int dumped_ = 0;
};

TEST_F(HiddenObjectLensPicture, InsideTheHoleTheObjectShowsAndOutsideItTheFront) {
  Hidden_Object_View* scene = open(1);
  ASSERT_NE(scene, nullptr);
  const Image front = picture("HV_BGFront.png");
  const Image room = picture("HV_BG.png");
  const Image duck = picture("HV_Orignal_Items_1.png");
  ASSERT_EQ(front.width, 1024);
  ASSERT_EQ(room.width, 1024);
  ASSERT_GT(duck.width, 0);

  // Object 1 is centred at (455, 558) and drawn 1:1: its picture pixel (u, v) is
  // screen point (410 + u, 603 - v) for a 90 x 90 picture.
  const Vec2 duckAt = scene->object(1)->getPosition();
  ASSERT_EQ(duckAt, Vec2(455, 558));
  const int left = 455 - duck.width / 2, top = 558 + duck.height / 2 - 1;
  // A flat, opaque pixel (u, v) of object 1 near its middle, over a flat part of the front.
  int u = -1, v = -1;
  for (int r = 0; r < duck.width / 2 && u < 0; ++r)
    for (int dy = -r; dy <= r && u < 0; ++dy)
      for (int dx = -r; dx <= r && u < 0; ++dx) {
        const int pu = duck.width / 2 + dx, pv = duck.height / 2 + dy;
        if (flatAround(duck, pu, pv) && flatAround(front, left + pu, 767 - (top - pv))) u = pu, v = pv;
      }
  ASSERT_GE(u, 0) << "object 1 has no flat opaque part over a flat part of the front";
  const int duckX = left + u, duckY = top - v;
  // A point of the room well inside the hole but away from every object, and one outside the hole.
  const int roomX = 438, roomY = 558 - 70;
  const int outX = 455 + 250, outY = 558;
  // Inside the square of the hole picture (216 points at scale 1.8) but beyond its
  // disc and the ring: the clear corner lets the front through.
  const int cornerX = 455 - 95, cornerY = 558 - 95;
  ASSERT_TRUE(flatAround(room, roomX, 767 - roomY));
  ASSERT_TRUE(flatAround(front, outX, 767 - outY));
  ASSERT_TRUE(flatAround(front, cornerX, 767 - cornerY));

  {
    SCOPED_TRACE("before the first move: the lens sits at the corner, the front covers the object");
    const Image frame = drawScreen();
    EXPECT_TRUE(near(screenAt(frame, duckX, duckY), onBlack(front, duckX, 767 - duckY)));
    EXPECT_TRUE(near(screenAt(frame, outX, outY), onBlack(front, outX, 767 - outY)));
  }
  {
    SCOPED_TRACE("the lens over object 1");
    slideLensTo(duckAt);
    ASSERT_EQ(scene->lensStencil->getPosition(), duckAt);
    const Image frame = drawScreen();
    EXPECT_TRUE(near(screenAt(frame, duckX, duckY), onBlack(duck, u, v)));
    EXPECT_TRUE(near(screenAt(frame, roomX, roomY), onBlack(room, roomX, 767 - roomY)));
    EXPECT_TRUE(near(screenAt(frame, outX, outY), onBlack(front, outX, 767 - outY)));
    EXPECT_TRUE(near(screenAt(frame, cornerX, cornerY), onBlack(front, cornerX, 767 - cornerY)));
  }
  {
    SCOPED_TRACE("the lens moved on: the object is covered again");
    slideLensTo(kEmptySpot + Vec2(0, -200));
    const Image frame = drawScreen();
    EXPECT_TRUE(near(screenAt(frame, duckX, duckY), onBlack(front, duckX, 767 - duckY)));
  }
}

}  // namespace
}  // namespace stage
