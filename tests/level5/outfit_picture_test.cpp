// How the child looks in every piece of clothing, drawn with the real renderer
// into a 1024 x 768 headless view and read back. Each check draws the screen
// twice, once with some pictures hidden, and compares the two: what the
// clothes must cover looks the same whether the body under them is drawn or
// not, and what must stay in view (the face) looks the same whether the hair is
// drawn or not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>

#include "dressup_fixture.h"
#include "stage/image.h"
#include "stage/platform/headless_view.h"
#include "stage/renderer.h"

namespace stage {
namespace {

// GPUs round differently by a few levels per channel.
constexpr int kTolerance = 3;

struct Area {
  const char* what;
  Rect box;  // design points, origin bottom left
};
// What the body picture has under the clothes: the vest and pants (inside
// their outlines) and the feet. Every T-shirt with every pair of trousers must
// cover the first two, every pair of shoes the feet.
constexpr Area kVest{"vest", {490, 254, 128, 146}};
constexpr Area kPants{"pants", {513, 217, 82, 43}};
constexpr Area kLeftFoot{"left foot", {510, 112, 28, 8}};
constexpr Area kRightFoot{"right foot", {570, 112, 28, 8}};
// Around the eyes, brows and mouth.
constexpr Rect kFace{460, 450, 180, 135};

class OutfitPicture : public testing::DressupTest {
 protected:
  static HeadlessView* view() {
    static RefPtr<HeadlessView> v = HeadlessView::create("level5-test", Size(1024, 768));
    return v.get();
  }
  static Renderer* renderer() {
    static std::unique_ptr<Renderer> r = view() ? Renderer::create(view()) : nullptr;
    return r.get();
  }

  void SetUp() override {
    DressupTest::SetUp();
    ASSERT_NE(renderer(), nullptr) << "no headless GL: install libegl-mesa0 and libgl1-mesa-dri";
    view()->setDesignResolutionSize(1024, 768, ResolutionPolicy::ExactFit);
    Director::getInstance()->setOpenGLView(RefPtr<View>(view()));
    Director::getInstance()->setRenderer(renderer());
    scene_ = open();
    ASSERT_NE(scene_, nullptr);
  }
  void TearDown() override {
    Director::getInstance()->setRenderer(nullptr);
    DressupTest::TearDown();
  }

  void wear(int k, int n) { scene_->worn(k)->setTexture(scene_->useName(k, n)); }

  Image drawScreen(const std::string& label) {
    renderer()->beginFrame();
    Director::getInstance()->getRunningScene()->visit(renderer(), AffineTransform::IDENTITY, 0);
    renderer()->endFrame();
    Image frame = renderer()->captureScreen();
    // STAGE_DUMP_FRAMES=DIR keeps the pictures drawn, to look at them.
    if (const char* dir = std::getenv("STAGE_DUMP_FRAMES")) writePng(frame, std::string(dir) + "/level5-" + label + ".png");
    return frame;
  }

  static bool same(const Image& a, const Image& b, int x, int y) {
    const auto p = a.at(x, a.height - 1 - y);
    const auto q = b.at(x, b.height - 1 - y);
    for (int i = 0; i < 4; ++i)
      if (std::abs(p[i] - q[i]) > kTolerance) return false;
    return true;
  }
  // Points of the box where the two pictures differ.
  static int differences(const Image& a, const Image& b, const Rect& box) {
    int count = 0;
    for (int y = static_cast<int>(box.getMinY()); y < static_cast<int>(box.getMaxY()); ++y)
      for (int x = static_cast<int>(box.getMinX()); x < static_cast<int>(box.getMaxX()); ++x)
        if (!same(a, b, x, y)) ++count;
    return count;
  }

  // The body shows through the clothes nowhere in these areas.
  ::testing::AssertionResult covered(const std::string& label, std::initializer_list<Area> areas) {
    const Image dressed = drawScreen(label);
    scene_->body->setVisible(false);
    const Image bare = drawScreen(label + "-no-body");
    scene_->body->setVisible(true);
    std::ostringstream gaps;
    for (const Area& area : areas)
      if (const int n = differences(dressed, bare, area.box)) gaps << " " << area.what << " (" << n << " points)";
    if (gaps.str().empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << label << " leaves the body showing at" << gaps.str();
  }

  Dresssup_View* scene_ = nullptr;
};

TEST_F(OutfitPicture, EveryTShirtWithEveryPairOfTrousersCoversTheVestAndPants) {
  for (int shirt = 1; shirt <= 5; ++shirt)
    for (int trousers = 1; trousers <= 5; ++trousers) {
      wear(2, shirt);
      wear(3, trousers);
      EXPECT_TRUE(covered("shirt" + std::to_string(shirt) + "-trousers" + std::to_string(trousers), {kVest, kPants}));
    }
}

TEST_F(OutfitPicture, EveryPairOfShoesCoversTheFeetUnderLongTrousersAndShorts) {
  for (int trousers : {1, 3})
    for (int shoes = 1; shoes <= 5; ++shoes) {
      wear(3, trousers);
      wear(4, shoes);
      EXPECT_TRUE(covered("trousers" + std::to_string(trousers) + "-shoes" + std::to_string(shoes),
                          {kLeftFoot, kRightFoot}));
    }
}

TEST_F(OutfitPicture, NoHairCoversTheEyesBrowsOrMouth) {
  Sprite* const features[] = {scene_->eyeBack, scene_->leftEye, scene_->rightEye, scene_->eyebrow, scene_->eyeLash,
                              scene_->lips};
  for (int hair = 1; hair <= 5; ++hair) {
    wear(1, hair);
    const std::string label = "hair" + std::to_string(hair);
    const Image withHair = drawScreen(label);
    scene_->worn(1)->setVisible(false);
    const Image noHair = drawScreen(label + "-no-hair");
    for (Sprite* s : features) s->setVisible(false);
    const Image noFace = drawScreen(label + "-no-face");
    for (Sprite* s : features) s->setVisible(true);
    scene_->worn(1)->setVisible(true);

    // The face's own points: where the features change the picture.
    int facePoints = 0, hidden = 0;
    for (int y = static_cast<int>(kFace.getMinY()); y < static_cast<int>(kFace.getMaxY()); ++y)
      for (int x = static_cast<int>(kFace.getMinX()); x < static_cast<int>(kFace.getMaxX()); ++x) {
        if (same(noHair, noFace, x, y)) continue;
        ++facePoints;
        if (!same(withHair, noHair, x, y)) ++hidden;
      }
    EXPECT_GT(facePoints, 1000) << label;
    EXPECT_EQ(hidden, 0) << label << " covers " << hidden << " of the face's " << facePoints << " points";
  }
}

// A few whole outfits, to look at (STAGE_DUMP_FRAMES=DIR): every item shows
// once, in other company each time.
TEST_F(OutfitPicture, WholeOutfitsDrawEveryPieceOnTheChild) {
  const int outfits[][4] = {{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}, {4, 4, 4, 4}, {5, 5, 5, 5},
                            {2, 4, 3, 3}, {3, 1, 2, 5}, {4, 5, 1, 2}};
  const Image nothing = [&] {
    for (int k = 1; k <= 4; ++k) scene_->worn(k)->setVisible(false);
    Image bare = drawScreen("bare");
    for (int k = 1; k <= 4; ++k) scene_->worn(k)->setVisible(true);
    return bare;
  }();
  for (const auto& outfit : outfits) {
    std::string label = "outfit";
    for (int k = 1; k <= 4; ++k) {
      wear(k, outfit[k - 1]);
      label += std::to_string(outfit[k - 1]);
    }
    const Image dressed = drawScreen(label);
    for (int k = 1; k <= 4; ++k) {
      const Rect box = scene_->worn(k)->getBoundingBox();
      EXPECT_GT(differences(dressed, nothing, box), box.size.width * box.size.height / 8)
          << label << ": category " << k << " hardly shows";
    }
  }
}

}  // namespace
}  // namespace stage
