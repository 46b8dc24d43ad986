#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflector.h"

namespace gf {

// The mini-game button schedule, in whole seconds.
struct Config_Button_MiniGame {
  int TimeShow = 0;
  int TimeWaitFromMiniGame = 0;
  int TimeWaitFromAutoHide = 0;
  int TimeWaitFromOutGame = 0;

  void Reflect(Reflector& r) {
    GF_FIELD(r, TimeShow);
    GF_FIELD(r, TimeWaitFromMiniGame);
    GF_FIELD(r, TimeWaitFromAutoHide);
    GF_FIELD(r, TimeWaitFromOutGame);
  }
};

// The remote-configuration facade: it hands out the values set on it in the
// scene; no fetch takes place.
class RemoteConfigManager : public Component {
  GF_COMPONENT(RemoteConfigManager)

 public:
  // A stand-in for the asynchronous fetch of a real service.
  struct FetchTask {
    bool IsCompleted = true;
  };

  static inline RemoteConfigManager* instance = nullptr;
  static inline const std::string Key_MiniGame = "Config_Button_MiniGame";

  std::string default_Config_Button_MiniGame;
  Config_Button_MiniGame config_Button_MiniGame;  // "Config_Button_MiniGame" in data

  // Builds the defaults table and starts a fetch (nothing in the game calls it).
  void InitData();
  // Logs "Fetching data..." and returns no task.
  const FetchTask* FetchDataAsync();
  void FetchComplete(const FetchTask* task);
  void SetData();

  void Reflect(Reflector& r) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::string defaultsKey_, defaultsValue_;
};

}  // namespace gf
