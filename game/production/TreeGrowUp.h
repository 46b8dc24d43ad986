#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace gf {

// Pops its object in: every time it is enabled it grows from nothing back to
// its own scale over 1 s with a bounce.
class TreeGrowUp : public Component {
  GF_COMPONENT(TreeGrowUp)

 public:
  Vec3 originScale{1, 1, 1};  // the local scale at creation

 protected:
  void Awake() override;
  void OnEnable() override;
};

}  // namespace gf
