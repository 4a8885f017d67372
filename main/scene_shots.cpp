#include "scene_shots.h"

#include <cstdio>
#include <filesystem>

#include "stage/scene.h"

SceneShots::SceneShots(std::string folder, Shoot shoot) : folder_(std::move(folder)), shoot_(std::move(shoot)) {}

void SceneShots::sceneStarted(stage::Scene* scene, double now) {
  // The scene before was taken when it was left; a scene without a name is
  // still numbered, so that the order of the files is the order of the run.
  char number[16];
  std::snprintf(number, sizeof number, "%03d-", ++count_);
  pending_ = scene;
  pendingFile_ = (std::filesystem::path(folder_) / (number + scene->getTraceName() + ".png")).string();
  startedAt_ = now;
}

void SceneShots::beforeFrame(double now) {
  // A small tolerance: the frames' times are sums of 1/60 s.
  if (pending_ && now - startedAt_ >= kSettleSeconds - 1e-9) take();
}

void SceneShots::sceneLeaving(stage::Scene* scene) {
  if (pending_ && scene == pending_) take();
}

void SceneShots::finish() {
  if (pending_) take();
}

void SceneShots::take() {
  pending_ = nullptr;
  shoot_(pendingFile_);
}
