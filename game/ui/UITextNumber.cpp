#include "game/ui/UITextNumber.h"

#include <algorithm>
#include <cmath>
#include <map>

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

std::string TextExtend::Format(const std::string& format, int value) {
  std::string out = format;
  const std::string number = std::to_string(value);
  for (size_t at = out.find("{0}"); at != std::string::npos;
       at = out.find("{0}", at + number.size()))
    out.replace(at, 3, number);
  return out;
}

void TextExtend::CountText(Text* text, int startValue, int endValue, float timeAnimation,
                           float delayTime, const std::string& format,
                           const std::function<void(int)>& onChange,
                           const std::function<void()>& onComplete) {
  if (!text) return;
  auto& counts = RunningCounts();
  if (auto it = counts.find(text); it != counts.end()) {
    it->second.Kill(false);
    counts.erase(it);
  }
  if (timeAnimation == -1.0f)
    timeAnimation = std::clamp(static_cast<float>(endValue) * 0.01f, 0.25f, 1.5f);
  auto shown = std::make_shared<int>(endValue);
  TweenHandle handle = tween::Value(&text->gameObject(), static_cast<float>(startValue),
                                    static_cast<float>(endValue), timeAnimation,
                                    [text, format, shown, onChange](float value) {
                                      const int v = static_cast<int>(std::floor(value));
                                      if (v == *shown) return;
                                      *shown = v;
                                      text->SetText(Format(format, v));
                                      if (onChange) onChange(v);
                                    });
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

void UITextNumber::CountTo(int startValue, int endValue, float timeAnimation, float delayTime,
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
