// ActionStepper: steps an action and tells whether it is done, as
// `action->step(dt); action->isDone()` would, without virtual calls for the
// engine's own action types (Action::StepKind says which it is).
//
// The action manager steps every running action once a frame and a composite
// steps its current parts, so a node running a repeat-forever of a sequence
// costs three steps and three done checks a frame. Here they are direct code
// the compiler inlines into one another: composites nested up to kInlineDepth
// deep are stepped in place, deeper ones through their out-of-line step(),
// which inlines afresh from there, and the leaf's update() is the only virtual
// call left. The arithmetic is the actions' own, in the same order, so stepping
// this way and through the virtual functions gives the same results to the bit.
//
// The bodies of the repeat-forever's and the sequence's stepping live here
// rather than beside the rest of those classes so that they can be inlined.
#pragma once

#include <algorithm>

#include "stage/action.h"
#include "stage/action_ease.h"
#include "stage/action_interval.h"
#include "stage/node.h"

namespace stage::detail {

// Time handed to step() from outside: negative or not-a-number frames count as 0.
inline double sanitise(double dt) { return dt > 0 ? dt : 0; }

// Blends so that t = 0 gives exactly `from` and t = 1 exactly `to`; the
// textbook from + (to - from) * t can miss `to` by a rounding step.
inline float mix(float from, float to, float t) { return from * (1 - t) + to * t; }
inline Vec2 mix(Vec2 from, Vec2 to, float t) { return from * (1 - t) + to * t; }

// Sets the node's position to `own` plus whatever other actions or game code
// moved it by since this action last set it, so that concurrent moves add up.
inline void placeShared(Node* target, Vec2 own, Vec2& drift, Vec2& written) {
  drift += target->getPosition() - written;
  written = own + drift;
  target->setPosition(written);
}

// Updates of plain interval actions (Action::plainUpdate_) put off by
// ActionStepper::plan, made in the order they were put off.
class DeferredUpdates {
 public:
  static constexpr size_t kCapacity = 64;
  using Kind = Action::PlainUpdate;

  bool full() const { return size_ == kCapacity; }
  void add(ActionInterval* action, Kind kind, float t) {
    actions_[size_] = action;
    kinds_[size_] = kind;
    progress_[size_] = t;
    ++size_;
  }
  inline void flush();

 private:
  ActionInterval* actions_[kCapacity];
  float progress_[kCapacity];
  Kind kinds_[kCapacity];
  size_t size_ = 0;
};

struct ActionStepper {
  // The deepest nesting at which a sequence or repeat-forever is stepped inline.
  static constexpr int kInlineDepth = 2;
  // The deepest nesting of sequences and repeat-forevers that plan() sees through.
  static constexpr int kPlanDepth = 3;

  // The usual frame of a running action, taken apart for speed. When the
  // frame lies wholly inside the interval action the running action is at
  // (itself, or the current part of a sequence or the body of a repeat-forever,
  // nested up to kPlanDepth deep), that interval is plain and the frame ends
  // before the interval does, plan() advances every clock as step() would,
  // with the same arithmetic in the same order, and adds the interval's
  // update to `later` instead of making it. Anything else (a part or cycle
  // ending or starting, an instant, a wrapper, an action of another kind) is
  // left untouched for step(), and plan() returns false.
  //
  // Making the update later changes nothing anyone can see as long as no
  // other code runs before it is made: the clocks of the planned actions are
  // theirs alone, a plain update reads no clock, and the caller makes the
  // updates put off, in order, before it steps anything the general way. Done
  // like this, the frame's arithmetic for one action no longer waits behind
  // the previous action's update call, and many actions' clocks advance side
  // by side. `dt` is valid (not negative, a number).
  //
  // `kind` and `plain` are the action's stepKind_ and plainUpdate_, which
  // whoever holds the action keeps beside it (they never change once the
  // action is made), so that the action's own memory is read only for its
  // clocks.
  template <int Depth = 0>
  static bool plan(Action* action, Action::StepKind kind, Action::PlainUpdate plain, double dt,
                   DeferredUpdates& later) {
    using Kind = Action::StepKind;
    if (kind == Kind::Interval) {
      return plain != Action::PlainUpdate::None && planInterval(static_cast<ActionInterval*>(action), plain, dt, later);
    }
    if constexpr (Depth < kPlanDepth) {
      if (kind == Kind::Sequence) {
        // Sequence::advanceTo() with a current part that started before and goes on.
        auto* sequence = static_cast<Sequence*>(action);
        FiniteTimeAction* const part = sequence->currentAction_;
        if (!sequence->currentStarted_ || !part) return false;
        const double time = sequence->elapsed_ + dt;
        const double local = time - sequence->currentStart_;
        const double delta = std::max(0.0, local - sequence->currentTime_);
        if (!plan<Depth + 1>(part, sequence->currentStep_, sequence->currentPlain_, delta, later)) return false;
        sequence->elapsed_ = time;
        sequence->currentTime_ = std::max(sequence->currentTime_, local);
        return true;
      }
      if (kind == Kind::RepeatForever) {
        // RepeatForever::advance() with a cycle that goes on.
        auto* repeat = static_cast<RepeatForever*>(action);
        const double cycleTime = repeat->cycleTime_ + dt;
        const double delta = std::max(0.0, cycleTime - repeat->innerTime_);
        if (!plan<Depth + 1>(repeat->inner_.get(), repeat->innerStep_, repeat->innerPlain_, delta, later)) return false;
        repeat->elapsed_ += dt;
        repeat->cycleTime_ = cycleTime;
        repeat->innerTime_ = std::max(repeat->innerTime_, cycleTime);
        return true;
      }
    }
    if (kind == Kind::Ease) {
      // An ease of a plain interval is plain too: its update eases the
      // progress and hands it on. Its clock is the interval's own.
      auto* ease = static_cast<ActionEase*>(action);
      if (ease->endless_ || ease->inner_->plainUpdate_ == Action::PlainUpdate::None) return false;
      return planInterval(ease, Action::PlainUpdate::Other, dt, later);
    }
    return false;
  }

  // The kinds an action was made with (see plan()).
  static Action::StepKind stepKind(const Action* action) { return action->stepKind_; }
  static Action::PlainUpdate plainUpdate(const Action* action) { return action->plainUpdate_; }

  // For the action manager: steps a running action by the frame's time `dt`,
  // which `valid` is made valid (sanitise(dt)); returns whether it is done.
  static bool stepRunning(Action* action, double dt, double valid) {
    // Any other action gets the frame's time exactly as it came.
    if (action->stepKind_ == Action::StepKind::Virtual) {
      action->step(dt);
      return action->isDone();
    }
    return step(action, valid);
  }

  // Steps `action`, found at nesting depth Depth of the tree being stepped, by
  // dt (not negative, a number: what the composites hand their parts) and
  // returns whether it is done. Every action's step() makes its time valid
  // first, so handing it valid time changes nothing.
  template <int Depth = 0>
  static bool step(Action* action, double dt) {
    using Kind = Action::StepKind;
    const Kind kind = action->stepKind_;
    // Tests in the order of how common each kind is where it is tested.
    if (kind == Kind::Interval) {
      auto* interval = static_cast<ActionInterval*>(action);
      interval->intervalAdvance(dt);
      return interval->intervalDone();
    }
    if constexpr (Depth < kInlineDepth) {
      if (kind == Kind::Sequence) {
        auto* sequence = static_cast<Sequence*>(action);
        return sequence->advanceTo<Depth + 1>(sequence->elapsed_ + dt);
      }
      if (kind == Kind::RepeatForever) {
        static_cast<RepeatForever*>(action)->advance<Depth + 1>(dt);
        return false;
      }
    }
    if (kind == Kind::Instant) {
      auto* instant = static_cast<ActionInstant*>(action);
      instant->instantStep();
      return instant->done_;
    }
    return stepOther(action, dt);
  }

  // ActionInterval::intervalAdvance() when the frame ends before the interval;
  // `update` is how the interval's update() is made.
  static bool planInterval(ActionInterval* interval, Action::PlainUpdate update, double dt, DeferredUpdates& later) {
    const double elapsed = interval->elapsed_ + dt;
    const double duration = interval->duration_;
    if (!(duration > 0) || elapsed + Action::kTimeTolerance >= duration) return false;
    interval->elapsed_ = elapsed;
    // The clock only ever adds valid frames to 0, so here 0 <= elapsed <
    // duration and the progress needs none of intervalAdvance()'s clamping.
    const auto t = static_cast<float>(elapsed / duration);
    // An update that does nothing need not wait for its turn.
    if (update != Action::PlainUpdate::Nothing) later.add(interval, update, t);
    return true;
  }

  // The plain updates the manager makes without a virtual call, each the
  // whole body of its class's update().
  static void updateMove(MoveBy* move, float t) {
    if (move->target_) placeShared(move->target_, mix(move->start_, move->end_, t), move->drift_, move->written_);
  }
  static void updateScale(ScaleTo* scale, float t) {
    if (scale->target_)
      scale->target_->setScale(mix(scale->startX_, scale->endX_, t), mix(scale->startY_, scale->endY_, t));
  }
  static void updateRotate(RotateBy* rotate, float t) {
    Node* const target = rotate->target_;
    if (!target) return;
    rotate->drift_ += target->getRotation() - rotate->written_;
    rotate->written_ = rotate->start_ + rotate->angle_ * t + rotate->drift_;
    target->setRotation(rotate->written_);
  }

  // Whether an action about to run has something due at its very start: it
  // is an instant, or it begins with a part of no length (a delay of 0, a
  // move in 0 s) or holds one that begins so.
  static bool dueAtStart(const Action* action) {
    using Kind = Action::StepKind;
    switch (action->stepKind_) {
      case Kind::Instant:
        return true;
      case Kind::Interval:
        return static_cast<const ActionInterval*>(action)->duration_ <= 0;
      case Kind::Sequence: {
        const auto* sequence = static_cast<const Sequence*>(action);
        return !sequence->parts_.empty() && dueAtStart(sequence->parts_[0].action.get());
      }
      case Kind::Spawn: {
        const auto* spawn = static_cast<const Spawn*>(action);
        for (const auto& part : spawn->actions_) {
          if (dueAtStart(part.get())) return true;
        }
        return false;
      }
      case Kind::Repeat: {
        const auto* repeat = static_cast<const Repeat*>(action);
        return repeat->times_ > 0 && dueAtStart(repeat->inner_.get());
      }
      case Kind::RepeatForever:
        return dueAtStart(static_cast<const RepeatForever*>(action)->inner_.get());
      case Kind::Ease:
        return dueAtStart(static_cast<const ActionEase*>(action)->inner_.get());
      case Kind::Virtual:
        break;
    }
    // Another kind of action: an instant one, or one of no length.
    if (dynamic_cast<const ActionInstant*>(action)) return true;
    const auto* finite = dynamic_cast<const FiniteTimeAction*>(action);
    return finite && finite->getDuration() <= 0;
  }

  // step() for the kinds not stepped inline (action_composite.cpp).
  static bool stepOther(Action* action, double dt);
};

inline void DeferredUpdates::flush() {
  for (size_t i = 0; i < size_; ++i) {
    ActionInterval* const action = actions_[i];
    const float t = progress_[i];
    switch (kinds_[i]) {
      case Kind::Move:
        ActionStepper::updateMove(static_cast<MoveBy*>(action), t);
        break;
      case Kind::Scale:
        ActionStepper::updateScale(static_cast<ScaleTo*>(action), t);
        break;
      case Kind::Rotate:
        ActionStepper::updateRotate(static_cast<RotateBy*>(action), t);
        break;
      default:
        action->update(t);
        break;
    }
  }
  size_ = 0;
}

}  // namespace stage::detail

namespace stage {

template <int PartDepth>
inline bool Sequence::advanceTo(double time) {
  elapsed_ = time;
  const unsigned run = runs_;
  // The parts are fixed when the sequence is made.
  const Part* const parts = parts_.data();
  const size_t count = parts_.size();
  while (current_ < count) {
    const Part& part = parts[current_];
    FiniteTimeAction* action = part.action.get();
    // The part's own clock: it runs from the moment the parts before it have
    // used up their time, whenever the frame that reached it began.
    const double local = elapsed_ - part.start;
    if (!currentStarted_) {
      if (local + kTimeTolerance < 0) return false;
      action->startWithTarget(target_);
      currentStarted_ = true;
      currentTime_ = 0;
    }
    const double delta = std::max(0.0, local - currentTime_);
    currentTime_ = std::max(currentTime_, local);
    const bool done = detail::ActionStepper::step<PartDepth>(action, delta);
    // A part that goes on (the usual frame) or code that stopped or restarted
    // the sequence ends the step here.
    if (!done || runs_ != run) return current_ >= count;
    action->stop();
    currentStarted_ = false;
    setCurrent(current_ + 1);
  }
  return true;
}

template <int InnerDepth>
inline void RepeatForever::advance(double dt) {
  elapsed_ += dt;
  cycleTime_ += dt;
  const double cycle = inner_->getDuration();
  const unsigned run = runs_;
  for (unsigned ended = 0;;) {
    const double delta = std::max(0.0, cycleTime_ - innerTime_);
    innerTime_ = std::max(innerTime_, cycleTime_);
    const bool done = detail::ActionStepper::step<InnerDepth>(inner_.get(), delta);
    if (!done || runs_ != run) return;
    inner_->stop();
    // The next cycle begins where this one should have ended, which keeps the
    // cycles on a fixed grid however the frames fall.
    cycleTime_ -= cycle;
    innerTime_ = 0;
    inner_->startWithTarget(target_);
    if (++ended >= Repeat::kMaxCyclesPerStep) return;
  }
}

}  // namespace stage
