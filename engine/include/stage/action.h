// Action: something a node does over time (move, fade, a sequence of those ...).
//
// An action is run on a node with Node::runAction; the action manager then steps
// it once a frame, starting with the frame after the one it was run in, until it
// is done. Timing is exact on the fixed frame step: an interval action of
// duration d run at time t makes its last update (progress 1) in the frame whose
// time reaches t + d, and an instant action at the end of a sequence fires in
// that same frame. So what is due at d = 0 (an instant run alone, or the parts
// after a delay of 0) happens as the action is run, on a running node while the
// director is not paused. Elapsed time is kept in double precision and compared with a
// tolerance of 0.1 ms, so 90 frames of 1/60 s make exactly 1.5 s.
//
// An action object runs on one node at a time; clone() gives a fresh copy.
// Concrete actions: action_interval.h, action_instant.h and action_ease.h, all
// included by actions.h; the easing curves themselves are in easing.h.
#pragma once

#include <algorithm>
#include <cstdint>

#include "stage/ref.h"

namespace stage {

class Node;

namespace detail {
struct ActionStepper;
}

class Action : public Ref {
 public:
  static constexpr int kInvalidTag = -1;
  static constexpr double kTimeTolerance = 1e-4;  // seconds

  // A fresh copy that has not run yet.
  virtual RefPtr<Action> clone() const = 0;
  // The action that undoes this one, or an empty pointer when there is none.
  virtual RefPtr<Action> reverse() const { return nullptr; }

  // Called once before the first step: captures start values from the target.
  virtual void startWithTarget(Node* target);
  // Called when the action ends or is removed; it no longer touches the target.
  virtual void stop();
  virtual bool isDone() const { return true; }
  // Advances the action by dt seconds.
  virtual void step(double dt) {}
  // Applies the action at progress t (0..1; easings may go beyond).
  virtual void update(float t) {}

  Node* getTarget() const { return target_; }
  Node* getOriginalTarget() const { return originalTarget_; }
  void setTarget(Node* target) { target_ = target; }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

  // How the action manager and the composite actions step an action, and
  // how they make its update (the fields below say which applies). The
  // types are public so that those who step actions can keep an action's
  // kinds beside it; only the engine's own stepping reads or sets them.
  //
  // They step tens of thousands of actions a frame, and most are the engine's
  // own types, whose step() and isDone() they can then call directly (and
  // inline) instead of through two virtual calls. Only a factory that makes
  // exactly the class named sets a kind other than Virtual, so a subclass that
  // overrides step() or isDone() is always stepped through them.
  enum class StepKind : uint8_t {
    Virtual,        // anything else: step() and isDone() as declared
    Interval,       // ActionInterval's own step() and isDone()
    Instant,        // ActionInstant's own step() and isDone()
    Sequence,
    Spawn,
    Repeat,
    RepeatForever,
    Ease,
  };
  // Set by the factories of interval actions whose update() only reads and
  // sets their own fields and their target's position, scale or rotation
  // (setters that run no other code). The action manager may then put off
  // that update to the end of a run of such steps, since nothing else can
  // observe the difference (action_stepper.h in the engine's sources). For the
  // commonest plain updates it also says which class's update() the action
  // has, so that the manager can make it without a virtual call; like
  // StepKind, only a factory that makes exactly the class named sets those.
  enum class PlainUpdate : uint8_t {
    None,     // not plain: update() may run any code
    Other,    // plain, made through the virtual update()
    Move,     // MoveBy::update (move-by and move-to)
    Scale,    // ScaleTo::update (scale-to and scale-by)
    Rotate,   // RotateBy::update
    Nothing,  // Action::update, which does nothing (a delay)
  };

 protected:
  friend struct detail::ActionStepper;

  int tag_ = kInvalidTag;
  StepKind stepKind_ = StepKind::Virtual;
  PlainUpdate plainUpdate_ = PlainUpdate::None;
  Node* originalTarget_ = nullptr;
  // Last, next to the clocks and start values of the classes below, which a
  // frame reads with it.
  Node* target_ = nullptr;
};

// An action with a duration (0 for instant actions).
class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return duration_; }
  void setDuration(float seconds) { duration_ = seconds; }
  RefPtr<Action> clone() const override = 0;

 protected:
  float duration_ = 0;
};

// An action that takes `duration` seconds; update() receives elapsed / duration.
class ActionInterval : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  bool isDone() const override { return intervalDone(); }
  // A broken frame time (negative, not a number) must not leave the action unfinishable.
  void step(double dt) override { intervalAdvance(dt > 0 ? dt : 0); }
  double getElapsed() const { return elapsed_; }

 protected:
  explicit ActionInterval(float duration) { duration_ = duration > 0 ? duration : 0; }

  friend struct detail::ActionStepper;
  // For the factory of a class that keeps this step() and isDone(): marks an
  // action made as exactly that class, so it is stepped without virtual calls.
  template <typename T>
  static RefPtr<T> steppedAsInterval(T* action) {
    action->stepKind_ = StepKind::Interval;
    return RefPtr<T>(action);
  }
  // As steppedAsInterval, for a class whose update() is plain (see
  // plainUpdate_); `update` names that update() when the manager knows it.
  template <typename T>
  static RefPtr<T> steppedAsPlainInterval(T* action, PlainUpdate update = PlainUpdate::Other) {
    action->plainUpdate_ = update;
    return steppedAsInterval(action);
  }
  // The bodies of isDone() and step(), callable without a virtual call; dt
  // is not negative and is a number.
  bool intervalDone() const { return elapsed_ + kTimeTolerance >= duration_; }
  void intervalAdvance(double dt) {
    elapsed_ += dt;
    if (duration_ <= 0) {
      update(1);
      return;
    }
    // Snap to the end within the tolerance so the last update is exactly 1.
    const double progress = elapsed_ + kTimeTolerance >= duration_ ? 1.0 : elapsed_ / duration_;
    update(static_cast<float>(std::clamp(progress, 0.0, 1.0)));
  }

  double elapsed_ = 0;
};

// An action that happens at once, in its first step.
class ActionInstant : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  bool isDone() const override { return done_; }
  void step(double dt) override { instantStep(); }

 protected:
  friend struct detail::ActionStepper;
  // As ActionInterval::steppedAsInterval, for this step() and isDone().
  template <typename T>
  static RefPtr<T> steppedAsInstant(T* action) {
    action->stepKind_ = StepKind::Instant;
    return RefPtr<T>(action);
  }
  void instantStep() {
    done_ = true;
    update(1);
  }

  bool done_ = false;
};

}  // namespace stage
