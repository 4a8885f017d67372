// One start of the game, headless and without drawing, on an assets folder and
// a settings folder of the test's choosing: what a new process of the game
// would do, in this process. The tests here damage the assets, kill the game
// mid-run and let the monkey loose on it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "AppDelegate.h"
#include "Autoplay.h"
#include "GameSetup.h"
#include "LevelRegistry.h"
#include "stage/audio_engine.h"
#include "stage/director.h"
#include "stage/headless_runner.h"
#include "stage/log.h"
#include "stage/recording_audio_backend.h"
#include "stage/texture_cache.h"
#include "stage/view.h"

namespace reliability {

class GameProcess {
 public:
  // `host` as for --host ("" = the headless defaults).
  GameProcess(const std::string& assetsDir, const std::string& dataDir, const std::string& host = "",
              uint32_t seed = 1) {
    resetGame();
    // A new process decodes every picture afresh, from this assets folder.
    stage::TextureCache::getInstance().removeAllTextures();
    stage::setLogToStderr(false);
    stage::Director::getInstance()->setOpenGLView(stage::View::create("MyGame", {1024, 768}));
    app_ = createApplication();
    runner_ = std::make_unique<stage::HeadlessRunner>(*app_);
    stage::AudioEngine::getInstance().setBackend(
        std::make_unique<stage::RecordingAudioBackend>([this] { return runner_->now(); }));
    setup_.assetsDir = assetsDir;
    setup_.dataDir = dataDir;
    setup_.seed = seed;
    if (!host.empty()) {
      auto parsed = host::parseSimulatedHostSettings(host, setup_.host);
      if (parsed.settings) setup_.host = *parsed.settings;
      else ADD_FAILURE() << parsed.error;
    }
    setup_.clock = [this] { return runner_->now(); };
    setup_.trace = [this](std::string_view kind, std::string_view text) { runner_->trace().record(kind, text); };
    std::string error;
    installed_ = installGame(setup_, &error);
    EXPECT_TRUE(installed_) << error;
    registerLevels();
    registerAutoplayRoutines();
  }
  ~GameProcess() {
    runner_.reset();
    stage::AudioEngine::getInstance().setBackend(nullptr);
    resetGame();
    stage::setLogToStderr(true);
  }
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  bool launch() { return installed_ && runner_->launch(); }
  stage::HeadlessRunner& runner() { return *runner_; }
  stage::Trace& trace() { return runner_->trace(); }
  const GameSetup& setup() const { return setup_; }

 private:
  GameSetup setup_;
  AppDelegate* app_ = nullptr;
  std::unique_ptr<stage::HeadlessRunner> runner_;
  bool installed_ = false;
};

// A folder under the system's temporary folder, removed with its contents at the end.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& what) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Parameterised tests have a '/' in their names: one folder, not two.
    std::string test = info ? info->name() : "x";
    std::replace(test.begin(), test.end(), '/', '-');
    path_ = std::filesystem::temp_directory_path() /
            ("busyday-reliability-" + std::to_string(::getpid()) + "-" + test + "-" + what);
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace reliability
