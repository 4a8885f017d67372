#include "AppDelegate.h"

#include <algorithm>
#include <memory>

#include "Globals.h"
#include "Vantaro.h"
#include "lodingscreen.h"
#include "stage/audio_engine.h"
#include "stage/director.h"
#include "stage/log.h"
#include "stage/settings_store.h"
#include "stage/view.h"

using namespace stage;

namespace {
// A plain pointer, not a static object: an application still alive at exit must
// not be destroyed after the engine's own statics are gone.
AppDelegate* application = nullptr;

constexpr const char* kMenuMusic = "LEVEL SCREEN MUSIC.mp3";
// Frame heights of the screens the layout was drawn for.
constexpr float kKnownHeights[] = {768, 1024, 1536, 1620, 1668, 2048, 2160, 2224, 2388, 2732};
}  // namespace

AppDelegate* createApplication() {
  destroyApplication();
  application = new AppDelegate();
  return application;
}
AppDelegate* getApplication() { return application; }
void destroyApplication() {
  delete application;
  application = nullptr;
}

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() {
  // The game ends here: what the settings hold unflushed must reach the next launch.
  if (SettingsStore::getInstance().hasUnflushedChanges()) SettingsStore::getInstance().flush();
  AudioEngine::getInstance().end();
}

SurfaceAttributes AppDelegate::surfaceAttributes() const {
  return {.red = 8, .green = 8, .blue = 8, .alpha = 8, .depth = 24, .stencil = 8, .multisamples = 0};
}

bool AppDelegate::applicationDidFinishLaunching() {
  auto* director = Director::getInstance();
  if (!director->getOpenGLView()) director->setOpenGLView(View::create("MyGame", {1024, 768}));
  View* view = director->getOpenGLView();

  director->setDisplayStats(false);
  director->setAnimationInterval(1.0 / 60);

  // Until the design resolution is set, the window size is the frame size.
  ResolutionSize = director->getWinSize();
  Device_Resosultion_Height = ResolutionSize.height;

  view->setDesignResolutionSize(1024, 768, ResolutionPolicy::ExactFit);
  const Size frame = view->getFrameSize();
  log("Framesize.width=%f ,Framesize.height=%f", frame.width, frame.height);
  // Frames over one and a half times the design size draw the pictures of hd/, made at twice the size.
  director->chooseResolutionSet("hd", 2);
  director->setProjection(Director::Projection::TwoD);

  auto& audio = AudioEngine::getInstance();
  audio.playBackgroundMusic(kMenuMusic, true);
  audio.setBackgroundMusicVolume(0.4f);

  if (std::find(std::begin(kKnownHeights), std::end(kKnownHeights), frame.height) != std::end(kKnownHeights))
    ISIPHONE = 0;

  auto& settings = SettingsStore::getInstance();
  if (!settings.getBoolForKey("FIRST_TIME", false)) {
    settings.setBoolForKey("FIRST_TIME", true);
    settings.flush();
  }

  director->runWithScene(lodingscreen::createScene());
  return true;
}

void AppDelegate::applicationDidEnterBackground() {
  // A game in the background may be killed without another word: write the settings now.
  if (SettingsStore::getInstance().hasUnflushedChanges()) SettingsStore::getInstance().flush();
  Director::getInstance()->stopAnimation();
  AudioEngine::getInstance().pauseBackgroundMusic();
  AudioEngine::getInstance().pauseAllEffects();
}

void AppDelegate::applicationWillEnterForeground() {
  Director::getInstance()->startAnimation();
  AudioEngine::getInstance().resumeBackgroundMusic();
  AudioEngine::getInstance().resumeAllEffects();
}

void AppDelegate::GetBannerHeight(Layer* layer) {
  auto& audio = AudioEngine::getInstance();
  if (!audio.isBackgroundMusicPlaying()) audio.playBackgroundMusic(kMenuMusic, true);
  if (!layer || layer->getScaleY() != 1.0f) return;
  layer->setAnchorPoint({0.5f, 0.0f});
  const int bannerHeight = Vantaro::getBannerHeight();
  // A banner as high as the screen (or a screen height not known yet) would
  // squash the scene to nothing or flip it: only a banner that leaves room squeezes.
  if (bannerHeight > 0 && static_cast<float>(bannerHeight) < Device_Resosultion_Height)
    layer->setScaleY(layer->getScaleY() - static_cast<float>(bannerHeight) / Device_Resosultion_Height);
}
