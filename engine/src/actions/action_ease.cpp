/*
 * Runs an interval action along a curve: the wrapper starts and stops the inner action with
 * itself, keeps the clock, and hands the inner update() eased progress instead of stepping it,
 * except when the inner duration is not finite.
 */
#include "stage/action_ease.h"

#include <cmath>

#include "stage/log.h"

namespace stage {

ActionEase::ActionEase(EaseCurve curve, RefPtr<ActionInterval> inner, float param)
    : ActionInterval(inner->getDuration()),
      curve_(curve),
      inner_(std::move(inner)),
      param_(curveTakesRate(curve) || curveTakesPeriod(curve) ? param : 0),
      endless_(!std::isfinite(inner_->getDuration())) {}

void ActionEase::logMissingAction(EaseCurve curve) {
  log("Ease::create (curve %d): no action to ease; pass the interval action it should run",
      static_cast<int>(curve));
}

void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

void ActionEase::stop() {
  inner_->stop();
  ActionInterval::stop();
}

bool ActionEase::isDone() const { return endless_ ? inner_->isDone() : ActionInterval::isDone(); }

void ActionEase::step(double dt) {
  // Progress of an endless action is always 0, so there is nothing to ease.
  if (endless_) {
    elapsed_ += dt > 0 ? dt : 0;
    inner_->step(dt);
    return;
  }
  ActionInterval::step(dt);
}

void ActionEase::update(float t) { inner_->update(ease(curve_, t, param_)); }

}  // namespace stage
