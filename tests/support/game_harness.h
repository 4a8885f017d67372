// The whole game, headless, for tests: a fresh launch in each test with the
// recording audio backend, the simulated host (its calls in the trace), a
// settings folder of its own, a seeded random source and the generated assets.
// Time advances in exact 1/60 s frames; nothing sleeps.
//
// Drawing (setDrawing, before launch): by default a test runs logic only, with
// no GL at all. Drawing::OnDemand gives the game a headless GL view and
// renderer (one for the test program) but draws the screen only for a
// screenshot, so render targets, read-backs and the pixel hit test work while
// no frame is drawn that nobody looks at; Drawing::EveryFrame draws every
// frame, as the game does.
//
// Use from a test folder whose CMakeLists.txt links busyday_game_testing.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "CG_Main_Screen.h"
#include "LevelScreen.h"
#include "Autoplay.h"
#include "GameSetup.h"
#include "Globals.h"
#include "LevelRegistry.h"
#include "LevelRouting.h"
#include "engine_fixture.h"
#include "stage/audio_engine.h"
#include "stage/file_utils.h"
#include "stage/headless_runner.h"
#include "stage/recording_audio_backend.h"
#include "stage/settings_store.h"
#include "stage/skeleton_animation.h"
#include "stage/sprite.h"
#include "stage/texture_cache.h"
#include "stage/platform/headless_view.h"
#include "stage/renderer.h"
#include "stage/view.h"

namespace stage::testing {

enum class Drawing { None, OnDemand, EveryFrame };

// --- What the scene tests look at -------------------------------------------

// True when the sprite shows the picture loaded from the asset of this name
// (in the assets folder or one of its resolution folders).
inline bool showsPicture(const Sprite* sprite, const std::string& name) {
  if (!sprite || !sprite->getTexture()) return false;
  const std::string& loaded = sprite->getTexture()->getName();
  return loaded.size() >= name.size() && loaded.compare(loaded.size() - name.size(), name.size(), name) == 0 &&
         (loaded.size() == name.size() || loaded[loaded.size() - name.size() - 1] == '/');
}

// The animation playing on the skeleton's track 0, or "" when none plays.
inline std::string animationOf(SkeletonAnimation* skeleton) {
  auto* entry = skeleton->getCurrent(0);
  return entry ? entry->getAnimationName() : std::string();
}

// Where a node's position lies on screen, in design points.
inline Vec2 onScreen(const Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }

class GameTest : public ::testing::Test {
 protected:
  // How the next launch draws (see above).
  void setDrawing(Drawing drawing) { drawing_ = drawing; }
  // The drawing view's renderer, or null (Drawing::None, or no headless GL).
  Renderer* drawingRenderer() const { return drawing_ == Drawing::None ? nullptr : sharedRenderer(); }

  void SetUp() override {
    resetGame();
    setLogToStderr(false);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dataDir_ = std::filesystem::temp_directory_path() /
               ("busyday-test-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(dataDir_);
    std::filesystem::create_directories(dataDir_);
  }

  void TearDown() override {
    if (Director::exists()) Director::getInstance()->setRenderer(nullptr);
    runner_.reset();
    AudioEngine::getInstance().setBackend(nullptr);
    resetGame();
    setLogToStderr(true);
    std::filesystem::remove_all(dataDir_);
  }

  // Sets the game up and launches it. `hostSettings` as for --host ("" = headless defaults).
  void launch(const std::string& hostSettings = "", uint32_t seed = 1) {
    startProcess(hostSettings, seed);
    ASSERT_TRUE(runner_->launch());
  }

  // A launch as a second process start on the same settings folder would see it.
  void relaunch(const std::string& hostSettings = "", uint32_t seed = 1) {
    runner_.reset();
    AudioEngine::getInstance().setBackend(nullptr);
    resetGame();
    launch(hostSettings, seed);
  }

  // Launches with an interstitial ready at once, so the loading screen is quick,
  // and goes through the main menu to the level grid.
  void launchToLevelGrid(uint32_t seed = 1) {
    launch("interstitial=0", seed);
    Robot robot(*runner_);
    ASSERT_TRUE(robot.waitUntil([&] { return robot.screen<CG_Main_Screen>() != nullptr; }, 80, "the main menu"));
    robot.wait(1.1);  // input opens one second after the menu is built
    robot.tap(robot.screen<CG_Main_Screen>()->playBase());
    ASSERT_TRUE(robot.waitUntil([&] { return robot.screen<LevelScreen>() != nullptr; }, 10, "the level grid"));
  }

  // On the level grid: a moment after it opens, taps the level's frame where it
  // is on screen, as a child does; the time the finger went down. The level
  // opens half a second after that.
  double tapLevelFrame(int level) {
    seconds(0.2);
    const double down = now();
    tapAt(onScreen(screen<LevelScreen>()->frame(level)));
    return down;
  }

  // A fresh launch through the menu and the grid into `level` by its frame: the
  // level's first scene once it runs, or null (the test failed) when it does not.
  template <typename FirstScene>
  FirstScene* openFromTheGrid(int level, uint32_t seed = 1) {
    launchToLevelGrid(seed);
    if (HasFatalFailure()) return nullptr;
    tapLevelFrame(level);
    Robot robot(*runner_);
    if (!robot.waitUntil([&] { return robot.screen<FirstScene>() != nullptr; }, 5, "level " + std::to_string(level))) {
      ADD_FAILURE() << robot.stuck();
      return nullptr;
    }
    return robot.screen<FirstScene>();
  }

  // Replaces the running scene with the first scene of `level` and runs one frame.
  void openLevel(int level) {
    ASSERT_TRUE(openLevelFirstScene(level));
    runner_->advanceFrame();
  }

  HeadlessRunner& runner() { return *runner_; }
  Trace& trace() { return runner_->trace(); }
  RecordingAudioBackend& audio() { return *audio_; }
  Robot robot() { return Robot(*runner_); }
  void seconds(double s) { runner_->advance(s); }
  void frames(uint64_t n) { runner_->advanceFrames(n); }
  void tap(float x, float y) { runner_->tap({x, y}); }
  template <typename T>
  T* screen() {
    return Robot(*runner_).screen<T>();
  }

  // --- Helpers shared by the scene tests ------------------------------------

  double now() { return runner_->now(); }
  bool inputOpen() { return Director::getInstance()->getEventDispatcher()->isEnabled(); }
  // Advances frame by frame until `holds`; the time it first held, -1 after `timeout` s.
  double whenTrue(const std::function<bool()>& holds, double timeout = 15) {
    const double until = now() + timeout;
    while (!holds()) {
      if (now() >= until) return -1;
      frames(1);
    }
    return now();
  }
  // When each play of this sound began, in order.
  std::vector<double> playTimes(const std::string& file) {
    std::vector<double> times;
    for (const auto& play : audio().playedNamed(file)) times.push_back(play.startTime);
    return times;
  }
  std::vector<std::string> missingAssets() { return FileUtils::getInstance().missingNames(); }
  // The middle of a node's box, in design points on screen.
  static Vec2 centre(const Node* node) {
    const Rect box = node->getBoundingBox();
    return node->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()});
  }
  void tapAt(Vec2 p) { tap(p.x, p.y); }
  void tapOn(const Node* node) { tapAt(centre(node)); }
  const std::filesystem::path& dataDir() const { return dataDir_; }

 private:
  static HeadlessView* sharedView() {
    static RefPtr<HeadlessView> view = HeadlessView::create("game-test", {1024, 768});
    return view.get();
  }
  static Renderer* sharedRenderer() {
    static std::unique_ptr<Renderer> made = sharedView() ? Renderer::create(sharedView()) : nullptr;
    return made.get();
  }

  void startProcess(const std::string& hostSettings, uint32_t seed) {
    auto* director = Director::getInstance();
    if (drawing_ != Drawing::None && sharedRenderer()) {
      director->setOpenGLView(RefPtr<View>(sharedView()));
      director->setRenderer(sharedRenderer());
      director->setDrawEveryFrame(drawing_ == Drawing::EveryFrame);
    } else {
      director->setOpenGLView(View::create("MyGame", {1024, 768}));
    }
    app_ = createApplication();
    runner_ = std::make_unique<HeadlessRunner>(*app_);
    auto backend = std::make_unique<RecordingAudioBackend>([this] { return runner_ ? runner_->now() : 0.0; });
    audio_ = backend.get();
    AudioEngine::getInstance().setBackend(std::move(backend));
    GameSetup setup;
    setup.assetsDir = BUSYDAY_ASSET_DIR;
    setup.dataDir = dataDir_.string();
    setup.seed = seed;
    if (!hostSettings.empty()) {
      auto parsed = host::parseSimulatedHostSettings(hostSettings, setup.host);
      ASSERT_TRUE(parsed.settings) << parsed.error;
      setup.host = *parsed.settings;
    }
    setup.clock = [this] { return runner_->now(); };
    setup.trace = [this](std::string_view kind, std::string_view text) { runner_->trace().record(kind, text); };
    std::string error;
    ASSERT_TRUE(installGame(setup, &error)) << error;
    registerLevels();
    registerAutoplayRoutines();
  }

  std::filesystem::path dataDir_;
  Drawing drawing_ = Drawing::None;
  AppDelegate* app_ = nullptr;
  std::unique_ptr<HeadlessRunner> runner_;
  RecordingAudioBackend* audio_ = nullptr;
};

// A scene's list of its picture files (what the screens before it prefetch)
// against what it has loaded: every cached picture whose name starts with
// `prefix` must be in `files`, and `expected` among them.
inline void expectListsItsPictures(const std::vector<std::string>& files, const std::string& prefix,
                                   const std::string& expected) {
  std::vector<std::string> loaded;
  for (const std::string& name : TextureCache::getInstance().getTextureNames())
    if (name.rfind(prefix, 0) == 0) loaded.push_back(name);
  EXPECT_NE(std::find(loaded.begin(), loaded.end(), expected), loaded.end()) << expected << " was not loaded";
  for (const std::string& name : loaded)
    EXPECT_NE(std::find(files.begin(), files.end(), name), files.end()) << name << " is loaded but not listed";
}

}  // namespace stage::testing
