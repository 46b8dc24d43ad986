#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace gf {

class Text;

// Counts an integer shown in a text up or down to a new value.
class TextExtend {
 public:
  // Replaces any count running on the same text (without completing it).
  // timeAnimation -1 means endValue × 0.01 s, kept within 0.25 … 1.5 s. The
  // text shows `format` with "{0}" replaced by the value: each new integer
  // once while counting, then endValue at the end.
  static void CountText(Text* text, int startValue, int endValue, float timeAnimation,
                        float delayTime, const std::string& format,
                        const std::function<void(int)>& onChange = {},
                        const std::function<void()>& onComplete = {});
  static std::string Format(const std::string& format, int value);
};

// The HUD's money counter.
class UITextNumber : public Component {
  GF_COMPONENT(UITextNumber)

 public:
  Text* uiText = nullptr;
  std::string soundCount = "sfx_score_loop";
  std::string soundCompleted = "sfx_score_stop";

  void CountTo(int startValue, int endValue, float timeAnimation, float delayTime,
               const std::string& fomat, const std::function<void()>& complete = {});
  // Shows a text at once; a running count goes on and ends on its own value.
  void SetText(const std::string& value);

  void Reflect(Reflector& r) override;

 protected:
  void Awake() override;

 private:
  Text* TextElement();
};

}  // namespace gf
