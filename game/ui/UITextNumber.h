#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace gf {

class Text;

// Counts a whole number shown in a text up or down to a new value. Values are
// doubles so balances beyond the int range pass through unharmed.
class TextExtend {
 public:
  // Replaces any count running on the same text (without completing it).
  // timeAnimation -1 means endValue × 0.01 s, kept within 0.25 … 1.5 s. The
  // text shows `format` with "{0}" replaced by the value: startValue as soon
  // as the count begins (at once, or when the delay is over), each new whole
  // number once while counting, then endValue at the end. A count whose start
  // equals its end shows nothing until it completes. Values that are not
  // finite are refused (nothing changes).
  static void CountText(Text* text, double startValue, double endValue, float timeAnimation,
                        float delayTime, const std::string& format,
                        const std::function<void(double)>& onChange = {},
                        const std::function<void()>& onComplete = {});
  // `value` rounded down to a whole number, written without exponent or
  // separators ("3000000001").
  static std::string Format(const std::string& format, double value);
  // The texts counts are kept for: those running, and those that ended
  // since a count last began on a text not seen before.
  static size_t CountsHeld();
};

// The HUD's money counter.
class UITextNumber : public Component {
  GF_COMPONENT(UITextNumber)

 public:
  Text* uiText = nullptr;
  std::string soundCount = "sfx_score_loop";
  std::string soundCompleted = "sfx_score_stop";

  void CountTo(double startValue, double endValue, float timeAnimation, float delayTime,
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
