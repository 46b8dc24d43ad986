#pragma once

#include <any>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace gf {

class ExcelLanguage;
class Text;

// Looks texts up in the language table. Lives from the start-up scene to the
// end of the run; English is selected at every start.
class LanguageManager : public Component {
  GF_COMPONENT(LanguageManager)

 public:
  static inline LanguageManager* instance = nullptr;

  const ExcelLanguage* Language = nullptr;
  std::vector<std::string> listFontTmp;  // font names, 0 English, 1 Vietnamese

  // Row `id` (by position) in the saved language; empty for a row the table
  // does not have.
  std::string GetValueLanguage(int id) const;
  std::string GetFont() const;

  void Reflect(Reflector& r) override;

 protected:
  void Awake() override;
  void OnDestroy() override;
};

// A fixed text that would follow the language. Nothing changes the language
// during a run, so it keeps the wording the scene gives it.
class ItemChangeLanguage : public Component {
  GF_COMPONENT(ItemChangeLanguage)

 public:
  Text* textMeshPro = nullptr;
  int id = 0;

  void OnChangeLaguage(const std::any& payload);
  void Reflect(Reflector& r) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace gf
