// Drawing tests: one headless GL view and renderer for the whole test program
// (a small frame whose design size equals its pixel size, so one design point
// is one pixel), a fresh director per test, and helpers that draw a node tree
// and read pixels back in design coordinates (origin bottom left).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <string>

#include "engine_fixture.h"
#include "stage/clipping_node.h"
#include "stage/director.h"
#include "stage/file_utils.h"
#include "stage/image.h"
#include "stage/platform/headless_view.h"
#include "stage/renderer.h"
#include "stage/sprite.h"
#include "stage/texture.h"
#include "stage/texture_cache.h"

namespace stage::testing {

using Rgba = std::array<int, 4>;

inline ::testing::AssertionResult pixelNear(const char* actualExpr, const char*, const char*, const Rgba& actual,
                                           const Rgba& expected, int tolerance) {
  for (int i = 0; i < 4; ++i) {
    if (std::abs(actual[i] - expected[i]) > tolerance) {
      return ::testing::AssertionFailure() << actualExpr << " is (" << actual[0] << ", " << actual[1] << ", "
                                           << actual[2] << ", " << actual[3] << "), expected (" << expected[0]
                                           << ", " << expected[1] << ", " << expected[2] << ", " << expected[3]
                                           << ") within " << tolerance;
    }
  }
  return ::testing::AssertionSuccess();
}
// A few levels per channel: GPUs and Mesa versions round differently.
constexpr int kTolerance = 3;
#define EXPECT_PIXEL(actual, ...) EXPECT_PRED_FORMAT3(::stage::testing::pixelNear, actual, (::stage::testing::Rgba{__VA_ARGS__}), ::stage::testing::kTolerance)

class RenderTest : public EngineTest {
 protected:
  static constexpr int kWidth = 64;
  static constexpr int kHeight = 64;

  static HeadlessView* view() {
    static RefPtr<HeadlessView> v = [] {
      auto made = HeadlessView::create("render-test", Size(kWidth, kHeight));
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
    ASSERT_NE(renderer(), nullptr) << "no headless GL: install libegl-mesa0 and libgl1-mesa-dri";
    renderer()->setClearColor({0, 0, 0, 1});
    // The shared renderer remembers the frames of the tests before: the
    // backdrop copy and how long its layers stood still, the last frame's
    // picture. An empty frame without the backdrop lets go of them and the
    // first frame here is drawn whole, as in a program of its own.
    renderer()->setDamageRedraw(true);
    renderer()->setBackdrop(false);
    renderer()->beginFrame();
    renderer()->endFrame();
    renderer()->setBackdrop(true);
    renderer()->invalidateFrame();
    director()->setOpenGLView(RefPtr<View>(view()));
    director()->setRenderer(renderer());
  }
  void TearDown() override {
    TextureCache::getInstance().removeAllTextures();
    EngineTest::TearDown();
  }

  // Queues one frame of the tree and ends it; whether it was drawn (a frame
  // like the last one drawn is not).
  static bool endFrameOf(Node* root) {
    renderer()->beginFrame();
    root->visit(renderer(), AffineTransform::IDENTITY, 0);
    return renderer()->endFrame();
  }
  // Draws one frame of the tree and returns the picture.
  Image drawFrame(Node* root) {
    endFrameOf(root);
    Image frame = renderer()->captureScreen();
    // STAGE_DUMP_FRAMES=DIR keeps every frame drawn, to look at when a test fails.
    if (const char* dir = std::getenv("STAGE_DUMP_FRAMES")) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      writePng(frame, std::string(dir) + "/" + info->test_suite_name() + "." + info->name() + "-" +
                          std::to_string(dumped_++) + ".png");
    }
    return frame;
  }

  // Compares a picture with tests/render/golden/NAME within a few levels per
  // channel; BUSYDAY_UPDATE_GOLDEN=1 writes the reference instead.
  void expectMatchesGolden(const Image& image, const std::string& name) {
    const std::string path = std::string(STAGE_GOLDEN_DIR) + "/" + name;
    const char* update = std::getenv("BUSYDAY_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
      ASSERT_TRUE(writePng(image, path)) << path;
      return;
    }
    auto bytes = readWholeFile(path, 8u << 20);
    ASSERT_TRUE(bytes) << "no reference picture " << path << " (run with BUSYDAY_UPDATE_GOLDEN=1 to make it)";
    const Image golden = decodePng(*bytes);
    ASSERT_EQ(golden.width, image.width);
    ASSERT_EQ(golden.height, image.height);
    int worst = 0, differing = 0;
    for (size_t i = 0; i < image.pixels.size(); ++i) {
      const int d = std::abs(int(image.pixels[i]) - int(golden.pixels[i]));
      worst = std::max(worst, d);
      if (d > kTolerance) ++differing;
    }
    if (differing > 0) {
      writePng(image, ::testing::TempDir() + "/actual-" + name);
    }
    EXPECT_EQ(differing, 0) << name << ": " << differing << " channel values differ by more than " << kTolerance
                            << " (worst " << worst << "); the picture drawn is in " << ::testing::TempDir()
                            << "/actual-" << name;
  }

  // The pixel at design point (x, y) of a frame picture.
  static Rgba at(const Image& image, int x, int y) {
    const auto p = image.at(x, image.height - 1 - y);
    return {p[0], p[1], p[2], p[3]};
  }

  // A texture made of a w x h grid of solid colours (row 0 at the top), each cell `cell` pixels.
  static RefPtr<Texture2D> gridTexture(const std::vector<std::vector<Rgba>>& rows, int cell) {
    Image image;
    image.height = static_cast<int>(rows.size()) * cell;
    image.width = static_cast<int>(rows[0].size()) * cell;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        for (int c = 0; c < 4; ++c)
          image.pixels[(static_cast<size_t>(y) * image.width + x) * 4 + c] =
              static_cast<uint8_t>(rows[y / cell][x / cell][c]);
    return Texture2D::createWithImage(std::move(image), false);
  }
  static RefPtr<Texture2D> solidTexture(int w, int h, Rgba colour) {
    Image image;
    image.width = w;
    image.height = h;
    image.pixels.resize(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < image.pixels.size(); i += 4)
      for (int c = 0; c < 4; ++c) image.pixels[i + c] = static_cast<uint8_t>(colour[c]);
    return Texture2D::createWithImage(std::move(image), false);
  }

  // A red picture over the whole view, clipped to a white 20 x 20 stencil
  // centred at (32, 32).
  struct ClippedSquare {
    RefPtr<Node> root;
    ClippingNode* clip = nullptr;
    Sprite* stencil = nullptr;
  };
  static ClippedSquare clippedSquare() {
    ClippedSquare made{Node::create()};
    auto stencil = Sprite::createWithTexture(solidTexture(20, 20, {255, 255, 255, 255}));
    stencil->setPosition(32, 32);
    auto clip = ClippingNode::create(stencil);
    auto content = Sprite::createWithTexture(solidTexture(kWidth, kHeight, {255, 0, 0, 255}));
    content->setAnchorPoint({0, 0});
    clip->addChild(content);
    made.root->addChild(clip);
    made.clip = clip.get();
    made.stencil = stencil.get();
    return made;
  }

  // A temporary asset folder on the search path; removed after the test.
 public:
  std::filesystem::path assetDir() {
    if (assetDir_.empty()) {
      assetDir_ = std::filesystem::temp_directory_path() /
                  ("stage-render-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
      std::filesystem::create_directories(assetDir_);
      FileUtils::getInstance().setSearchPaths({assetDir_.string()});
    }
    return assetDir_;
  }
  void writeAsset(const std::string& name, const Image& image) {
    ASSERT_TRUE(writePng(image, (assetDir() / name).string()));
  }
  void writeAsset(const std::string& name, const std::string& bytes) {
    const auto path = assetDir() / name;
    std::filesystem::create_directories(path.parent_path());
    FILE* f = std::fopen(path.string().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  ~RenderTest() override {
    if (!assetDir_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(assetDir_, ec);
      FileUtils::getInstance().setSearchPaths({});
    }
  }

 private:
  std::filesystem::path assetDir_;
  int dumped_ = 0;
};

// A view over another whose back buffer is as old as the test says (the
// pbuffer underneath keeps everything): what the window held before the frame
// is vouched for only at age 1.
class AgedView : public View {
 public:
  explicit AgedView(HeadlessView* inner) : View("aged", inner->getFrameSize()), inner_(inner) {
    setDesignResolutionSize(inner->getFrameSize().width, inner->getFrameSize().height, ResolutionPolicy::ExactFit);
  }
  bool hasContext() const override { return inner_->hasContext(); }
  void makeCurrent() override { inner_->makeCurrent(); }
  int getBufferAge() override { return age; }
  int age = 1;

 private:
  HeadlessView* inner_;
};

}  // namespace stage::testing
