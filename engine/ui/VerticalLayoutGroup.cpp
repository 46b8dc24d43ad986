/*
 * Registers the column layout group with the engine's type registry.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/core/TypeRegistry.h"

namespace gf {

GF_REGISTER_COMPONENT(VerticalLayoutGroup);

}  // namespace gf
