// Instant actions: things a node does at once, in the first step of the action.
//
// Run on their own they happen in the frame after runAction; inside a sequence
// they happen in the frame in which the sequence's time reaches them, and each
// happens exactly once however long that frame is. An instant whose node has
// been removed in the meantime does nothing.
//
// A call-back may do anything to the scene graph, including removing its own
// node or stopping the node's actions: the action manager keeps the node and
// the action alive while they are stepped, and a stopped sequence runs none of
// the actions after the call-back.
#pragma once

#include <functional>

#include "stage/action.h"
#include "stage/math.h"

namespace stage {

// Makes the node visible.
class Show final : public ActionInstant {
 public:
  static RefPtr<Show> create();
  RefPtr<Action> clone() const override;
  // A Hide.
  RefPtr<Action> reverse() const override;
  void update(float t) override;

 private:
  Show() = default;
};

// Makes the node invisible.
class Hide final : public ActionInstant {
 public:
  static RefPtr<Hide> create();
  RefPtr<Action> clone() const override;
  // A Show.
  RefPtr<Action> reverse() const override;
  void update(float t) override;

 private:
  Hide() = default;
};

// Flips the node's visibility.
class ToggleVisibility final : public ActionInstant {
 public:
  static RefPtr<ToggleVisibility> create();
  RefPtr<Action> clone() const override;
  // Another toggle.
  RefPtr<Action> reverse() const override;
  void update(float t) override;

 private:
  ToggleVisibility() = default;
};

// Puts the node at a position (design points, in the parent's space).
class Place final : public ActionInstant {
 public:
  static RefPtr<Place> create(Vec2 position);
  RefPtr<Action> clone() const override;
  void update(float t) override;

 private:
  explicit Place(Vec2 position) : position_(position) {}
  Vec2 position_;
};

// Mirrors a sprite's picture left to right (FlipX) or top to bottom (FlipY), or
// undoes it; on a node that is not a sprite it does nothing.
class FlipX final : public ActionInstant {
 public:
  static RefPtr<FlipX> create(bool flipped);
  RefPtr<Action> clone() const override;
  RefPtr<Action> reverse() const override;
  void update(float t) override;

 private:
  explicit FlipX(bool flipped) : flipped_(flipped) {}
  bool flipped_;
};

class FlipY final : public ActionInstant {
 public:
  static RefPtr<FlipY> create(bool flipped);
  RefPtr<Action> clone() const override;
  RefPtr<Action> reverse() const override;
  void update(float t) override;

 private:
  explicit FlipY(bool flipped) : flipped_(flipped) {}
  bool flipped_;
};

// Removes the node from its parent; with cleanup (the default) its actions and
// timers stop too, so nothing after this in a sequence runs.
class RemoveSelf final : public ActionInstant {
 public:
  static RefPtr<RemoveSelf> create(bool cleanup = true);
  RefPtr<Action> clone() const override;
  void update(float t) override;

 private:
  explicit RemoveSelf(bool cleanup) : cleanup_(cleanup) {}
  bool cleanup_;
};

// Calls a function. An empty function does nothing.
class CallFunc final : public ActionInstant {
 public:
  static RefPtr<CallFunc> create(std::function<void()> callback);
  // A copy that calls a copy of the same function.
  RefPtr<Action> clone() const override;
  // The same call: a call-back has no direction in time.
  RefPtr<Action> reverse() const override;
  void update(float t) override;

 private:
  explicit CallFunc(std::function<void()> callback) : callback_(std::move(callback)) {}
  std::function<void()> callback_;
};

// Calls a function with the node the action runs on.
class CallFuncN final : public ActionInstant {
 public:
  static RefPtr<CallFuncN> create(std::function<void(Node*)> callback);
  RefPtr<Action> clone() const override;
  // The same call.
  RefPtr<Action> reverse() const override;
  void update(float t) override;

 private:
  explicit CallFuncN(std::function<void(Node*)> callback) : callback_(std::move(callback)) {}
  std::function<void(Node*)> callback_;
};

}  // namespace stage
