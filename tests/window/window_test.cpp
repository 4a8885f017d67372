// The desktop window: it opens with a GL ES 2 context, draws the same picture
// as the headless pbuffer, and its loop turns SDL events into touches, the
// back key and background/foreground calls. With a DISPLAY (Xvfb) it is a real
// X11 window; without one SDL's offscreen driver stands in.
#include <GLES2/gl2.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "stage/clipping_node.h"
#include "stage/director.h"
#include "stage/file_utils.h"
#include "stage/gl_context.h"
#include "stage/label.h"
#include "stage/log.h"
#include "stage/platform/headless_view.h"
#include "stage/platform/sdl_window.h"
#include "stage/progress_timer.h"
#include "stage/renderer.h"
#include "stage/sprite.h"

namespace stage {
namespace {

// Frame size of both surfaces and, in drawWith, the design size too, so one design point is one
// pixel there.
constexpr int kWidth = 320, kHeight = 240;

// Squares are 8 pixels wide. The one at the image's first pixel takes b, since (0 + 0) % 2 is 0,
// and a begins at x = 8; the stencil check in the drawing test relies on this.
RefPtr<Texture2D> checker(int w, int h, Color4B a, Color4B b) {
  Image image{w, h, {}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Color4B c = ((x / 8 + y / 8) % 2) ? a : b;
      image.pixels.insert(image.pixels.end(), {c.r, c.g, c.b, c.a});
    }
  return Texture2D::createWithImage(std::move(image), false);
}

// A frame with a bit of everything that could differ between two GL surfaces.
RefPtr<Node> testScene() {
  auto root = Node::create();
  auto back = Sprite::createWithTexture(checker(kWidth, kHeight, {30, 40, 80, 255}, {50, 60, 110, 255}));
  back->setAnchorPoint({0, 0});
  root->addChild(back);
  // Part-transparent colours and a 30 degree turn bring blending and slanted edges into the
  // comparison.
  auto tilted = Sprite::createWithTexture(checker(64, 64, {255, 120, 0, 200}, {255, 255, 255, 120}));
  tilted->setPosition(80, 160);
  tilted->setRotation(30);
  root->addChild(tilted);
  auto bar = ProgressTimer::create(Sprite::createWithTexture(checker(120, 20, {0, 200, 0, 255}, {0, 150, 0, 255})));
  bar->setType(ProgressTimer::Type::BAR);
  // Midpoint and change rate make the bar fill along x only, from the left: 44% of 120 is 52.8
  // pixels, an edge that falls inside a pixel.
  bar->setMidpoint({0, 0});
  bar->setBarChangeRate({1, 0});
  bar->setPercentage(44);
  bar->setPosition(220, 60);
  root->addChild(bar);
  auto stencil = Sprite::createWithTexture(checker(60, 60, {255, 255, 255, 255}, {255, 255, 255, 0}));
  stencil->setPosition(220, 170);
  auto clip = ClippingNode::create(stencil);
  // The stencil's alpha is either 255 or 0, so a threshold of half keeps the opaque squares and
  // drops the others.
  clip->setAlphaThreshold(0.5f);
  // Both colours are the same, giving plain magenta, and at 100 pixels it overhangs the 60 pixel
  // stencil on every side.
  auto inside = Sprite::createWithTexture(checker(100, 100, {255, 0, 255, 255}, {255, 0, 255, 255}));
  inside->setPosition(220, 170);
  clip->addChild(inside);
  root->addChild(clip);
  FileUtils::getInstance().setSearchPaths({"/usr/share/fonts/truetype/dejavu"});
  auto label = Label::createWithTTF("window = pbuffer", "DejaVuSans.ttf", 18);
  label->setPosition(160, 20);
  root->addChild(label);
  return root;
}

// Draws the test scene once on the view and reads the picture back. A view that gets no renderer
// yields an empty image, which cannot match the size of a drawn one. root is declared after
// renderer and so is released before it.
Image drawWith(View* view) {
  view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::ExactFit);
  auto renderer = Renderer::create(view);
  if (!renderer) return {};
  auto root = testScene();
  renderer->beginFrame();
  root->visit(renderer.get(), AffineTransform::IDENTITY, 0);
  renderer->endFrame();
  return renderer->captureScreen();
}

class SdlWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // SDL picks its video driver when video starts, so the variable has to be set before the first
    // window is created.
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setLogToStderr(true);
  }
};

TEST_F(SdlWindow, OpensAndDrawsExactlyWhatTheHeadlessViewDraws) {
  // The headless picture comes from a child process: one GL driver per process keeps both honest.
  const std::string headlessShot =
      (std::filesystem::temp_directory_path() / ("stage-window-" + std::to_string(getpid()) + ".png")).string();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto view = HeadlessView::create("headless", Size(kWidth, kHeight));
    const bool ok = view && writePng(drawWith(view.get()), headlessShot);
    // _exit leaves at once, so the child neither returns into the test runner nor runs its exit
    // handlers; the code tells the parent whether the picture was written.
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child killed by a signal fails WIFEXITED, so a crash while drawing is reported here too.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the headless child could not draw";
  auto bytes = readWholeFile(headlessShot, 16u << 20);
  std::filesystem::remove(headlessShot);
  ASSERT_TRUE(bytes);
  const Image headless = decodePng(*bytes);

  auto window = SdlView::create("stage window test", Size(kWidth, kHeight), true);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  EXPECT_TRUE(window->hasContext());
  EXPECT_EQ(window->getFrameSize(), Size(kWidth, kHeight));
  const Image shown = drawWith(window.get());
  // The loop below indexes both pixel arrays by the size of one, so unequal pictures have to stop
  // the test first.
  ASSERT_EQ(shown.width, headless.width);
  ASSERT_EQ(shown.height, headless.height);
  int worst = 0;
  for (size_t i = 0; i < shown.pixels.size(); ++i) worst = std::max(worst, std::abs(shown.pixels[i] - headless.pixels[i]));
  EXPECT_LE(worst, 3) << "the window and the pbuffer differ by up to " << worst << " levels";
  // Not a blank picture: the magenta square shows through the stencil's opaque squares only.
  const auto through = shown.at(202, kHeight - 1 - 196), blocked = shown.at(194, kHeight - 1 - 196);
  // The stencil covers x 190 to 250 and y 140 to 200. Point (202, 196) is 12 pixels in, in an
  // opaque square; (194, 196) is 4 pixels in, in a transparent one, where the backdrop with its
  // red of 30 or 50 shows.
  EXPECT_EQ(through[0], 255);
  EXPECT_EQ(through[1], 0);
  EXPECT_LT(blocked[0], 100);
}

TEST_F(SdlWindow, TurnsMouseKeysAndWindowEventsIntoTouchesTheBackKeyAndBackground) {
  auto window = SdlView::create("stage loop test", Size(kWidth, kHeight), true);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  // Half the window size, so a position passed on without scaling would be noticed.
  window->setDesignResolutionSize(160, 120, ResolutionPolicy::ExactFit);
  std::vector<std::pair<TouchPhase, Vec2>> touches;
  std::vector<std::pair<KeyCode, bool>> keys;
  int background = 0, foreground = 0, frames = 0;
  SdlLoopCallbacks callbacks;
  callbacks.frame = [&](double dt) {
    EXPECT_DOUBLE_EQ(dt, 1.0 / 60);
    ++frames;
  };
  callbacks.touch = [&](TouchPhase phase, int id, Vec2 at) {
    EXPECT_EQ(id, 0);
    touches.push_back({phase, at});
  };
  callbacks.key = [&](KeyCode key, bool pressed) { keys.push_back({key, pressed}); };
  callbacks.enterBackground = [&] { ++background; };
  callbacks.enterForeground = [&] { ++foreground; };

  const Uint32 id = SDL_GetWindowID(window->getWindow());
  // SDL_PushEvent copies the event into its queue, so e can be refilled after each push.
  auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button = {SDL_MOUSEBUTTONDOWN, 0, id, 0, SDL_BUTTON_LEFT, SDL_PRESSED, 1, 0, 40, 60};
  push(e);
  e.type = SDL_MOUSEMOTION;
  e.motion = {SDL_MOUSEMOTION, 0, id, 0, SDL_BUTTON_LMASK, 80, 60, 40, 0};
  push(e);
  e.type = SDL_MOUSEBUTTONUP;
  e.button = {SDL_MOUSEBUTTONUP, 0, id, 0, SDL_BUTTON_LEFT, SDL_RELEASED, 1, 0, 80, 60};
  push(e);
  for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_BACKSPACE}) {
    e = SDL_Event{};
    e.type = SDL_KEYUP;
    e.key.type = SDL_KEYUP;
    e.key.windowID = id;
    e.key.keysym.sym = k;
    push(e);
  }
  e = SDL_Event{};
  e.type = SDL_WINDOWEVENT;
  e.window = {SDL_WINDOWEVENT, 0, id, SDL_WINDOWEVENT_MINIMIZED, 0, 0, 0, 0, 0};
  push(e);
  e.window.event = SDL_WINDOWEVENT_RESTORED;
  push(e);
  // The events are all queued before the loop starts, and the last argument ends it after three
  // frames.
  SdlApplicationLoop::run(*window, callbacks, 1.0 / 60, 3);

  ASSERT_EQ(touches.size(), 3u);
  EXPECT_EQ(touches[0].first, TouchPhase::Began);
  EXPECT_EQ(touches[1].first, TouchPhase::Moved);
  EXPECT_EQ(touches[2].first, TouchPhase::Ended);
  // Window (40, 60) of 320 x 240 is design (20, 90) of 160 x 120, origin bottom left.
  EXPECT_NEAR(touches[0].second.x, 20, 0.01);
  EXPECT_NEAR(touches[0].second.y, 90, 0.01);
  EXPECT_NEAR(touches[2].second.x, 40, 0.01);
  // Only key releases were pushed, so pressed is false for both.
  EXPECT_EQ(keys, (std::vector<std::pair<KeyCode, bool>>{{KeyCode::KEY_BACK, false}, {KeyCode::KEY_BACK, false}}));
  // Pins the number itself, so renumbering the enum fails here.
  EXPECT_EQ(static_cast<int>(KeyCode::KEY_BACK), 6);
  EXPECT_EQ(background, 1);
  EXPECT_EQ(foreground, 1);
  EXPECT_EQ(frames, 3);
}

// Resized far past what a GL driver takes (32767 a side), the window and its
// drawable stay at 8192 a side, also when the window manager ignores the
// window's maximum and the resize reaches the loop.
TEST_F(SdlWindow, AHugeResizeIsHeldAtTheLargestFrame) {
  auto window = SdlView::create("stage resize test", Size(kWidth, kHeight), true);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  int resizes = 0;
  SdlLoopCallbacks callbacks;
  callbacks.frame = [](double) {};
  callbacks.damaged = [&] { ++resizes; };
  auto largest = [&] {
    int w = 0, h = 0;
    SDL_GetWindowSize(window->getWindow(), &w, &h);
    const Size frame = window->getFrameSize();
    return std::max({w, h, static_cast<int>(frame.width), static_cast<int>(frame.height)});
  };

  SDL_SetWindowSize(window->getWindow(), 32767, 32767);
  SdlApplicationLoop::run(*window, callbacks, 1.0 / 60, 2);
  EXPECT_LE(largest(), SdlView::kMaxSide);

  // A window manager that lets the window grow past its maximum.
  SDL_SetWindowMaximumSize(window->getWindow(), 32767, 32767);
  SDL_SetWindowSize(window->getWindow(), 3 * SdlView::kMaxSide / 2, SdlView::kMaxSide / 2);
  SdlApplicationLoop::run(*window, callbacks, 1.0 / 60, 2);
  EXPECT_GT(resizes, 0) << "the resize reached the loop";
  EXPECT_LE(largest(), SdlView::kMaxSide);
  // The shape is kept as the window shrinks back.
  EXPECT_NEAR(window->getFrameSize().width / window->getFrameSize().height, 3, 0.01);
}

// A window whose back buffer keeps the last frame (an age of 1: a GLX window
// that shows frames by copying it, or EGL's preserved buffer) draws only what
// changed; over three frames of a moving square the picture is still the one
// a frame drawn whole gives.
TEST_F(SdlWindow, FramesDrawnInPartShowWhatAWholeFrameShows) {
  auto window = SdlView::create("stage damage test", Size(kWidth, kHeight), true);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  window->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::ExactFit);
  auto renderer = Renderer::create(window.get());
  ASSERT_NE(renderer, nullptr);
  auto root = testScene();
  auto square = Sprite::createWithTexture(checker(24, 24, {255, 255, 0, 255}, {0, 0, 0, 255}));
  root->addChild(square);
  auto draw = [&](Vec2 at) {
    square->setPosition(at);
    renderer->beginFrame();
    root->visit(renderer.get(), AffineTransform::IDENTITY, 0);
    return renderer->endFrame();
  };
  const int age = window->getBufferAge();
  for (const Vec2 at : {Vec2(40, 40), Vec2(140, 100)}) {
    ASSERT_TRUE(draw(at));
    window->swapBuffers();
  }
  ASSERT_TRUE(draw(Vec2(260, 200)));
  if (age == 1) {
    EXPECT_EQ(renderer->getLastDamage(), Renderer::Damage::Part);
  }
  const Image part = renderer->captureScreen();
  window->swapBuffers();
  // The same frame drawn whole, after another (one like the last is not drawn).
  renderer->setDamageRedraw(false);
  ASSERT_TRUE(draw(Vec2(100, 180)));
  window->swapBuffers();
  ASSERT_TRUE(draw(Vec2(260, 200)));
  EXPECT_EQ(renderer->getLastDamage(), Renderer::Damage::Whole);
  const Image whole = renderer->captureScreen();
  ASSERT_EQ(part.pixels.size(), whole.pixels.size());
  EXPECT_TRUE(part.pixels == whole.pixels) << "the frame drawn in part differs from the whole one";
}

// A window asked for colour alone (as the peer benchmark's is) has no depth
// or stencil buffer, and Mesa's software rasteriser then fills upright quads
// as rectangles instead of triangle pairs: text between pixels, upright and
// turned sprites must come out as in the game's window, pixel for pixel.
TEST_F(SdlWindow, AColourOnlyWindowHasNoDepthOrStencilAndDrawsAsTheGameWindowDoes) {
  struct Drawn {
    Image frame;
    GLint depth = -1, stencil = -1;
  };
  const auto drawIn = [](SdlView::Buffers buffers) {
    Drawn drawn;
    auto window = SdlView::create("stage buffers test", Size(kWidth, kHeight), true, buffers);
    if (!window) return drawn;
    window->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::ExactFit);
    auto renderer = Renderer::create(window.get());
    if (!renderer) return drawn;
    glGetIntegerv(GL_DEPTH_BITS, &drawn.depth);
    glGetIntegerv(GL_STENCIL_BITS, &drawn.stencil);
    auto root = Node::create();
    auto upright = Sprite::createWithTexture(checker(40, 40, {255, 120, 0, 200}, {255, 255, 255, 120}));
    upright->setPosition(60.5f, 60.25f);
    root->addChild(upright);
    auto tilted = Sprite::createWithTexture(checker(40, 40, {0, 120, 255, 255}, {255, 255, 255, 60}));
    tilted->setPosition(150, 60);
    tilted->setRotation(20);
    root->addChild(tilted);
    FileUtils::getInstance().setSearchPaths({"/usr/share/fonts/truetype/dejavu"});
    for (int i = 0; i < 6; ++i) {
      auto label = Label::createWithTTF("Score 1234", "DejaVuSans.ttf", 14 + 2 * i);
      label->setPosition(100 + 7.5f * i, 120 + 19.5f * i);
      root->addChild(label);
    }
    renderer->beginFrame();
    root->visit(renderer.get(), AffineTransform::IDENTITY, 0);
    renderer->endFrame();
    drawn.frame = renderer->captureScreen();
    return drawn;
  };
  const Drawn game = drawIn(SdlView::Buffers::DepthStencil);
  const Drawn colourOnly = drawIn(SdlView::Buffers::ColourOnly);
  ASSERT_FALSE(game.frame.pixels.empty()) << SDL_GetError();
  ASSERT_FALSE(colourOnly.frame.pixels.empty()) << SDL_GetError();
  EXPECT_GT(game.stencil, 0);
  EXPECT_EQ(colourOnly.depth, 0);
  EXPECT_EQ(colourOnly.stencil, 0);
  ASSERT_EQ(colourOnly.frame.pixels.size(), game.frame.pixels.size());
  size_t differing = 0;
  for (size_t i = 0; i < game.frame.pixels.size(); ++i) differing += game.frame.pixels[i] != colourOnly.frame.pixels[i];
  EXPECT_EQ(differing, 0u) << "channels that differ between the two windows";
}

// Clipping nodes in a window without a stencil are drawn through the
// renderer's picture with one and copied into the window: the frames, whole
// and then in part, are those of a window with a stencil, pixel for pixel.
TEST_F(SdlWindow, AColourOnlyWindowClipsAsAWindowWithAStencilDoes) {
  const auto drawIn = [](SdlView::Buffers buffers, bool& throughPicture) {
    std::vector<Image> frames;
    auto window = SdlView::create("stage clipping test", Size(kWidth, kHeight), true, buffers);
    if (!window) return frames;
    window->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::ExactFit);
    auto renderer = Renderer::create(window.get());
    if (!renderer) return frames;
    auto root = testScene();
    // A lens as the hidden-objects scene has: an inverted clip with a threshold inside another clip.
    auto front = Sprite::createWithTexture(checker(100, 80, {0, 160, 0, 255}, {0, 200, 60, 255}));
    front->setPosition(90, 150);
    auto outer = ClippingNode::create(front);
    auto lens = ClippingNode::create();
    lens->setInverted(true);
    lens->setAlphaThreshold(0.05f);
    lens->addChild(front);
    auto hole = Sprite::createWithTexture(checker(32, 32, {255, 255, 255, 255}, {255, 255, 255, 3}));
    lens->setStencil(hole);
    outer->addChild(lens);
    root->addChild(outer);
    throughPicture = true;
    for (const Vec2 at : {Vec2(70, 140), Vec2(101.5f, 160.25f), Vec2(120, 130)}) {
      hole->setPosition(at);
      renderer->beginFrame();
      root->visit(renderer.get(), AffineTransform::IDENTITY, 0);
      renderer->endFrame();
      throughPicture = throughPicture && renderer->isDrawingThroughStencilFrame();
      frames.push_back(renderer->captureScreen());
      window->swapBuffers();
    }
    return frames;
  };
  bool gameThrough = true, colourThrough = false;
  const std::vector<Image> game = drawIn(SdlView::Buffers::DepthStencil, gameThrough);
  const std::vector<Image> colourOnly = drawIn(SdlView::Buffers::ColourOnly, colourThrough);
  ASSERT_EQ(game.size(), 3u) << SDL_GetError();
  ASSERT_EQ(colourOnly.size(), 3u) << SDL_GetError();
  EXPECT_FALSE(gameThrough);
  EXPECT_TRUE(colourThrough);
  for (size_t f = 0; f < game.size(); ++f) {
    SCOPED_TRACE(f);
    ASSERT_EQ(colourOnly[f].pixels.size(), game[f].pixels.size());
    size_t differing = 0;
    for (size_t i = 0; i < game[f].pixels.size(); ++i) differing += game[f].pixels[i] != colourOnly[f].pixels[i];
    EXPECT_EQ(differing, 0u) << "channels that differ between the two windows";
  }
  // Not two blank pictures: the picture shows through the hole's opaque squares only.
  const auto through = colourOnly[2].at(124, kHeight - 1 - 126), covered = colourOnly[2].at(60, kHeight - 1 - 150);
  EXPECT_NE(through[1], covered[1]);
}

// Textures, programs and glyph pages ask which context is current, whether
// EGL made it or (on X11) GLX did: each window's own while it is current, and
// none once the windows are gone, so nothing is deleted in a dead context.
TEST_F(SdlWindow, EachWindowsContextIsFoundUntilItEnds) {
  auto first = SdlView::create("stage context test", Size(kWidth, kHeight), true);
  ASSERT_NE(first, nullptr) << SDL_GetError();
  first->makeCurrent();
  const void* firstContext = currentGLContext();
  EXPECT_NE(firstContext, nullptr);
  auto second = SdlView::create("stage second context", Size(kWidth, kHeight), true);
  ASSERT_NE(second, nullptr) << SDL_GetError();
  second->makeCurrent();
  EXPECT_NE(currentGLContext(), nullptr);
  EXPECT_NE(currentGLContext(), firstContext);
  first->makeCurrent();
  EXPECT_EQ(currentGLContext(), firstContext);
  second->end();
  EXPECT_EQ(currentGLContext(), firstContext) << "ending another window leaves this one current";
  first->end();
  EXPECT_EQ(currentGLContext(), nullptr);
}

#if defined(__SANITIZE_ADDRESS__)
// The leaks the sanitized build overlooks are the system libraries' alone
// (SDL's D-Bus connection under X11): a leak of our own is still found.
constexpr uintptr_t kHidden = 0x5a5a5a5a5a5a5a5aull;

// A block nothing points to any more: its address is kept only scrambled.
[[gnu::noinline]] uintptr_t leakABlock() { return reinterpret_cast<uintptr_t>(new char[64]) ^ kHidden; }

TEST_F(SdlWindow, TheLeakCheckerStillFindsALeakOfOurOwn) {
  auto window = SdlView::create("stage leak test", Size(kWidth, kHeight), true);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "a leak other than the system's, or one not overlooked";
  const uintptr_t block = leakABlock();
  EXPECT_NE(__lsan_do_recoverable_leak_check(), 0) << "our own leak was overlooked";
  delete[] reinterpret_cast<char*>(block ^ kHidden);
}
#endif

}  // namespace
}  // namespace stage
