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

// One count per text element. Entries stay when a count ends, so the money
// counter, restarted at every payment, reuses its entry and its format's
// storage instead of allocating a new count each time.
struct RunningCount {
  Text* text = nullptr;
  double start = 0;
  double end = 0;
  double shown = 0;  // the last whole number written
  std::string format;
  std::function<void(double)> onChange;
  std::function<void()> onComplete;
  TweenHandle handle;
  bool inCallback = false;
};

std::map<const Text*, RunningCount>& RunningCounts() {
  static std::map<const Text*, RunningCount> counts;
  return counts;
}

void Show(RunningCount& c, double value) {
  const double v = std::floor(value);
  if (v == c.shown) return;
  c.shown = v;
  c.text->SetText(TextExtend::Format(c.format, v));
  if (c.onChange) {
    c.inCallback = true;
    c.onChange(v);
    c.inCallback = false;
  }
}

RunningCount& EntryFor(Text* text) {
  auto& counts = RunningCounts();
  if (auto it = counts.find(text); it != counts.end()) return it->second;
  // A new text: entries of texts whose counts have ended go first, so the
  // table holds no more than the counts that run (texts of old scenes too).
  std::erase_if(counts, [](const auto& entry) {
    return !entry.second.handle.IsActive() && !entry.second.inCallback;
  });
  return counts[text];
}

}  // namespace

size_t TextExtend::CountsHeld() {
  return RunningCounts().size();
}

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
  RunningCount& c = EntryFor(text);
  c.handle.Kill(false);
  if (timeAnimation == -1.0f)
    timeAnimation = static_cast<float>(std::clamp(endValue * 0.01, 0.25, 1.5));
  c.text = text;
  c.start = startValue;
  c.end = endValue;
  // It starts as the end value, so a count whose start equals its end writes
  // nothing until it completes.
  c.shown = std::floor(endValue);
  c.format = format;
  c.onChange = onChange;
  c.onComplete = onComplete;
  RunningCount* count = &c;
  // The tween runs from 0 to 1 and the value is blended in doubles: a float
  // cannot hold every whole number of a large balance.
  TweenHandle handle =
      tween::Value(&text->gameObject(), 0.0f, 1.0f, timeAnimation, [count](float t) {
        Show(*count, t >= 1.0f ? count->end : count->start + (count->end - count->start) * t);
      });
  // The tween's first update comes a frame after it starts and has already
  // moved on: the start value is written when the count begins.
  if (delayTime > 0)
    handle.OnStart([count] { Show(*count, count->start); });
  else
    Show(c, startValue);
  handle.SetDelay(delayTime).OnComplete([count] {
    count->text->SetText(Format(count->format, count->end));
    if (!count->onComplete) return;
    // A completion that starts another count on this text may rewrite the entry.
    const std::function<void()> done = count->onComplete;
    count->inCallback = true;
    done();
    count->inCallback = false;
  });
  c.handle = handle;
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
