/*
 * Hands the layout overrides to the reflector and registers the component; LayoutGroup::SizesOf
 * reads the sizes and skips negative ones.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/core/Reflector.h"
#include "engine/core/TypeRegistry.h"

namespace gf {

void LayoutElement::Reflect(Reflector& r) {
  GF_FIELD(r, ignoreLayout);
  GF_FIELD(r, minWidth);
  GF_FIELD(r, minHeight);
  GF_FIELD(r, preferredWidth);
  GF_FIELD(r, preferredHeight);
  GF_FIELD(r, flexibleWidth);
  GF_FIELD(r, flexibleHeight);
}

GF_REGISTER_COMPONENT(LayoutElement);

}  // namespace gf
