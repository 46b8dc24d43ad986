#pragma once

#include "engine/core/Component.h"

namespace gf {

class LookAtConstraint;

// Makes the object's look-at constraint aim at the main camera, so a sign
// or bubble keeps facing the player's view.
class ControlLookatConstraint : public Component {
  GF_COMPONENT(ControlLookatConstraint)

 public:
  LookAtConstraint* lookAt = nullptr;  // taken at start-up from this object

 protected:
  void Start() override;
};

}  // namespace gf
