#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace gf {

// The easing curves of the tween service: the standard Penner set. Each maps
// progress 0..1 to eased progress; every curve gives exactly 0 at 0 and
// exactly 1 at 1. Back and Elastic overshoot in between (values outside 0..1).
enum class Ease : uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

// What a tween uses when none is set.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The curves other than the three cheap ones below; use EvaluateEase.
float EvaluateEaseCurve(Ease ease, float t);

// Eased progress for `t`; t is clamped to 0..1 first. Inline because every
// playing tween calls it every frame, mostly with the default curve.
inline float EvaluateEase(Ease ease, float t) {
  // The ends are exact for every curve, so a finished tween lands on its end
  // value whatever rounding a formula would give.
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::OutQuad:
      return t * (2.0f - t);
    case Ease::InQuad:
      return t * t;
    default:
      return EvaluateEaseCurve(ease, t);
  }
}

// The member's name ("OutBounce"), as scene data writes it.
std::string_view EaseName(Ease ease);
// The curve named `name` (exact, case-sensitive), or nothing for an unknown name.
std::optional<Ease> ParseEase(std::string_view name);

}  // namespace gf
