#pragma once

#include "engine/core/Component.h"

namespace gf {

// Turns a label or bubble toward the main camera's rotation, smoothly, so its
// face stays readable whichever way its owner turns.
class RotateToCamera : public Component {
  GF_COMPONENT(RotateToCamera)

 protected:
  void LateUpdate() override;
};

}  // namespace gf
