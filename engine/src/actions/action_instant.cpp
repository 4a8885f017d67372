/*
 * Actions that do their whole work in one update() call and ignore the progress passed to it. Each
 * create() wraps a new object with steppedAsInstant(), and clone() goes back through create() with
 * the stored arguments, so copies are set up the same way. An update() without a target leaves
 * nodes alone; CallFunc is the exception, since its callback needs no node.
 */
#include "stage/action_instant.h"

#include "stage/node.h"
#include "stage/sprite.h"

namespace stage {

RefPtr<Show> Show::create() { return steppedAsInstant(new Show()); }
RefPtr<Action> Show::clone() const { return create(); }
RefPtr<Action> Show::reverse() const { return Hide::create(); }
void Show::update(float) {
  if (target_) target_->setVisible(true);
}

RefPtr<Hide> Hide::create() { return steppedAsInstant(new Hide()); }
RefPtr<Action> Hide::clone() const { return create(); }
RefPtr<Action> Hide::reverse() const { return Show::create(); }
void Hide::update(float) {
  if (target_) target_->setVisible(false);
}

RefPtr<ToggleVisibility> ToggleVisibility::create() { return steppedAsInstant(new ToggleVisibility()); }
RefPtr<Action> ToggleVisibility::clone() const { return create(); }
// Toggling twice restores the visibility, so the action is its own inverse.
RefPtr<Action> ToggleVisibility::reverse() const { return create(); }
void ToggleVisibility::update(float) {
  if (target_) target_->setVisible(!target_->isVisible());
}

RefPtr<FlipX> FlipX::create(bool flipped) { return steppedAsInstant(new FlipX(flipped)); }
RefPtr<Action> FlipX::clone() const { return create(flipped_); }
// The reverse sets the opposite flag and does not recall the earlier state: after FlipX(true) on a
// sprite that was already flipped, the reverse leaves it unflipped.
RefPtr<Action> FlipX::reverse() const { return create(!flipped_); }
void FlipX::update(float) {
  // The cast gives null for a missing target as well as for a node that is not a sprite, so one
  // test covers both.
  if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setFlippedX(flipped_);
}

RefPtr<FlipY> FlipY::create(bool flipped) { return steppedAsInstant(new FlipY(flipped)); }
RefPtr<Action> FlipY::clone() const { return create(flipped_); }
RefPtr<Action> FlipY::reverse() const { return create(!flipped_); }
void FlipY::update(float) {
  if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setFlippedY(flipped_);
}

RefPtr<Place> Place::create(Vec2 position) { return steppedAsInstant(new Place(position)); }
RefPtr<Action> Place::clone() const { return create(position_); }
void Place::update(float) {
  if (target_) target_->setPosition(position_);
}

RefPtr<RemoveSelf> RemoveSelf::create(bool cleanup) { return steppedAsInstant(new RemoveSelf(cleanup)); }
RefPtr<Action> RemoveSelf::clone() const { return create(cleanup_); }
void RemoveSelf::update(float) {
  // With cleanup this stops the running actions of the node, this one and any
  // sequence holding it included; the action manager keeps both alive until
  // the step returns.
  if (target_) target_->removeFromParent(cleanup_);
}

RefPtr<CallFunc> CallFunc::create(std::function<void()> callback) {
  return steppedAsInstant(new CallFunc(std::move(callback)));
}
RefPtr<Action> CallFunc::clone() const { return create(callback_); }
// A call cannot be undone, so running backwards makes the same call again.
RefPtr<Action> CallFunc::reverse() const { return clone(); }
void CallFunc::update(float) {
  // Calling an empty std::function throws, hence the test.
  if (callback_) callback_();
}

RefPtr<CallFuncN> CallFuncN::create(std::function<void(Node*)> callback) {
  return steppedAsInstant(new CallFuncN(std::move(callback)));
}
RefPtr<Action> CallFuncN::clone() const { return create(callback_); }
RefPtr<Action> CallFuncN::reverse() const { return clone(); }
void CallFuncN::update(float) {
  if (callback_ && target_) callback_(target_);
}

}  // namespace stage
