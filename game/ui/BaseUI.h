#pragma once

#include <vector>

#include "engine/core/BoundEvent.h"
#include "engine/core/Component.h"

namespace gf {

class Button;
class CanvasGroup;

// The show/hide behaviour of every popup: a 0.5 s fade of its canvas group,
// the open/close sounds, its scene-bound events, and the joystick switched off
// while it is up.
class BaseUI : public Component {
  GF_COMPONENT(BaseUI)

 public:
  CanvasGroup* canvasGroup = nullptr;
  bool isShow = false;  // whether the popup starts shown
  BoundEvent eventShow;
  BoundEvent eventHide;
  // The popup's own close control, for the back key. Closing through it keeps
  // the popup's rules (a truck reward waiting, a wheel turning).
  Button* closeButton = nullptr;

  void ShowPopup();
  void HidePopup();
  // The back key: clicks the close control when it can be clicked (a hidden or
  // greyed one means the popup cannot be closed now); a popup without one hides.
  void Close();
  bool shown() const { return shown_; }
  // The popup shown last and still up, for the back key; null when none.
  static BaseUI* TopPopup();

  void Reflect(Reflector& r) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  bool shown_ = false;
  static inline std::vector<BaseUI*> open_;
};

}  // namespace gf
