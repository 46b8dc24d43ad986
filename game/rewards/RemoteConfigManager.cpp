/*
 * Publishes the scene's configuration component through a static pointer and walks a fetch
 * sequence that carries no data: InitData records the default key and value, FetchDataAsync yields
 * a null task, and FetchComplete takes that as a normal outcome.
 */
#include "game/rewards/RemoteConfigManager.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace gf {

void RemoteConfigManager::Awake() {
  instance = this;
}

void RemoteConfigManager::OnDestroy() {
  // Another component's Awake may have taken the pointer over since; that newer one must stay
  // reachable.
  if (instance == this) instance = nullptr;
}

void RemoteConfigManager::InitData() {
  defaultsKey_ = Key_MiniGame;
  defaultsValue_ = default_Config_Button_MiniGame;
  FetchComplete(FetchDataAsync());
}

const RemoteConfigManager::FetchTask* RemoteConfigManager::FetchDataAsync() {
  Log::Debug("Fetching data...");
  return nullptr;
}

void RemoteConfigManager::FetchComplete(const FetchTask* task) {
  // No task means no fetch ever ran; only an unfinished one is an error.
  if (task && !task->IsCompleted) Log::Error("Retrieval hasn't finished.");
}

void RemoteConfigManager::SetData() {
  Log::Debug("Load remote config success === assign data ");
}

void RemoteConfigManager::Reflect(Reflector& r) {
  GF_FIELD(r, default_Config_Button_MiniGame);
  ReflectField(r, "Config_Button_MiniGame", config_Button_MiniGame);
}

GF_REGISTER_COMPONENT(RemoteConfigManager);

}  // namespace gf
