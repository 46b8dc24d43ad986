#pragma once

#include "engine/core/Component.h"

namespace gf {

class CashierController;
class FieldController;
class SceneObject;
class StallController;

// A bouncing arrow that shows a new player the next useful place — the field,
// its pile, the stall, the cashier — until the first customer has paid. Once
// that happened it never shows again.
class FirstRunHint : public Component {
  GF_COMPONENT(FirstRunHint)

 public:
  static constexpr const char* kDoneKey = "FirstRunHintDone";

  SceneObject* arrow = nullptr;
  FieldController* field = nullptr;
  StallController* stall = nullptr;
  CashierController* cashier = nullptr;

  void Reflect(Reflector& r) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  void Finish();
};

}  // namespace gf
