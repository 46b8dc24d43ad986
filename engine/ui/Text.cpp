/*
 * Exposes the text component's fields, its load-time check and SetText to the reflection system.
 */
#include "engine/ui/Text.h"

#include "engine/core/TypeRegistry.h"

namespace gf {

void Text::Reflect(Reflector& r) {
  GF_FIELD(r, text);
  GF_FIELD(r, fontSize);
  ReflectGraphic(r);
  GF_FIELD(r, alignment);
  GF_FIELD(r, outline);
}

void Text::Validate(std::vector<FieldProblem>& problems) const {
  // Written as a negated comparison so that NaN is refused too.
  if (!(fontSize > 0)) problems.push_back({"fontSize", "must be above 0"});
}

GF_REGISTER_COMPONENT(Text);
GF_REGISTER_METHODS(Text, { r.Method("SetText", &Text::SetText); });

}  // namespace gf
