/*
 * Puts the skin with a given id on the character, once from the save at Start and again on each
 * OnChangeSkin event. Both routes end in Wear, which checks the id, switches the listed objects
 * and copies the model to the body. The listener lives from OnEnable to OnDisable, so events
 * posted in between are the only ones heard.
 */
#include "game/ui/SkinController.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/ModelRenderer.h"
#include "game/core/EventDispatcher.h"
#include "game/core/PlayerPrefSave.h"

namespace gf {

void SkinController::Start() {
  Wear(PlayerPrefSave::SkinCurrent());
}

void SkinController::OnEnable() {
  Observer::RegisterListener(this, EventID::OnChangeSkin,
                             Observer::EventCallback::Of(this, &SkinController::ChangeSkin));
}

void SkinController::OnDisable() {
  if (Observer::EventDispatcher::HasInstance())
    Observer::EventDispatcher::Instance()->RemoveListener(
        EventID::OnChangeSkin, Observer::EventCallback::Of(this, &SkinController::ChangeSkin));
}

void SkinController::ChangeSkin(const std::any& payload) {
  // The pointer form of any_cast gives null on a mismatch instead of throwing. The type must be
  // exactly int: a payload holding a long or a size_t is refused.
  const int* id = std::any_cast<int>(&payload);
  if (!id) {
    Log::Warning("SkinController.ChangeSkin: the payload is not a skin id");
    return;
  }
  Wear(*id);
}

void SkinController::Wear(int id) {
  // With no models there is no skin 0 to fall back on, so nothing changes and current_ keeps its
  // value.
  if (listSkin.empty()) return;
  if (id < 0 || static_cast<size_t>(id) >= listSkin.size()) {
    Log::Warning("SkinController on '" + gameObject().Path() + "': skin " + std::to_string(id) +
                 " is not one of the " + std::to_string(listSkin.size()) +
                 " models; wearing skin 0");
    // With 3 models, id 3 or -1 becomes 0, and current_ records that 0. The saved SkinCurrent is
    // not touched.
    id = 0;
  }
  // All looks go off before the chosen one goes on, so an object listed under two ids still ends
  // up active.
  for (SceneObject* look : listSkin)
    if (look) look->SetActive(false);
  SceneObject* look = listSkin[static_cast<size_t>(id)];
  if (look) {
    look->SetActive(true);
    if (body)
      if (const ModelRenderer* model = look->GetComponent<ModelRenderer>())
        body->SetModel(model->model);
  }
  // Reached for an empty slot too: every look is then hidden, the body keeps its former model, and
  // current_ still takes the id.
  current_ = id;
}

void SkinController::Reflect(Reflector& r) {
  GF_FIELD(r, listSkin);
  GF_FIELD(r, body);
}

void SkinController::Validate(std::vector<FieldProblem>& problems) const {
  for (size_t i = 0; i < listSkin.size(); ++i) {
    const ModelRenderer* model = listSkin[i] ? listSkin[i]->GetComponent<ModelRenderer>() : nullptr;
    // A missing renderer matters only when there is a body to copy the model to; empty slots are
    // not reported.
    if (body && listSkin[i] && !model)
      problems.push_back(
          {"listSkin[" + std::to_string(i) + "]", "has no ModelRenderer naming its model"});
  }
}

GF_REGISTER_COMPONENT(SkinController);

}  // namespace gf
