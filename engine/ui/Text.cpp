#include "engine/ui/Text.h"

#include "engine/core/TypeRegistry.h"

namespace gf {

void Text::Reflect(Reflector& r) {
  GF_FIELD(r, text);
  GF_FIELD(r, fontSize);
  GF_FIELD(r, color);
  GF_FIELD(r, alignment);
  GF_FIELD(r, outline);
}

GF_REGISTER_COMPONENT(Text);

}  // namespace gf
