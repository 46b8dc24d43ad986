/*
 * Serves screen texts and font names for the saved language and keeps one manager alive across
 * scene loads. The first manager to wake becomes the shared instance; lookups read the language
 * index from the save on each call, so no choice is cached here. ItemChangeLanguage finds its text
 * component and listens for the language event while enabled.
 */
#include "game/ui/LanguageManager.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/core/EventDispatcher.h"
#include "game/core/PlayerPrefSave.h"
#include "game/ui/ExcelLanguage.h"

namespace gf {

void LanguageManager::Awake() {
  if (!instance) {
    instance = this;
    world().KeepAcrossLoads(&gameObject());
  } else if (instance != this) {
    world().Destroy(&gameObject());
  }
  // Also reached by a duplicate that is being destroyed, so each Awake puts the language back to
  // 0.
  PlayerPrefSave::SetIdLanguage(0);
}

void LanguageManager::OnDestroy() {
  // A destroyed duplicate must not clear the surviving manager's pointer.
  if (instance == this) instance = nullptr;
}

std::string LanguageManager::GetValueLanguage(int id) const {
  if (!Language || id < 0 || static_cast<size_t>(id) >= Language->data.size()) return {};
  const ItemLanguage& row = Language->data[static_cast<size_t>(id)];
  // Every index other than 0 reads vni, whereas GetFont returns an empty name for an index outside
  // its list.
  return PlayerPrefSave::IdLanguage() == 0 ? row.eng : row.vni;
}

std::string LanguageManager::GetFont() const {
  const int index = PlayerPrefSave::IdLanguage();
  if (index < 0 || static_cast<size_t>(index) >= listFontTmp.size()) return {};
  return listFontTmp[static_cast<size_t>(index)];
}

void LanguageManager::Reflect(Reflector& r) {
  GF_FIELD(r, Language);
  GF_FIELD(r, listFontTmp);
}

void ItemChangeLanguage::Awake() {
  if (!textMeshPro) textMeshPro = GetComponent<Text>();
}

void ItemChangeLanguage::OnEnable() {
  Observer::RegisterListener(
      this, EventID::OnChangeLaguage,
      Observer::EventCallback::Of(this, &ItemChangeLanguage::OnChangeLaguage));
}

void ItemChangeLanguage::OnDisable() {
  if (auto* d = Observer::EventDispatcher::Instance())
    d->RemoveListener(EventID::OnChangeLaguage,
                      Observer::EventCallback::Of(this, &ItemChangeLanguage::OnChangeLaguage));
}

void ItemChangeLanguage::OnChangeLaguage(const std::any&) {}

void ItemChangeLanguage::Reflect(Reflector& r) {
  GF_FIELD(r, textMeshPro);
  GF_FIELD(r, id);
}

GF_REGISTER_ASSET(ExcelLanguage);
GF_REGISTER_COMPONENT(LanguageManager);
GF_REGISTER_COMPONENT(ItemChangeLanguage);

}  // namespace gf
