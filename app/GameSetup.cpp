#include "GameSetup.h"

#include <filesystem>
#include <memory>

#include "AppDelegate.h"
#include "Globals.h"
#include "ParentalGate.h"
#include "host_channel.h"
#include "host_stand_ins.h"
#include "stage/audio_engine.h"
#include "stage/director.h"
#include "stage/file_utils.h"
#include "stage/heap.h"
#include "stage/random.h"
#include "stage/settings_store.h"
#include "stage/texture_cache.h"

using namespace stage;

namespace {
// Free heap memory kept for reuse between scenes; more goes back to the
// system. Kept small: the free pages a scene leaves are mostly holes among
// blocks that live on, and over a long run they add up to more than the heap
// has in use (page faults to use them again cost far less than a picture's
// decoding at the same scene change).
constexpr size_t kFreeMemoryKeptBytes = 4u << 20;
}  // namespace

bool installGame(const GameSetup& setup, std::string* error) {
  std::error_code ec;
  if (setup.assetsDir.empty() || !std::filesystem::is_directory(setup.assetsDir, ec)) {
    if (error)
      *error = "the assets folder '" + setup.assetsDir +
               "' does not exist (build the project with ./dev build, or pass --assets DIR)";
    return false;
  }
  // Pictures' pixels (ours while decoding, the driver's while a texture
  // lives) each get a mapping of their own, so that freeing them gives the
  // memory back instead of leaving holes in the heap.
  mapLargeBlocksApart(kLargeBlockBytes);
  FileUtils::getInstance().setSearchPaths({setup.assetsDir});
  SettingsStore::getInstance().setDirectory(setup.dataDir.empty() ? SettingsStore::defaultDirectory() : setup.dataDir);
  Random::getInstance().seed(setup.seed);
  ParentalGate::setEnabled(setup.host.gate);
  ParentalGate::seed(setup.seed);
  auto simulated = std::make_unique<host::SimulatedHost>(setup.host, setup.clock, setup.trace);
  // The host's stand-ins lie over the game, drawn by the director after the scene.
  if (setup.host.standIns) Director::getInstance()->setOverlayNode(host::HostStandIns::create(simulated.get()));
  host::setHostChannel(std::move(simulated));
  // When a scene is replaced, the pictures only it used and the decoded sound
  // of effects that no longer play are let go, and the memory they held goes
  // back to the system once enough of it is free (without this a long run's
  // resident memory grows with the holes they leave).
  Director::getInstance()->setSceneReleasedObserver([] {
    TextureCache::getInstance().removeUnusedTextures();
    AudioEngine::getInstance().releaseIdleEffects();
    releaseFreedMemory(kFreeMemoryKeptBytes);
  });
  return true;
}

void resetGame() {
  destroyApplication();
  Director::destroyInstance();
  resetGlobals();
  ParentalGate::setEnabled(true);
  host::setHostChannel(nullptr);
  FileUtils::getInstance().resetMissing();
  FileUtils::getInstance().setResolutionFolder("", 1);
}
