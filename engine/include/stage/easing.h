// Easing curves: maps of progress 0..1 onto eased progress.
//
// Every curve returns exactly 0 at 0 and exactly 1 at 1, so an eased action
// starts and ends where the plain one does. In between, back and elastic curves
// leave 0..1 (they overshoot) and bounce curves are not monotonic. Each in-curve
// mirrors its out-curve (in(t) = 1 - out(1 - t)) and each in-out curve is
// point-symmetric about (0.5, 0.5); reversing an eased action relies on that.
// The formulas are the usual ones of Robert Penner's easing equations.
//
// These are plain functions: they keep no state and never allocate. The
// actions that apply them to other actions are in action_ease.h.
#pragma once

namespace stage {

enum class EaseCurve {
  RateIn,  // t^rate
  RateOut,
  RateInOut,
  BackIn,  // pulls back a little before moving on
  BackOut,
  BackInOut,
  ElasticIn,  // springs, with a period in units of the action's duration
  ElasticOut,
  ElasticInOut,
  BounceIn,  // like a ball dropped on the floor
  BounceOut,
  BounceInOut,
  SineIn,
  SineOut,
  SineInOut,
  ExponentialIn,
  ExponentialOut,
  ExponentialInOut,
};

// The curve that plays `curve` backwards in time (in <-> out; in-out stays).
constexpr EaseCurve mirrorCurve(EaseCurve curve) {
  switch (curve) {
    case EaseCurve::RateIn: return EaseCurve::RateOut;
    case EaseCurve::RateOut: return EaseCurve::RateIn;
    case EaseCurve::BackIn: return EaseCurve::BackOut;
    case EaseCurve::BackOut: return EaseCurve::BackIn;
    case EaseCurve::ElasticIn: return EaseCurve::ElasticOut;
    case EaseCurve::ElasticOut: return EaseCurve::ElasticIn;
    case EaseCurve::BounceIn: return EaseCurve::BounceOut;
    case EaseCurve::BounceOut: return EaseCurve::BounceIn;
    case EaseCurve::SineIn: return EaseCurve::SineOut;
    case EaseCurve::SineOut: return EaseCurve::SineIn;
    case EaseCurve::ExponentialIn: return EaseCurve::ExponentialOut;
    case EaseCurve::ExponentialOut: return EaseCurve::ExponentialIn;
    default: return curve;  // the in-out curves are their own mirror
  }
}
// True for the rate curves, whose parameter is the exponent.
constexpr bool curveTakesRate(EaseCurve curve) {
  return curve == EaseCurve::RateIn || curve == EaseCurve::RateOut || curve == EaseCurve::RateInOut;
}
// True for the elastic curves, whose parameter is the period.
constexpr bool curveTakesPeriod(EaseCurve curve) {
  return curve == EaseCurve::ElasticIn || curve == EaseCurve::ElasticOut || curve == EaseCurve::ElasticInOut;
}

// Eased progress of `curve` at progress t (0..1). `param` is the rate of the
// rate curves (a rate <= 0 means 1, linear) and the period of the elastic ones
// (a period <= 0 or not finite means 0.3); the other curves ignore it.
float ease(EaseCurve curve, float t, float param = 0);

}  // namespace stage
