#include "stage/easing.h"

#include <cmath>

namespace stage {
namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kHalfPi = 1.57079632679489661923f;
constexpr float kPiF = 3.14159265358979323846f;
// The usual overshoot of the back curves: about 10 % beyond the end.
constexpr float kBackOvershoot = 1.70158f;
// The in-out back curve overshoots each half by the same 10 %.
constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;
constexpr float kDefaultPeriod = 0.3f;

float rateIn(float t, float rate) { return std::pow(t, rate); }

float backIn(float t) { return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot); }

// A ball falling from height 1: a drop, then bounces of 3/4, 15/16 and 63/64.
// The parabolas share the curvature 7.5625 = 2.75^2, so each piece is one arc.
float bounceOut(float t) {
  constexpr float k = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1 / d) return k * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return k * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return k * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return k * t * t + 0.984375f;
}

// A sine wave of the given period under an envelope that grows as 2^(10(t-1)):
// 1/1024 at the start, 1 at the end. The phase shift of a quarter period makes
// the wave reach -1 right at t = 1, so the curve ends at exactly 1 after negation.
float elasticIn(float t, float period) {
  const float shift = period / 4;
  const float u = t - 1;
  return -std::exp2(10 * u) * std::sin((u - shift) * kTwoPi / period);
}

float evaluate(EaseCurve curve, float t, float param) {
  switch (curve) {
    case EaseCurve::RateIn:
      return rateIn(t, param);
    case EaseCurve::RateOut:
      return 1 - rateIn(1 - t, param);
    case EaseCurve::RateInOut:
      return t < 0.5f ? rateIn(2 * t, param) / 2 : 1 - rateIn(2 * (1 - t), param) / 2;

    case EaseCurve::BackIn:
      return backIn(t);
    case EaseCurve::BackOut:
      return 1 - backIn(1 - t);
    case EaseCurve::BackInOut: {
      const float s = kBackInOutOvershoot;
      if (t < 0.5f) {
        const float u = 2 * t;
        return u * u * ((s + 1) * u - s) / 2;
      }
      const float u = 2 * (1 - t);
      return 1 - u * u * ((s + 1) * u - s) / 2;
    }

    case EaseCurve::ElasticIn:
      return elasticIn(t, param);
    case EaseCurve::ElasticOut:
      return 1 - elasticIn(1 - t, param);
    case EaseCurve::ElasticInOut:
      return t < 0.5f ? elasticIn(2 * t, param) / 2 : 1 - elasticIn(2 * (1 - t), param) / 2;

    case EaseCurve::BounceIn:
      return 1 - bounceOut(1 - t);
    case EaseCurve::BounceOut:
      return bounceOut(t);
    case EaseCurve::BounceInOut:
      return t < 0.5f ? (1 - bounceOut(1 - 2 * t)) / 2 : (1 + bounceOut(2 * t - 1)) / 2;

    case EaseCurve::SineIn:
      return 1 - std::cos(t * kHalfPi);
    case EaseCurve::SineOut:
      return std::sin(t * kHalfPi);
    case EaseCurve::SineInOut:
      return (1 - std::cos(t * kPiF)) / 2;

    case EaseCurve::ExponentialIn:
      return std::exp2(10 * (t - 1));
    case EaseCurve::ExponentialOut:
      return 1 - std::exp2(-10 * t);
    case EaseCurve::ExponentialInOut:
      return t < 0.5f ? std::exp2(20 * t - 10) / 2 : 1 - std::exp2(10 - 20 * t) / 2;
  }
  return t;
}

}  // namespace

float ease(EaseCurve curve, float t, float param) {
  // The end points are fixed exactly: several curves only approach them
  // (2^-10 is not 0), and an eased action must start and stop where it says.
  if (t == 0) return 0;
  if (t == 1) return 1;
  if (std::isnan(t)) return 0;
  if (curveTakesRate(curve) && !(param > 0)) param = 1;
  if (curveTakesPeriod(curve) && !(param > 0 && std::isfinite(param))) param = kDefaultPeriod;
  return evaluate(curve, t, param);
}

}  // namespace stage
