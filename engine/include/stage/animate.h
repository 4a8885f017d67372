// Frame animation: a sprite that shows a list of pictures one after another.
//
// An Animation is the list of frames (textures, by file name or given) and the
// time each is shown (delay per unit, seconds). Animate runs it on a Sprite:
// frame i shows from i * delay to (i + 1) * delay after the start, the last
// frame stays to the end, and with restoreOriginalFrame the sprite gets its
// picture back when the action stops. Wrap it in RepeatForever to loop.
// Missing frame files are reported once and show as an empty picture.
#pragma once

#include <string_view>
#include <vector>

#include "stage/action_interval.h"
#include "stage/ref.h"
#include "stage/texture.h"

namespace stage {

class Sprite;

class Animation : public Ref {
 public:
  static RefPtr<Animation> create(float delayPerUnit = 0.1f);
  void addSpriteFrameWithFile(std::string_view file);
  void addFrame(const RefPtr<Texture2D>& texture);
  void setDelayPerUnit(float seconds) { delay_ = seconds > 0 ? seconds : 0; }
  float getDelayPerUnit() const { return delay_; }
  // Runs of the frame list per Animate (default 1).
  void setLoops(unsigned loops) { loops_ = loops > 0 ? loops : 1; }
  unsigned getLoops() const { return loops_; }
  void setRestoreOriginalFrame(bool restore) { restore_ = restore; }
  bool getRestoreOriginalFrame() const { return restore_; }
  const std::vector<RefPtr<Texture2D>>& getFrames() const { return frames_; }
  // Seconds for all frames and loops.
  float getDuration() const { return delay_ * frames_.size() * loops_; }

 private:
  std::vector<RefPtr<Texture2D>> frames_;
  float delay_ = 0.1f;
  unsigned loops_ = 1;
  bool restore_ = false;
};

class Animate : public ActionInterval {
 public:
  static RefPtr<Animate> create(const RefPtr<Animation>& animation);
  RefPtr<Action> clone() const override;
  RefPtr<Action> reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  Animation* getAnimation() const { return animation_.get(); }
  // The frame shown last (-1 before the first update).
  int getCurrentFrameIndex() const { return current_; }

 private:
  explicit Animate(const RefPtr<Animation>& animation);
  RefPtr<Animation> animation_;
  RefPtr<Texture2D> original_;
  int current_ = -1;
};

}  // namespace stage
