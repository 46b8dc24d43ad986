#pragma once

namespace gf {

// Lays out the retained UI and routes the pointer to its buttons and sliders.
// (Being built.)
class UiSystem {
 public:
  UiSystem();
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  static UiSystem* Current() { return current_; }
  static void SetCurrent(UiSystem* ui) { current_ = ui; }

  // After input: presses and releases reach buttons and sliders.
  void RoutePointer();
  // After LateUpdate: rectangles are placed for drawing and hit tests.
  void Layout();

 private:
  static inline UiSystem* current_ = nullptr;
};

}  // namespace gf
