#include "game/ui/UITextNumber.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

namespace gf {
namespace {

// One count per text element, identified by the element.
std::map<const Text*, TweenHandle>& RunningCounts() {
  static std::map<const Text*, TweenHandle> counts;
  return counts;
}

}  // namespace

std::string TextExtend::Format(const std::string& format, double value) {
  char digits[64];
  // %.0f keeps every digit of a whole double (no exponent), so 3e9 reads as
  // 3000000000; -0 would print a sign nobody wants to see.
  const double whole = std::floor(value);
  std::snprintf(digits, sizeof digits, "%.0f", whole == 0 ? 0.0 : whole);
  const std::string number = digits;
  std::string out = format;
  for (size_t at = out.find("{0}"); at != std::string::npos;
       at = out.find("{0}", at + number.size()))
    out.replace(at, 3, number);
  return out;
}

void TextExtend::CountText(Text* text, double startValue, double endValue, float timeAnimation,
                           float delayTime, const std::string& format,
                           const std::function<void(double)>& onChange,
                           const std::function<void()>& onComplete) {
  if (!text) return;
  if (!std::isfinite(startValue) || !std::isfinite(endValue)) {
    Log::Warning("TextExtend.CountText: a count needs finite values");
    return;
  }
  auto& counts = RunningCounts();
  if (auto it = counts.find(text); it != counts.end()) {
    it->second.Kill(false);
    counts.erase(it);
  }
  if (timeAnimation == -1.0f)
    timeAnimation = static_cast<float>(std::clamp(endValue * 0.01, 0.25, 1.5));
  // The last whole number shown; it starts as the end value, so a count whose
  // start equals its end writes nothing until it completes.
  auto shown = std::make_shared<double>(std::floor(endValue));
  auto show = [text, format, shown, onChange](double value) {
    const double v = std::floor(value);
    if (v == *shown) return;
    *shown = v;
    text->SetText(Format(format, v));
    if (onChange) onChange(v);
  };
  // The tween runs from 0 to 1 and the value is blended in doubles: a float
  // cannot hold every whole number of a large balance.
  TweenHandle handle = tween::Value(
      &text->gameObject(), 0.0f, 1.0f, timeAnimation, [show, startValue, endValue](float t) {
        show(t >= 1.0f ? endValue : startValue + (endValue - startValue) * t);
      });
  // The tween's first update comes a frame after it starts and has already
  // moved on: the start value is written when the count begins.
  if (delayTime > 0)
    handle.OnStart([show, startValue] { show(startValue); });
  else
    show(startValue);
  handle.SetDelay(delayTime).OnComplete([text, format, endValue, onComplete] {
    RunningCounts().erase(text);
    text->SetText(Format(format, endValue));
    if (onComplete) onComplete();
  });
  counts[text] = handle;
}

void UITextNumber::Awake() {
  TextElement();
}

Text* UITextNumber::TextElement() {
  if (!uiText) uiText = GetComponent<Text>();
  return uiText;
}

void UITextNumber::CountTo(double startValue, double endValue, float timeAnimation, float delayTime,
                           const std::string& fomat, const std::function<void()>& complete) {
  (void)complete;  // the count runs with empty hooks
  TextExtend::CountText(TextElement(), startValue, endValue, timeAnimation, delayTime, fomat);
}

void UITextNumber::SetText(const std::string& value) {
  if (Text* t = TextElement()) t->SetText(value);
}

void UITextNumber::Reflect(Reflector& r) {
  GF_FIELD(r, uiText);
  GF_FIELD(r, soundCount);
  GF_FIELD(r, soundCompleted);
}

GF_REGISTER_COMPONENT(UITextNumber);

}  // namespace gf
