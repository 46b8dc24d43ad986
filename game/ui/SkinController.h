#pragma once

#include <any>
#include <vector>

#include "engine/core/Component.h"

namespace gf {

class ModelRenderer;
class SceneObject;

// Dresses the character in the worn skin. Each entry of listSkin is the look
// of one skin id; exactly one is active. The character's pose lives in the
// Animator on its own object, and a renderer is drawn in the pose of the
// Animator beside it, so the look is worn by `body` (the character's own
// renderer): each listed object carries a renderer, left disabled, that only
// names the model, and ChangeSkin copies that model onto `body`. Walking and
// carrying keep animating whatever the skin.
class SkinController : public Component {
  GF_COMPONENT(SkinController)

 public:
  std::vector<SceneObject*> listSkin;
  ModelRenderer* body = nullptr;

  // Handler of OnChangeSkin; the payload is the skin id (int). An id outside
  // listSkin wears skin 0, with one log line.
  void ChangeSkin(const std::any& payload);
  int current() const { return current_; }

  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Wear(int id);
  int current_ = -1;
};

}  // namespace gf
