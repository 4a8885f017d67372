// Pictures decode on worker threads while a scene loads them: their sizes are
// known at once, and what they hold once taken in is what decoding them in
// place gives; a file that reads but does not decode is reported then.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "render_fixture.h"
#include "stage/file_utils.h"
#include "stage/sprite.h"
#include "stage/texture_cache.h"
#include "wait_until.h"

namespace stage {
namespace {

class PictureDecoding : public testing::RenderTest {
 protected:
  void SetUp() override {
    testing::RenderTest::SetUp();
    TextureCache::getInstance().removeAllTextures();
    TextureCache::getInstance().resetFailedLoadCount();
    FileUtils::getInstance().resetMissing();
  }
  void TearDown() override {
    TextureCache::getInstance().setDecodeAside(true);
    testing::RenderTest::TearDown();
  }
  // A w x h picture, transparent but for an opaque gradient inside `visible`
  // (translucent: its alpha a gradient too).
  static Image picture(int w, int h, PixelBox visible, bool translucent = false) {
    Image image{w, h, std::vector<uint8_t>(size_t(w) * h * 4, 0)};
    for (int y = visible.y; y < visible.y + visible.height; ++y)
      for (int x = visible.x; x < visible.x + visible.width; ++x) {
        uint8_t* p = &image.pixels[(size_t(y) * w + x) * 4];
        p[0] = uint8_t(7 * x), p[1] = uint8_t(5 * y), p[2] = 99, p[3] = translucent ? uint8_t(1 + (x + y) % 254) : 255;
      }
    return image;
  }
  // A PNG file whose header and chunks are whole but whose image data (after
  // a sound zlib header) does not inflate.
  void writeBrokenPicture(const std::string& name) {
    std::vector<uint8_t> bytes = encodePng(picture(20, 20, {2, 2, 10, 10}));
    const auto idat = std::search(bytes.begin(), bytes.end(), "IDAT", "IDAT" + 4);
    ASSERT_NE(idat, bytes.end());
    std::fill(idat + 4, bytes.end() - 16, uint8_t(0xFF));
    writeAsset(name, std::string(bytes.begin(), bytes.end()));
  }
  // What the texture holds on the GPU, read back through a framebuffer (its stored box).
  static std::vector<uint8_t> readTexture(const RefPtr<Texture2D>& texture) {
    const PixelBox box = texture->getStoredBox();
    std::vector<uint8_t> pixels(size_t(box.width) * box.height * 4);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getGLName(), 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, box.width, box.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &framebuffer);
    return pixels;
  }
  // One frame of a sprite of the texture.
  Image drawn(const RefPtr<Texture2D>& texture) {
    auto root = Node::create();
    auto sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(32, 32);
    root->addChild(sprite);
    return drawFrame(root.get());
  }
};

TEST_F(PictureDecoding, PicturesDecodeAsideAndHoldWhatDecodingInPlaceGives) {
  struct Case {
    int w, h;
    PixelBox visible;
    bool translucent = false;
  };
  // Translucent ones check the premultiplying; large ones, a cut out of a picture of some size.
  const Case cases[] = {{40, 32, {10, 6, 14, 14}},        {48, 48, {0, 0, 48, 48}},
                        {16, 60, {3, 20, 9, 30}},         {40, 32, {0, 0, 40, 32}, true},
                        {700, 560, {30, 40, 500, 300}, true}, {600, 400, {0, 0, 600, 400}},
                        {700, 560, {300, 200, 20, 30}},   {300, 300, {1, 2, 250, 250}, true}};
  auto& cache = TextureCache::getInstance();
  std::vector<RefPtr<Texture2D>> aside, inPlace;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    writeAsset("aside" + std::to_string(i) + ".png", picture(c.w, c.h, c.visible, c.translucent));
    writeAsset("inplace" + std::to_string(i) + ".png", picture(c.w, c.h, c.visible, c.translucent));
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    aside.push_back(cache.addImage("aside" + std::to_string(i) + ".png"));
    // Its size is the header's before anything is decoded.
    EXPECT_TRUE(aside.back()->isDecoding());
    EXPECT_EQ(aside.back()->getPixelsWide(), cases[i].w);
    EXPECT_EQ(aside.back()->getPixelsHigh(), cases[i].h);
  }
  cache.setDecodeAside(false);
  for (size_t i = 0; i < std::size(cases); ++i) {
    inPlace.push_back(cache.addImage("inplace" + std::to_string(i) + ".png"));
    EXPECT_FALSE(inPlace.back()->isDecoding());
  }
  cache.finishDecoding();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(aside[i]->isDecoding());
    EXPECT_EQ(aside[i]->getStoredBox(), inPlace[i]->getStoredBox());
    EXPECT_EQ(aside[i]->isOpaque(), inPlace[i]->isOpaque());
    EXPECT_TRUE(aside[i]->isUploaded());
    if (cases[i].w <= 64) {
      EXPECT_EQ(drawn(aside[i]).pixels, drawn(inPlace[i]).pixels);
    }
    // What each holds, to the byte.
    EXPECT_EQ(readTexture(aside[i]), readTexture(inPlace[i]));
  }
  EXPECT_EQ(cache.getFailedLoadCount(), 0u);
}

TEST_F(PictureDecoding, AFileThatReadsButDoesNotDecodeIsReportedOnceWhenTakenIn) {
  writeBrokenPicture("bad.png");
  auto& cache = TextureCache::getInstance();
  for (const bool aside : {true, false}) {
    SCOPED_TRACE(aside ? "decoded aside" : "decoded in place");
    cache.removeAllTextures();
    cache.resetFailedLoadCount();
    FileUtils::getInstance().resetMissing();
    cache.setDecodeAside(aside);
    const auto texture = cache.addImage("bad.png");
    cache.finishDecoding();
    EXPECT_TRUE(texture->isEmpty());
    EXPECT_EQ(cache.getFailedLoadCount(), 1u);
    EXPECT_EQ(FileUtils::getInstance().missingNames(), std::vector<std::string>{"bad.png"});
    // Asked for again: the same empty texture, not reported again.
    EXPECT_TRUE(cache.addImage("bad.png")->isEmpty());
    EXPECT_EQ(FileUtils::getInstance().missingNames(), std::vector<std::string>{"bad.png"});
  }
}

// The director takes pictures in once a frame (takeInDecoded): one drawn is
// taken in as it is drawn; one that has decoded well goes in ahead of time,
// one a frame; a broken one waits a fixed number of frames and is reported at
// that frame, whatever the workers' speed.
TEST_F(PictureDecoding, APictureIsTakenInWhenDrawnOnceDecodedOrAtAFixedFrame) {
  writeAsset("drawn.png", picture(24, 24, {0, 0, 24, 24}));
  writeAsset("ready1.png", picture(24, 24, {4, 4, 8, 8}));
  writeAsset("ready2.png", picture(24, 24, {2, 2, 8, 8}));
  writeBrokenPicture("bad.png");
  auto& cache = TextureCache::getInstance();
  cache.takeInDecoded();
  const auto drawnSoon = cache.addImage("drawn.png");
  const auto ready1 = cache.addImage("ready1.png");
  const auto ready2 = cache.addImage("ready2.png");
  const auto bad = cache.addImage("bad.png");
  drawn(drawnSoon);
  EXPECT_FALSE(drawnSoon->isDecoding());
  EXPECT_TRUE(drawnSoon->isUploaded());
  ASSERT_TRUE(testing::waitUntil([&] { return ready1->isDecoded() && ready2->isDecoded() && bad->isDecoded(); },
                                  "ready1.png, ready2.png and bad.png to be decoded on the workers"));
  cache.takeInDecoded();
  EXPECT_FALSE(ready1->isDecoding());
  EXPECT_TRUE(ready1->isUploaded());
  EXPECT_TRUE(ready2->isDecoding()) << "one picture a frame";
  cache.takeInDecoded();
  EXPECT_FALSE(ready2->isDecoding());
  EXPECT_TRUE(ready2->isUploaded());
  for (uint64_t frame = 3; frame <= TextureCache::kFramesAside; ++frame) cache.takeInDecoded();
  EXPECT_TRUE(bad->isDecoding());
  EXPECT_TRUE(FileUtils::getInstance().missingNames().empty());
  cache.takeInDecoded();
  EXPECT_FALSE(bad->isDecoding());
  EXPECT_TRUE(bad->isEmpty());
  EXPECT_EQ(FileUtils::getInstance().missingNames(), std::vector<std::string>{"bad.png"});
}

// Prefetched pictures decode before the scene that loads them is made and go
// in one a frame; nothing about them is reported until a scene asks for them,
// and then at the frames it would have been had they been loaded only then.
TEST_F(PictureDecoding, PrefetchedPicturesGoInAheadAndReportNothingUntilAskedFor) {
  writeAsset("ready.png", picture(24, 24, {4, 4, 8, 8}));
  writeBrokenPicture("bad.png");
  const std::vector<uint8_t> bytes = encodePng(picture(20, 20, {2, 2, 10, 10}));
  writeAsset("short.png", std::string(bytes.begin(), bytes.end() - 20));
  auto& cache = TextureCache::getInstance();
  cache.takeInDecoded();
  const std::vector<std::string> next{"ready.png", "bad.png", "missing.png", "short.png"};
  cache.prefetch(next);
  Texture2D* ready = cache.getPrefetchedForKey("ready.png");
  Texture2D* bad = cache.getPrefetchedForKey("bad.png");
  ASSERT_TRUE(ready && bad);
  EXPECT_FALSE(cache.getPrefetchedForKey("missing.png") || cache.getPrefetchedForKey("short.png"));
  EXPECT_EQ(cache.getTextureCount(), 0u);
  while (!ready->isDecoded() || !bad->isDecoded()) std::this_thread::yield();
  cache.takeInDecoded();
  EXPECT_TRUE(ready->isUploaded());
  // The broken one is never taken in while nothing has asked for it.
  for (int frame = 0; frame < 100; ++frame) cache.takeInDecoded();
  EXPECT_TRUE(bad->isDecoding());
  EXPECT_TRUE(FileUtils::getInstance().missingNames().empty());
  EXPECT_EQ(cache.getFailedLoadCount(), 0u);

  // What the memory figures name as held: the prefetched ones the cache keeps.
  EXPECT_EQ(cache.getPrefetchedNames(), (std::vector<std::string>{"ready.png", "bad.png"}));

  EXPECT_EQ(cache.addImage("ready.png").get(), ready);
  EXPECT_EQ(cache.getPrefetchedNames(), (std::vector<std::string>{"bad.png"}));
  EXPECT_EQ(cache.addImage("bad.png").get(), bad);
  EXPECT_EQ(cache.getPrefetchedForKey("bad.png"), nullptr);
  EXPECT_TRUE(cache.getPrefetchedNames().empty());
  // Missing and cut short: reported as they are asked for, as always.
  EXPECT_TRUE(cache.addImage("missing.png")->isEmpty());
  EXPECT_TRUE(cache.addImage("short.png")->isEmpty());
  EXPECT_EQ(FileUtils::getInstance().missingNames(), (std::vector<std::string>{"missing.png", "short.png"}));
  // The broken one: at its fixed frame counted from the asking.
  for (uint64_t frame = 1; frame <= TextureCache::kFramesAside; ++frame) cache.takeInDecoded();
  EXPECT_TRUE(bad->isDecoding());
  cache.takeInDecoded();
  EXPECT_TRUE(bad->isEmpty());
  EXPECT_EQ(FileUtils::getInstance().missingNames(),
            (std::vector<std::string>{"missing.png", "short.png", "bad.png"}));
}

// A frame takes prefetched pictures in until they pass a window's worth of pixels.
TEST_F(PictureDecoding, PrefetchedPicturesGoInAFewPixelsAFrame) {
  const int w = 1024, h = 384;  // three of them make one and a half windows
  static_assert(2 * w * h >= TextureCache::kPrefetchedPixelsAFrame && w * h < TextureCache::kPrefetchedPixelsAFrame);
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) {
    names.push_back("wide" + std::to_string(i) + ".png");
    writeAsset(names.back(), picture(w, h, {0, 0, w, h}));
  }
  auto& cache = TextureCache::getInstance();
  cache.prefetch(names);
  for (const auto& name : names)
    while (!cache.getPrefetchedForKey(name)->isDecoded()) std::this_thread::yield();
  cache.takeInDecoded();
  EXPECT_TRUE(cache.getPrefetchedForKey(names[0])->isUploaded());
  EXPECT_TRUE(cache.getPrefetchedForKey(names[1])->isUploaded());
  EXPECT_TRUE(cache.getPrefetchedForKey(names[2])->isDecoding());
  cache.takeInDecoded();
  EXPECT_TRUE(cache.getPrefetchedForKey(names[2])->isUploaded());
}

// A paced run waits for the decoders until they are idle: then every picture
// queued has decoded (the deadline is far off, so only a wait that returns
// early leaves one still decoding).
TEST_F(PictureDecoding, WaitingForTheDecodersEndsWithEveryQueuedPictureDecoded) {
  std::vector<std::string> names;
  for (int i = 0; i < 12; ++i) {
    names.push_back("queued" + std::to_string(i) + ".png");
    writeAsset(names.back(), picture(300, 200, {0, 0, 300, 200 - i}));
  }
  auto& cache = TextureCache::getInstance();
  cache.prefetch(names);
  Texture2D::waitForDecodersIdle(std::chrono::steady_clock::now() + std::chrono::minutes(2));
  for (const auto& name : names) EXPECT_TRUE(cache.getPrefetchedForKey(name)->isDecodedWell()) << name;
}

// A picture the scene now shown uses and the next one needs too stays in the
// cache when the scene now shown is let go, until the next one asks for it.
TEST_F(PictureDecoding, ALoadedPictureTheNextSceneNeedsOutlivesTheSceneThatLoadedIt) {
  writeAsset("shared.png", picture(24, 24, {4, 4, 8, 8}));
  writeAsset("only.png", picture(24, 24, {2, 2, 8, 8}));
  auto& cache = TextureCache::getInstance();
  RefPtr<Texture2D> shared = cache.addImage("shared.png");
  RefPtr<Texture2D> only = cache.addImage("only.png");
  Texture2D* const sharedTexture = shared.get();
  cache.prefetch(std::vector<std::string>{"shared.png"});
  // The scene now shown goes: it held both.
  shared = nullptr;
  only = nullptr;
  cache.removeUnusedTextures();
  EXPECT_EQ(cache.getTextureForKey("only.png"), nullptr);
  EXPECT_EQ(cache.getTextureForKey("shared.png"), sharedTexture);
  // The next scene has it, and from then on it is held as any loaded picture.
  RefPtr<Texture2D> again = cache.addImage("shared.png");
  EXPECT_EQ(again.get(), sharedTexture);
  again = nullptr;
  cache.removeUnusedTextures();
  EXPECT_EQ(cache.getTextureForKey("shared.png"), nullptr);
}

TEST_F(PictureDecoding, PrefetchedPicturesNotAskedForAreLetGo) {
  writeAsset("a.png", picture(24, 24, {4, 4, 8, 8}));
  writeAsset("b.png", picture(24, 24, {2, 2, 8, 8}));
  auto& cache = TextureCache::getInstance();
  cache.prefetch(std::vector<std::string>{"a.png"});
  const size_t held = cache.getHeldPixelBytes();
  EXPECT_EQ(held, 24u * 24 * 4);
  // A later list replaces it; a picture the cache holds already is not prefetched.
  cache.addImage("b.png");
  cache.prefetch(std::vector<std::string>{"b.png"});
  EXPECT_EQ(cache.getPrefetchedForKey("a.png"), nullptr);
  EXPECT_EQ(cache.getPrefetchedForKey("b.png"), nullptr);
  cache.prefetch(std::vector<std::string>{"a.png"});
  for (uint64_t frame = 1; frame <= TextureCache::kFramesPrefetched; ++frame) cache.takeInDecoded();
  EXPECT_NE(cache.getPrefetchedForKey("a.png"), nullptr);
  cache.takeInDecoded();
  EXPECT_EQ(cache.getPrefetchedForKey("a.png"), nullptr);
  // Asked for after that, it loads as any picture does.
  EXPECT_EQ(cache.addImage("a.png")->getPixelsWide(), 24);
}

TEST_F(PictureDecoding, AFileCutShortIsRefusedAtOnce) {
  const std::vector<uint8_t> bytes = encodePng(picture(20, 20, {2, 2, 10, 10}));
  writeAsset("short.png", std::string(bytes.begin(), bytes.end() - 20));
  auto& cache = TextureCache::getInstance();
  const auto texture = cache.addImage("short.png");
  EXPECT_FALSE(texture->isDecoding());
  EXPECT_TRUE(texture->isEmpty());
  EXPECT_EQ(cache.getFailedLoadCount(), 1u);
  EXPECT_EQ(FileUtils::getInstance().missingNames(), std::vector<std::string>{"short.png"});
}

// A child of fork() has none of its parent's workers: what its parent had
// decoded is taken in by the child, and the child's own pictures decode on
// workers of its own.
TEST_F(PictureDecoding, AChildOfForkFinishesWhatItsParentQueued) {
  writeAsset("before.png", picture(40, 32, {10, 6, 14, 14}));
  writeAsset("after.png", picture(40, 32, {10, 6, 14, 14}));
  auto& cache = TextureCache::getInstance();
  const auto before = cache.addImage("before.png");
  // Forked once the worker is done with it: a thread inside the allocator
  // while another forks leaves the child's allocator locked under the
  // address sanitizer.
  ASSERT_TRUE(testing::waitUntil([&] { return before->isDecoded(); }, "before.png to be decoded on the workers"));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    alarm(120);  // a hang ends the child instead of the test run (a bound for a stuck child, not a timing)
    const auto after = cache.addImage("after.png");
    cache.finishDecoding();
    const PixelBox want{9, 5, 16, 16};
    _exit(before->getStoredBox() == want && after->getStoredBox() == want ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  cache.finishDecoding();
  EXPECT_EQ(before->getStoredBox(), (PixelBox{9, 5, 16, 16}));
}

}  // namespace
}  // namespace stage
