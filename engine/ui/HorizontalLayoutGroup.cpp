#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/core/TypeRegistry.h"

namespace gf {

GF_REGISTER_COMPONENT(HorizontalLayoutGroup);

}  // namespace gf
