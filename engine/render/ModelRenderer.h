#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/LiveList.h"
#include "engine/render/ModelPart.h"

namespace gf {

class Animator;

// Draws a model at its object's transform: the model of the library named
// `model`, followed by the inline `parts` (a model of its own when `model` is
// empty). A `castShadow` model gets a soft blob shadow on the ground under its
// origin. The colours of parts marked `tint` are multiplied by `tint`.
//
// An unknown model name draws only the inline parts and is logged once.
class ModelRenderer : public Component {
  GF_COMPONENT(ModelRenderer)

 public:
  std::string model;
  std::vector<ModelPart> parts;
  bool castShadow = false;
  float shadowRadius = 0;  // world units; 0: the model's own, else its footprint
  Color tint{1, 1, 1, 1};

  // Changes the model; takes effect at the next frame drawn.
  void SetModel(std::string name) { model = std::move(name); }
  // The Animator on the same object whose pose the model is drawn in; null
  // when there is none.
  const Animator* animator();

  ~ModelRenderer() override { LiveList<ModelRenderer>::Remove(liveSlot_); }
  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;

 protected:
  void OnEnable() override { LiveList<ModelRenderer>::Add(this, liveSlot_); }
  void OnDisable() override { LiveList<ModelRenderer>::Remove(liveSlot_); }

 private:
  friend class LiveList<ModelRenderer>;
  std::ptrdiff_t liveSlot_ = -1;
  // Objects never lose components, so the search is redone only when the
  // count changes.
  const Animator* animator_ = nullptr;
  size_t componentsSeen_ = 0;
};

}  // namespace gf
