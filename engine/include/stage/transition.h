// Transitions: a scene that shows the change from the running scene to a new one.
//
// Give a transition to replaceScene or pushScene instead of the new scene. When
// it starts, the new scene enters (its timers and actions run during the
// transition) and the event dispatcher is switched off; a scene being replaced
// runs on under the transition, a scene being covered by a push stands still
// from its start. When its duration has passed, the new scene becomes the
// running one, the old one exits (and, for a replace, is cleaned up and
// released), and the dispatcher is switched on again.
// The drawing of each kind is done by its visit(); progress() runs 0..1.
#pragma once

#include "stage/math.h"
#include "stage/scene.h"

namespace stage {

class RenderTexture;

class TransitionScene : public Scene {
 public:
  // Seconds; the scene that will be running afterwards.
  TransitionScene(float duration, const RefPtr<Scene>& inScene);
  ~TransitionScene() override;

  Scene* getInScene() const { return inScene_.get(); }
  Scene* getOutScene() const { return outScene_.get(); }
  float getDuration() const { return duration_; }
  // 0 at the start, 1 at the end.
  float getProgress() const;

  void onEnter() override;
  void onExit() override;
  void cleanup() override;
  void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;

 protected:
  // Which scene is drawn over the other.
  virtual bool isInSceneOnTop() const { return true; }
  void finish();
  // Draws a scene into the shared offscreen picture, or leaves the picture as
  // it is when it already holds what the scene would draw (a scene standing
  // still is drawn there once, not every frame). The picture starts as
  // `clear`: transparent, or the window's clear colour for a picture that
  // stands for the whole window.
  RenderTexture* captureScene(Scene* scene, Renderer* renderer, const AffineTransform& transform, uint32_t flags,
                              Color4F clear = {0, 0, 0, 0});
  // For a transition whose first frame shows the old scene whole (the tiles
  // all there, the new scene not faded in yet): at that frame it draws the old
  // scene as it was, with nothing under it or over it, and returns true. That
  // frame is then the one before it in the window, and the new scene's
  // pictures go on decoding aside until the frame after, where it first shows.
  // With `capture`, that scene is also captured (captureScene, cleared to
  // `captureClear`) in that frame, for the frames after it to find made: the
  // work of the transition's start is shared between its first two frames.
  bool drawOnlyOldSceneAtStart(Renderer* renderer, const AffineTransform& transform, uint32_t flags,
                               Scene* capture = nullptr, Color4F captureClear = {0, 0, 0, 0});

  RefPtr<Scene> inScene_;
  RefPtr<Scene> outScene_;
  float duration_;
  double elapsed_ = 0;
  bool finished_ = false;
  bool cleanupOutScene_ = false;
  uint64_t capturedSum_ = 0;
  uint64_t capturedTarget_ = 0;  // the picture's generation when it was captured; 0: none
  Color4F capturedClear_{0, 0, 0, 0};
};

// Fades the old scene out to a colour, then the new one in from it.
class TransitionFade : public TransitionScene {
 public:
  static RefPtr<TransitionFade> create(float duration, const RefPtr<Scene>& scene, Color3B color = Color3B::BLACK);
  TransitionFade(float duration, const RefPtr<Scene>& scene, Color3B color);
  Color3B getColor() const { return color_; }
  // Opacity of the colour over the scenes, 0..1.
  float getColorAlpha() const;
  void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;

 private:
  Color3B color_;
};

// Blends the old scene into the new one.
class TransitionCrossFade : public TransitionScene {
 public:
  static RefPtr<TransitionCrossFade> create(float duration, const RefPtr<Scene>& scene);
  TransitionCrossFade(float duration, const RefPtr<Scene>& scene) : TransitionScene(duration, scene) {}
  void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;
};

// The old scene vanishes in tiles, row by row from the bottom up.
class TransitionFadeUp : public TransitionScene {
 public:
  static RefPtr<TransitionFadeUp> create(float duration, const RefPtr<Scene>& scene);
  TransitionFadeUp(float duration, const RefPtr<Scene>& scene) : TransitionScene(duration, scene) {}
  bool isInSceneOnTop() const override { return false; }
  void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;
};

// The old scene vanishes in tiles, sweeping from the top-right corner.
class TransitionFadeTR : public TransitionScene {
 public:
  static RefPtr<TransitionFadeTR> create(float duration, const RefPtr<Scene>& scene);
  TransitionFadeTR(float duration, const RefPtr<Scene>& scene) : TransitionScene(duration, scene) {}
  bool isInSceneOnTop() const override { return false; }
  void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;
};

}  // namespace stage
