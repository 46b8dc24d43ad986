#pragma once

#include <string>

#include "engine/core/Component.h"

namespace gf {

class SceneObject;
class Text;
class Transform;

// Lives from the start-up scene to the end of the run: the full-screen loading
// overlay shown across scene changes, and the entry point for short notices.
class NotiManager : public Component {
  GF_COMPONENT(NotiManager)

 public:
  static inline NotiManager* instance = nullptr;

  SceneObject* objLoading = nullptr;
  Text* txtDes = nullptr;
  Transform* posFrom = nullptr;
  Transform* posTo = nullptr;
  bool isShowNoti = true;

  // Notices are not shown to the player; the call returns at once.
  void ShowNoti(const std::string& text);
  void OnOffLoading(bool isOn);

  // How many notices were asked for, and the last text (diagnostics, tests).
  int notiCount() const { return notiCount_; }
  const std::string& lastNoti() const { return lastNoti_; }

  void Reflect(Reflector& r) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  int notiCount_ = 0;
  std::string lastNoti_;
};

}  // namespace gf
