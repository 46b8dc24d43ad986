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
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

// What a tween uses when none is set.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress for `t`; t is clamped to 0..1 first.
float EvaluateEase(Ease ease, float t);

// The member's name ("OutBounce"), as scene data writes it.
std::string_view EaseName(Ease ease);
// The curve named `name` (exact, case-sensitive), or nothing for an unknown name.
std::optional<Ease> ParseEase(std::string_view name);

}  // namespace gf
