/*
 * The scale must be recorded in Awake before OnEnable zeroes it, or the tween would have no size
 * to return to.
 */
#include "game/production/TreeGrowUp.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"

namespace gf {

void TreeGrowUp::Awake() {
  originScale = transform().localScale();
}

void TreeGrowUp::OnEnable() {
  transform().SetLocalScale({0, 0, 0});
  tween::Scale(transform(), originScale, 1.0f).SetEase(Ease::OutBounce);
}

GF_REGISTER_COMPONENT(TreeGrowUp);

}  // namespace gf
