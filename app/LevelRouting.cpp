/*
 * Links the menu screens to the level scenes through function pointers indexed by level number, so
 * neither side needs the other's types. Registering fills a slot, prefetching calls the picture
 * function in it, and opening calls the scene factory and passes the result to the director.
 * Registration has to come first, because an empty slot makes the later calls do nothing.
 */
#include "LevelRouting.h"

#include <array>

#include "Globals.h"
#include "stage/director.h"
#include "stage/log.h"
#include "stage/texture_cache.h"
#include "stage/transition.h"

using namespace stage;

namespace {
// Eleven slots, so that a level number is its own index: level 10 sits at index 10 and index 0
// stays empty.
std::array<SceneFactory, kLastLevel + 1> firstScenes{};
std::array<PictureList, kLastLevel + 1> firstScenePictures{};
SceneFactory pictureChoice = nullptr;
}  // namespace

void registerLevelFirstScene(int level, SceneFactory factory) {
  if (level < kFirstLevel || level > kLastLevel) return;
  firstScenes[static_cast<size_t>(level)] = factory;
}

void registerLevelFirstScenePictures(int level, PictureList pictures) {
  if (level < kFirstLevel || level > kLastLevel) return;
  firstScenePictures[static_cast<size_t>(level)] = pictures;
}

void prefetchLevelFirstScene(int level) {
  if (level < kFirstLevel || level > kLastLevel) return;
  if (PictureList pictures = firstScenePictures[static_cast<size_t>(level)])
    TextureCache::getInstance().prefetch(pictures());
}

void registerPictureChoiceScene(SceneFactory factory) { pictureChoice = factory; }

void clearLevelRegistry() {
  firstScenes.fill(nullptr);
  firstScenePictures.fill(nullptr);
  pictureChoice = nullptr;
}

bool hasLevelFirstScene(int level) {
  return level >= kFirstLevel && level <= kLastLevel && firstScenes[static_cast<size_t>(level)];
}

bool openLevelFirstScene(int level, float fadeSeconds) {
  if (level < kFirstLevel || level > kLastLevel) return false;
  // The range was checked above, so the log line is kept for valid levels that lack a factory.
  if (!hasLevelFirstScene(level)) {
    log("level %d is not built yet; nothing opens", level);
    return false;
  }
  auto scene = firstScenes[static_cast<size_t>(level)]();
  // A factory may return null; leaving before StoreiconadX is cleared keeps the running scene and
  // its state as they were.
  if (!scene) return false;
  StoreiconadX = 0;
  auto* director = Director::getInstance();
  if (fadeSeconds > 0) director->replaceScene(TransitionFade::create(fadeSeconds, scene));
  else director->replaceScene(scene);
  return true;
}

bool openPictureChoice() {
  if (!pictureChoice) {
    log("the colouring level's picture choice does not exist yet; nothing opens");
    return false;
  }
  auto scene = pictureChoice();
  if (!scene) return false;
  Director::getInstance()->replaceAllScenes(scene);
  return true;
}
