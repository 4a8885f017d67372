#include "stage/action.h"

#include <algorithm>

#include "stage/node.h"

namespace stage {

void Action::startWithTarget(Node* target) {
  originalTarget_ = target;
  target_ = target;
}

void Action::stop() { target_ = nullptr; }

void ActionInterval::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
}

void ActionInterval::step(double dt) {
  // A broken frame time (negative, not a number) must not leave the action unfinishable.
  if (!(dt > 0)) dt = 0;
  elapsed_ += dt;
  if (duration_ <= 0) {
    update(1);
    return;
  }
  // Snap to the end within the tolerance so the last update is exactly 1.
  const double progress = elapsed_ + kTimeTolerance >= duration_ ? 1.0 : elapsed_ / duration_;
  update(static_cast<float>(std::clamp(progress, 0.0, 1.0)));
}

void ActionInstant::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  done_ = false;
}

void ActionInstant::step(double dt) {
  done_ = true;
  update(1);
}

}  // namespace stage
