// Action: something a node does over time (move, fade, a sequence of those ...).
//
// An action is run on a node with Node::runAction; the action manager then steps
// it once a frame, starting with the frame after the one it was run in, until it
// is done. Timing is exact on the fixed frame step: an interval action of
// duration d run at time t makes its last update (progress 1) in the frame whose
// time reaches t + d, and an instant action at the end of a sequence fires in
// that same frame. Elapsed time is kept in double precision and compared with a
// tolerance of 0.1 ms, so 90 frames of 1/60 s make exactly 1.5 s.
//
// An action object runs on one node at a time; clone() gives a fresh copy.
// Concrete actions: action_interval.h, action_instant.h and action_ease.h, all
// included by actions.h; the easing curves themselves are in easing.h.
#pragma once

#include "stage/ref.h"

namespace stage {

class Node;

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

 protected:
  Node* target_ = nullptr;
  Node* originalTarget_ = nullptr;
  int tag_ = kInvalidTag;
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
  bool isDone() const override { return elapsed_ + kTimeTolerance >= duration_; }
  void step(double dt) override;
  double getElapsed() const { return elapsed_; }

 protected:
  explicit ActionInterval(float duration) { duration_ = duration > 0 ? duration : 0; }
  double elapsed_ = 0;
};

// An action that happens at once, in its first step.
class ActionInstant : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  bool isDone() const override { return done_; }
  void step(double dt) override;

 protected:
  bool done_ = false;
};

}  // namespace stage
