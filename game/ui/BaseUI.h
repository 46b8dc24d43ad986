#pragma once

#include <vector>

#include "engine/core/BoundEvent.h"
#include "engine/core/Component.h"

namespace gf {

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

  void ShowPopup();
  void HidePopup();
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
