// Eased actions: run an interval action along an easing curve (easing.h).
//
// An eased action lasts as long as the action it wraps and hands it eased
// progress instead of plain progress, so it starts and ends where the plain
// action does (every curve is exactly 0 at 0 and 1 at 1); in between, back and
// elastic curves overshoot, and the wrapped action follows the overshoot (a
// move past its end point and back; opacities and colours stop at 0 and 255).
// A sequence, spawn or repeat under an easing only moves forwards through its
// parts. Easing an endless action (a repeat-forever) has no effect.
//
// Reversing an eased action reverses the wrapped action and mirrors the curve
// (ease-in becomes ease-out with the same rate), which plays it backwards in time.
//
//   EaseBackOut::create(MoveTo::create(0.5f, {512, 600}))
//   EaseIn::create(RotateBy::create(0.5f, 360), 0.5f)
//   EaseElasticInOut::create(MoveTo::create(0.5f, {512, 149}), 0.3f)
#pragma once

#include "stage/action.h"
#include "stage/easing.h"

namespace stage {

// The part shared by every eased action; the concrete types are the aliases below.
class ActionEase : public ActionInterval {
 public:
  ActionInterval* getInnerAction() const { return inner_.get(); }
  EaseCurve getCurve() const { return curve_; }
  // The rate or the period; 0 for curves without one.
  float getParameter() const { return param_; }

  void startWithTarget(Node* target) override;
  void stop() override;
  bool isDone() const override;
  void step(double dt) override;
  void update(float t) override;

 protected:
  ActionEase(EaseCurve curve, RefPtr<ActionInterval> inner, float param);
  // Logs the misuse of an ease factory called without an action.
  static void logMissingAction(EaseCurve curve);

  friend struct detail::ActionStepper;

  EaseCurve curve_;
  RefPtr<ActionInterval> inner_;
  float param_;
  bool endless_;  // the wrapped action never ends: steps pass straight through
};

template <EaseCurve C>
class Ease final : public ActionEase {
 public:
  // Eases `action`; returns an empty pointer when there is no action.
  static RefPtr<Ease> create(const RefPtr<ActionInterval>& action)
    requires(!curveTakesRate(C) && !curveTakesPeriod(C))
  {
    return make(action, 0);
  }
  // Eases `action` with t^rate (rate 1 is linear, 2 quadratic, below 1 starts fast).
  static RefPtr<Ease> create(const RefPtr<ActionInterval>& action, float rate)
    requires(curveTakesRate(C))
  {
    return make(action, rate);
  }
  // Eases `action` with a spring of `period` (a share of the duration).
  static RefPtr<Ease> create(const RefPtr<ActionInterval>& action, float period = 0.3f)
    requires(curveTakesPeriod(C))
  {
    return make(action, period);
  }

  RefPtr<Action> clone() const override {
    RefPtr<Action> inner = inner_->clone();
    return make(RefPtr<ActionInterval>(dynamic_cast<ActionInterval*>(inner.get())), param_);
  }
  // The wrapped action reversed, under the mirrored curve; none when it has no reverse.
  RefPtr<Action> reverse() const override {
    RefPtr<Action> inner = inner_->reverse();
    auto* interval = dynamic_cast<ActionInterval*>(inner.get());
    if (!interval) return nullptr;
    return Ease<mirrorCurve(C)>::make(RefPtr<ActionInterval>(interval), param_);
  }

 private:
  template <EaseCurve>
  friend class Ease;

  Ease(RefPtr<ActionInterval> inner, float param) : ActionEase(C, std::move(inner), param) {
    stepKind_ = StepKind::Ease;
  }
  static RefPtr<Ease> make(RefPtr<ActionInterval> inner, float param) {
    if (!inner) {
      logMissingAction(C);
      return nullptr;
    }
    return RefPtr<Ease>(new Ease(std::move(inner), param));
  }
};

using EaseIn = Ease<EaseCurve::RateIn>;
using EaseOut = Ease<EaseCurve::RateOut>;
using EaseInOut = Ease<EaseCurve::RateInOut>;
using EaseBackIn = Ease<EaseCurve::BackIn>;
using EaseBackOut = Ease<EaseCurve::BackOut>;
using EaseBackInOut = Ease<EaseCurve::BackInOut>;
using EaseElasticIn = Ease<EaseCurve::ElasticIn>;
using EaseElasticOut = Ease<EaseCurve::ElasticOut>;
using EaseElasticInOut = Ease<EaseCurve::ElasticInOut>;
using EaseBounceIn = Ease<EaseCurve::BounceIn>;
using EaseBounceOut = Ease<EaseCurve::BounceOut>;
using EaseBounceInOut = Ease<EaseCurve::BounceInOut>;
using EaseSineIn = Ease<EaseCurve::SineIn>;
using EaseSineOut = Ease<EaseCurve::SineOut>;
using EaseSineInOut = Ease<EaseCurve::SineInOut>;
using EaseExponentialIn = Ease<EaseCurve::ExponentialIn>;
using EaseExponentialOut = Ease<EaseCurve::ExponentialOut>;
using EaseExponentialInOut = Ease<EaseCurve::ExponentialInOut>;

}  // namespace stage
