// SceneShots: the --shots pictures, one a scene, taken once the scene has
// settled rather than the moment it starts (when nothing has appeared yet).
//
// A scene has settled when it has run kSettleSeconds after its transition in
// ended: long enough for every shell screen's entry animations (the menu's
// title falls in over 1 s, the between-level bar arrives at 1.5 s). A scene
// left sooner is taken as it is left, as it stands in its last frame, and the
// last scene when the run ends, so every scene has its picture. Files are
// numbered in the order scenes start.
//
// It only decides when and under which name; the program draws the picture.
#pragma once

#include <functional>
#include <string>

namespace stage {
class Scene;
}

class SceneShots {
 public:
  static constexpr double kSettleSeconds = 1.5;

  // Writes the running scene to `file` now.
  using Shoot = std::function<void(const std::string& file)>;
  SceneShots(std::string folder, Shoot shoot);

  // A new scene is running (after its transition in), at virtual time `now`.
  void sceneStarted(stage::Scene* scene, double now);
  // Before every frame, at virtual time `now`.
  void beforeFrame(double now);
  // `scene` is about to be replaced, covered or popped (still as it stands).
  void sceneLeaving(stage::Scene* scene);
  // The run ends: the scene still waiting is taken as it stands.
  void finish();

 private:
  void take();

  std::string folder_;
  Shoot shoot_;
  int count_ = 0;
  stage::Scene* pending_ = nullptr;  // the scene not yet taken; only compared, never used
  std::string pendingFile_;
  double startedAt_ = 0;
};
