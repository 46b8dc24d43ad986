#include "game/ui/NotiManager.h"

#include "engine/core/Reflector.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"

namespace gf {

void NotiManager::Awake() {
  // One copy belongs in the start-up scene; it does not look for another.
  instance = this;
  world().KeepAcrossLoads(&gameObject());
}

void NotiManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void NotiManager::ShowNoti(const std::string& text) {
  ++notiCount_;
  lastNoti_ = text;
}

void NotiManager::OnOffLoading(bool isOn) {
  if (objLoading) objLoading->SetActive(isOn);
}

void NotiManager::Reflect(Reflector& r) {
  GF_FIELD(r, objLoading);
  GF_FIELD(r, txtDes);
  GF_FIELD(r, posFrom);
  GF_FIELD(r, posTo);
  GF_FIELD(r, isShowNoti);
}

GF_REGISTER_COMPONENT(NotiManager);

}  // namespace gf
