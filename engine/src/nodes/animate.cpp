/*
 * Plays a list of textures on a sprite over the action's duration. Starting the action forgets the
 * last shown frame and remembers the sprite's texture; each update turns progress into a frame
 * index and touches the sprite only when that index changes; stopping can put the remembered
 * texture back. Targets that are not sprites are left alone.
 */
#include "stage/animate.h"

#include <algorithm>
#include <cmath>

#include "stage/sprite.h"
#include "stage/texture_cache.h"

namespace stage {

RefPtr<Animation> Animation::create(float delayPerUnit) {
  auto animation = makeRef<Animation>();
  animation->setDelayPerUnit(delayPerUnit);
  return animation;
}

void Animation::addSpriteFrameWithFile(std::string_view file) { frames_.push_back(TextureCache::getInstance().addImage(file)); }

void Animation::addFrame(const RefPtr<Texture2D>& texture) {
  // A null texture is stored as an empty one, so the frame keeps its slot and its share of the
  // time.
  frames_.push_back(texture ? texture : Texture2D::createEmpty());
}

RefPtr<Animate> Animate::create(const RefPtr<Animation>& animation) {
  return steppedAsInterval(new Animate(animation ? animation : Animation::create()));
}

Animate::Animate(const RefPtr<Animation>& animation)
    : ActionInterval(animation->getDuration()), animation_(animation) {}

// The clone plays the same Animation object, not a copy of its frames.
RefPtr<Action> Animate::clone() const { return create(animation_); }

RefPtr<Action> Animate::reverse() const {
  auto reversed = Animation::create(animation_->getDelayPerUnit());
  const auto& frames = animation_->getFrames();
  for (auto it = frames.rbegin(); it != frames.rend(); ++it) reversed->addFrame(*it);
  reversed->setLoops(animation_->getLoops());
  reversed->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
  return create(reversed);
}

void Animate::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // -1 matches no frame, so the first update sets a texture even when it lands on frame 0.
  current_ = -1;
  auto* sprite = dynamic_cast<Sprite*>(target);
  original_ = sprite && sprite->getTexture() ? RefPtr<Texture2D>(sprite->getTexture()) : nullptr;
}

void Animate::stop() {
  if (animation_->getRestoreOriginalFrame())
    if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setTexture(original_);
  ActionInterval::stop();
}

void Animate::update(float t) {
  auto* sprite = dynamic_cast<Sprite*>(target_);
  const auto& frames = animation_->getFrames();
  if (!sprite || frames.empty()) return;
  const auto count = static_cast<int>(frames.size());
  const auto total = count * static_cast<int>(animation_->getLoops());
  // Frame i owns [i, i + 1) of the units; the small bias keeps exact frame times on the later frame.
  int unit = static_cast<int>(std::floor(std::clamp(t, 0.0f, 1.0f) * total + 1e-4f));
  // At t = 1 the floor gives total itself, one past the end: 4 frames with 2 loops make 8 units,
  // unit 8 becomes 7, and 7 % 4 shows the last frame.
  unit = std::min(unit, total - 1);
  const int index = unit % count;
  if (index == current_) return;
  current_ = index;
  sprite->setTexture(frames[index]);
}

}  // namespace stage
