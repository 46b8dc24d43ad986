#pragma once

#include "engine/core/Component.h"
#include "game/world/GameState.h"

namespace gf {

class Image;
class RectTransform;
class Text;
class Transform;

// The start-up scene's loading screen: a fixed three-second animation that
// changes the state to LoadMain, then to Map1, whose change loads the first map.
class LoadingManager : public Component {
  GF_COMPONENT(LoadingManager)

 public:
  static constexpr float kLoadSeconds = 3.0f;

  Image* imgFill = nullptr;
  RectTransform* icon = nullptr;
  Text* txtProgress = nullptr;
  Transform* iconMoveTarget = nullptr;
  Transform* Logo = nullptr;

  void Reflect(Reflector& r) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  void OnStateChanged(GameState current);
};

}  // namespace gf
