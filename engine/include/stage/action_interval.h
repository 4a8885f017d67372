// Interval actions: things a node does over a number of seconds, and the
// actions that combine other actions (sequence, spawn, repeat, repeat-forever).
//
// Timing is exact on the fixed frame step (see action.h): an action of d
// seconds makes its last update in the frame whose time reaches d, and the
// time a frame runs past the end of one part of a sequence or one cycle of a
// repeat is carried into the next part or cycle, so a long frame never makes
// later parts start late or skips one. A sequence stepped by one very long
// frame still runs every part to its end, in order, each call-back once.
//
// Sharing a property: move-by, move-to, jump-by, jump-to and rotate-by add
// their change to whatever else moves or turns the node at the same time (two
// move-bys add up, a move-by beside a move-to moves the node by both). The
// other actions set their property outright: two scale-tos on one node fight,
// and the one stepped last in a frame wins.
//
// A zero-second interval action takes effect in its first step, like an instant.
// Durations below zero (or not numbers) count as zero. Colours and opacities stay
// within 0..255 even when an easing overshoots.
//
// Not done here: flipping (the sprite does that), frame animation, progress bars.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "stage/action.h"
#include "stage/math.h"

namespace stage {

namespace detail {
// What Sequence::create and Spawn::create take: a pointer to any action with a
// duration, or nullptr (skipped, so that a trailing nullptr is harmless).
template <typename T>
struct IsFiniteActionPtr : std::false_type {};
template <typename T>
struct IsFiniteActionPtr<RefPtr<T>> : std::bool_constant<std::derived_from<T, FiniteTimeAction>> {};
template <typename T>
concept ActionPart = IsFiniteActionPtr<T>::value || std::is_null_pointer_v<T>;

inline RefPtr<FiniteTimeAction> asPart(std::nullptr_t) { return nullptr; }
template <typename T>
RefPtr<FiniteTimeAction> asPart(const RefPtr<T>& action) {
  return action;
}
}  // namespace detail

// Moves the node by `delta` design points in `seconds`.
class MoveBy : public ActionInterval {
 public:
  static RefPtr<MoveBy> create(float seconds, Vec2 delta);
  RefPtr<Action> clone() const override;
  // A move-by of -delta.
  RefPtr<Action> reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  friend struct detail::ActionStepper;
  MoveBy(float seconds, Vec2 delta) : ActionInterval(seconds), delta_(delta) {}
  Vec2 delta_;
  Vec2 start_;
  Vec2 end_;
  Vec2 drift_;    // what other actions moved the node by since the start
  Vec2 written_;  // the position this action set last
};

// Moves the node to `position` (design points, in the parent's space) in `seconds`.
class MoveTo final : public MoveBy {
 public:
  static RefPtr<MoveTo> create(float seconds, Vec2 position);
  RefPtr<Action> clone() const override;
  // None: where the node was is not known before it runs.
  RefPtr<Action> reverse() const override { return nullptr; }
  void startWithTarget(Node* target) override;

 private:
  MoveTo(float seconds, Vec2 position) : MoveBy(seconds, Vec2::ZERO), to_(position) {}
  Vec2 to_;
};

// Moves the node by `delta` design points in `seconds`, in `jumps` hops of
// `height` points (parabolas; 0 hops is a plain move). It lands exactly at the end.
class JumpBy : public ActionInterval {
 public:
  static RefPtr<JumpBy> create(float seconds, Vec2 delta, float height, int jumps);
  RefPtr<Action> clone() const override;
  // Jumps back by -delta with the same hops.
  RefPtr<Action> reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  JumpBy(float seconds, Vec2 delta, float height, int jumps)
      : ActionInterval(seconds), delta_(delta), height_(height), jumps_(jumps > 0 ? jumps : 0) {}
  Vec2 delta_;
  float height_;
  int jumps_;
  Vec2 start_;
  Vec2 end_;
  Vec2 drift_;
  Vec2 written_;
};

// Jumps the node to `position` (design points) in `seconds`, in `jumps` hops of `height` points.
class JumpTo final : public JumpBy {
 public:
  static RefPtr<JumpTo> create(float seconds, Vec2 position, float height, int jumps);
  RefPtr<Action> clone() const override;
  RefPtr<Action> reverse() const override { return nullptr; }
  void startWithTarget(Node* target) override;

 private:
  JumpTo(float seconds, Vec2 position, float height, int jumps)
      : JumpBy(seconds, Vec2::ZERO, height, jumps), to_(position) {}
  Vec2 to_;
};

// Scales the node to scale x and y (1 is natural size, negative mirrors) in `seconds`.
class ScaleTo : public ActionInterval {
 public:
  static RefPtr<ScaleTo> create(float seconds, float scale) { return create(seconds, scale, scale); }
  static RefPtr<ScaleTo> create(float seconds, float scaleX, float scaleY);
  RefPtr<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  friend struct detail::ActionStepper;
  ScaleTo(float seconds, float scaleX, float scaleY) : ActionInterval(seconds), toX_(scaleX), toY_(scaleY) {}
  float toX_, toY_;
  float startX_ = 1, startY_ = 1;
  float endX_ = 1, endY_ = 1;
};

// Multiplies the node's scale x and y by the given factors in `seconds`.
class ScaleBy final : public ScaleTo {
 public:
  static RefPtr<ScaleBy> create(float seconds, float factor) { return create(seconds, factor, factor); }
  static RefPtr<ScaleBy> create(float seconds, float factorX, float factorY);
  RefPtr<Action> clone() const override;
  // A scale-by of 1 / factor; none when a factor is 0.
  RefPtr<Action> reverse() const override;
  void startWithTarget(Node* target) override;

 private:
  using ScaleTo::ScaleTo;
};

// Turns the node to an angle (degrees, clockwise) in `seconds`, the short way round: the
// turn is the difference brought into -180..180 (exactly 180 turns clockwise).
// It ends at exactly the given angle, not at a multiple of 360 away from it.
class RotateTo final : public ActionInterval {
 public:
  static RefPtr<RotateTo> create(float seconds, float degrees);
  RefPtr<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  RotateTo(float seconds, float degrees) : ActionInterval(seconds), to_(degrees) {}
  float to_;
  float start_ = 0;
  float turn_ = 0;
};

// Turns the node by an angle (degrees, clockwise; any size, 720 is two turns) in `seconds`.
class RotateBy final : public ActionInterval {
 public:
  static RefPtr<RotateBy> create(float seconds, float degrees);
  RefPtr<Action> clone() const override;
  // A rotate-by of -degrees.
  RefPtr<Action> reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  friend struct detail::ActionStepper;
  RotateBy(float seconds, float degrees) : ActionInterval(seconds), angle_(degrees) {}
  float angle_;
  float start_ = 0;
  float drift_ = 0;
  float written_ = 0;
};

// Changes the node's opacity to a value 0..255 in `seconds`.
class FadeTo : public ActionInterval {
 public:
  static RefPtr<FadeTo> create(float seconds, uint8_t opacity);
  RefPtr<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  FadeTo(float seconds, uint8_t opacity) : ActionInterval(seconds), to_(opacity) {}
  uint8_t to_;
  uint8_t start_ = 255;
};

// Fades the node to opacity 255 in `seconds`.
class FadeIn final : public FadeTo {
 public:
  static RefPtr<FadeIn> create(float seconds);
  RefPtr<Action> clone() const override;
  // A fade-out of the same length.
  RefPtr<Action> reverse() const override;

 private:
  explicit FadeIn(float seconds) : FadeTo(seconds, 255) {}
};

// Fades the node to opacity 0 in `seconds`.
class FadeOut final : public FadeTo {
 public:
  static RefPtr<FadeOut> create(float seconds);
  RefPtr<Action> clone() const override;
  // A fade-in of the same length.
  RefPtr<Action> reverse() const override;

 private:
  explicit FadeOut(float seconds) : FadeTo(seconds, 0) {}
};

// Changes the node's colour to (r, g, b), each 0..255, in `seconds`.
class TintTo final : public ActionInterval {
 public:
  static RefPtr<TintTo> create(float seconds, uint8_t r, uint8_t g, uint8_t b);
  RefPtr<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  TintTo(float seconds, Color3B to) : ActionInterval(seconds), to_(to) {}
  Color3B to_;
  Color3B start_;
};

// Adds (dr, dg, db) to the node's colour in `seconds`; each channel stops at 0 and 255.
class TintBy final : public ActionInterval {
 public:
  static RefPtr<TintBy> create(float seconds, int16_t dr, int16_t dg, int16_t db);
  RefPtr<Action> clone() const override;
  // A tint-by of the negated deltas.
  RefPtr<Action> reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  TintBy(float seconds, int dr, int dg, int db);
  int dr_, dg_, db_;
  Color3B start_;
};

// Does nothing for `seconds`.
class DelayTime final : public ActionInterval {
 public:
  static RefPtr<DelayTime> create(float seconds);
  RefPtr<Action> clone() const override;
  // The same delay.
  RefPtr<Action> reverse() const override;

 private:
  explicit DelayTime(float seconds) : ActionInterval(seconds) {}
};

// Runs actions one after the other. Its duration is the sum of theirs. Each
// part starts in the frame in which the parts before it have used up their
// time, with the rest of that frame's time, and parts that take no time run in
// the same frame as the part before them; a sequence of instants runs whole in
// its first step. Under an easing (update with eased progress) it only goes
// forwards: a swing back of the curve holds it where it is.
class Sequence final : public ActionInterval {
 public:
  // Empty pointers (and nullptr) among the actions are skipped.
  template <detail::ActionPart... A>
  static RefPtr<Sequence> create(const A&... actions) {
    return create(std::vector<RefPtr<FiniteTimeAction>>{detail::asPart(actions)...});
  }
  static RefPtr<Sequence> create(std::vector<RefPtr<FiniteTimeAction>> actions);

  size_t getActionCount() const { return parts_.size(); }
  FiniteTimeAction* getAction(size_t index) const {
    return index < parts_.size() ? parts_[index].action.get() : nullptr;
  }

  // Clones every part.
  RefPtr<Action> clone() const override;
  // The parts reversed, last first; none when a part has no reverse.
  RefPtr<Action> reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  bool isDone() const override { return current_ >= parts_.size(); }
  void step(double dt) override;
  void update(float t) override;

 private:
  struct Part {
    RefPtr<FiniteTimeAction> action;
    double start;  // seconds from the sequence's start to the part's start
  };

  friend struct detail::ActionStepper;
  explicit Sequence(std::vector<RefPtr<FiniteTimeAction>> actions);
  // Moves the clock to `time`, stepping the parts it reaches (action_stepper.h
  // in the engine's sources; the parts are stepped at nesting depth PartDepth),
  // and returns isDone().
  template <int PartDepth>
  bool advanceTo(double time);

  // Makes part `index` (or none, past the last) the current one.
  void setCurrent(size_t index);

  // What the usual frame reads, next to the inherited clock: the current
  // part's action (nullptr past the last part), start and kinds, kept here so
  // that the frame need not go through the list of parts, nor read the part
  // beyond its own clock.
  FiniteTimeAction* currentAction_ = nullptr;
  double currentStart_ = 0;
  double currentTime_ = 0;  // seconds already given to the current part
  bool currentStarted_ = false;
  StepKind currentStep_ = StepKind::Virtual;
  PlainUpdate currentPlain_ = PlainUpdate::None;
  unsigned runs_ = 0;  // changes on every start and stop, to notice either from inside a part
  size_t current_ = 0;
  std::vector<Part> parts_;
  double total_ = 0;
};

// Runs actions at the same time. It lasts as long as its longest action; each
// action stops being stepped when it is done. The same action object given
// twice runs as two copies.
class Spawn final : public ActionInterval {
 public:
  // Empty pointers (and nullptr) among the actions are skipped.
  template <detail::ActionPart... A>
  static RefPtr<Spawn> create(const A&... actions) {
    return create(std::vector<RefPtr<FiniteTimeAction>>{detail::asPart(actions)...});
  }
  static RefPtr<Spawn> create(std::vector<RefPtr<FiniteTimeAction>> actions);

  size_t getActionCount() const { return actions_.size(); }

  RefPtr<Action> clone() const override;
  // Every action reversed, the shorter ones delayed so that all end together;
  // none when an action has no reverse.
  RefPtr<Action> reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  bool isDone() const override;
  void step(double dt) override;
  void update(float t) override;

 private:
  friend struct detail::ActionStepper;
  explicit Spawn(std::vector<RefPtr<FiniteTimeAction>> actions);
  void advance(double dt);

  std::vector<RefPtr<FiniteTimeAction>> actions_;
  std::vector<bool> done_;
  unsigned runs_ = 0;
};

// Runs an action `times` times in all (0: not at all). Each cycle starts where
// the previous one ended on the timeline, with the time a frame ran past its
// end. To keep a frame from hanging, at most kMaxCyclesPerStep cycles end in one
// step: a repeat of an instant with a huge count runs that many per frame, and
// a repeat that falls behind that way catches up in the following frames. The
// count may be as large as 4294967295 (all bits set), which in practice runs
// for ever.
class Repeat final : public ActionInterval {
 public:
  static constexpr unsigned kMaxCyclesPerStep = 100;

  // Returns an empty pointer when there is no action.
  static RefPtr<Repeat> create(const RefPtr<FiniteTimeAction>& action, unsigned times);

  FiniteTimeAction* getInnerAction() const { return inner_.get(); }
  unsigned getTimes() const { return times_; }
  // Cycles completed since the start.
  unsigned getCompletedCycles() const { return count_; }

  RefPtr<Action> clone() const override;
  RefPtr<Action> reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  bool isDone() const override { return count_ >= times_; }
  void step(double dt) override;
  void update(float t) override;

 private:
  friend struct detail::ActionStepper;
  Repeat(RefPtr<FiniteTimeAction> inner, unsigned times);
  void advance(double dt);

  RefPtr<FiniteTimeAction> inner_;
  unsigned times_;
  unsigned count_ = 0;
  double cycleTime_ = 0;  // seconds into the current cycle
  double innerTime_ = 0;  // seconds already given to the inner action this cycle
  unsigned runs_ = 0;
};

// Runs an action again and again until it is stopped, carrying the time a frame
// runs past the end of a cycle into the next one (at most
// Repeat::kMaxCyclesPerStep cycles end in one step). Its duration is infinite,
// so a sequence or spawn that holds it never ends either, and easing it has no
// effect.
class RepeatForever final : public ActionInterval {
 public:
  // Returns an empty pointer when there is no action.
  static RefPtr<RepeatForever> create(const RefPtr<ActionInterval>& action);

  ActionInterval* getInnerAction() const { return inner_.get(); }

  RefPtr<Action> clone() const override;
  RefPtr<Action> reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  bool isDone() const override { return false; }
  void step(double dt) override;
  // Progress means nothing for an endless action: ignored.
  void update(float t) override {}

 private:
  friend struct detail::ActionStepper;
  explicit RepeatForever(RefPtr<ActionInterval> inner);
  // step() with dt already made valid (action_stepper.h in the engine's sources).
  template <int InnerDepth>
  void advance(double dt);

  RefPtr<ActionInterval> inner_;
  double cycleTime_ = 0;
  double innerTime_ = 0;
  unsigned runs_ = 0;
  // The inner action's kinds, kept beside the clocks for the usual frame.
  StepKind innerStep_;
  PlainUpdate innerPlain_;
};

}  // namespace stage
