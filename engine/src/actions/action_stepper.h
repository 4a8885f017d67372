// ActionStepper: steps an action and tells whether it is done, as
// `action->step(dt); action->isDone()` would, without virtual calls for the
// engine's own action types (Action::StepKind says which it is).
//
// The action manager steps every running action once a frame and a composite
// steps its current parts, so a node running a repeat-forever of a sequence
// costs three steps and three done checks a frame; this keeps them direct calls
// the compiler can inline, with the leaf's update() the only virtual call left.
// The arithmetic is the actions' own (the same functions are called), so
// stepping this way and through the virtual functions gives the same results
// to the last bit.
#pragma once

#include "stage/action.h"
#include "stage/action_ease.h"
#include "stage/action_interval.h"

namespace stage::detail {

struct ActionStepper {
  static bool step(Action* action, double dt) {
    using Kind = Action::StepKind;
    switch (action->stepKind_) {
      case Kind::Interval: {
        auto* interval = static_cast<ActionInterval*>(action);
        interval->intervalStep(dt);
        return interval->intervalDone();
      }
      case Kind::Instant: {
        auto* instant = static_cast<ActionInstant*>(action);
        instant->instantStep();
        return instant->done_;
      }
      case Kind::Sequence: {
        auto* sequence = static_cast<Sequence*>(action);
        sequence->Sequence::step(dt);
        return sequence->Sequence::isDone();
      }
      case Kind::Spawn: {
        auto* spawn = static_cast<Spawn*>(action);
        spawn->Spawn::step(dt);
        return spawn->Spawn::isDone();
      }
      case Kind::Repeat: {
        auto* repeat = static_cast<Repeat*>(action);
        repeat->Repeat::step(dt);
        return repeat->Repeat::isDone();
      }
      case Kind::RepeatForever:
        static_cast<RepeatForever*>(action)->RepeatForever::step(dt);
        return false;
      case Kind::Ease: {
        auto* ease = static_cast<ActionEase*>(action);
        ease->ActionEase::step(dt);
        return ease->ActionEase::isDone();
      }
      case Kind::Virtual:
        break;
    }
    action->step(dt);
    return action->isDone();
  }
};

}  // namespace stage::detail
