#include "game/ui/EffectManager.h"

#include <algorithm>

#include "engine/core/Prefab.h"
#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/timing/TimerScheduler.h"
#include "engine/tween/Tween.h"
#include "game/core/SCR_Pool.h"
#include "game/ui/ParticleLockAt.h"
#include "game/world/DataProduct.h"
#include "game/world/GameManager.h"

namespace gf {
namespace {

// What to run when a hop lands, by the copy that flies. Kept here rather than
// in the tween's callback, whose small inline room then holds just the
// handle (no allocation per hop), and rather than on the manager, since a
// hop may land after the manager has gone.
struct Landing {
  ObjectHandle copy;
  std::function<void()> complete;
};
std::vector<Landing> landings;

std::function<void()> TakeLanding(ObjectHandle copy) {
  auto it = std::find_if(landings.begin(), landings.end(),
                         [copy](const Landing& l) { return l.copy == copy; });
  if (it == landings.end()) return {};
  std::function<void()> complete = std::move(it->complete);
  *it = std::move(landings.back());
  landings.pop_back();
  return complete;
}

}  // namespace

void EffectManager::Awake() {
  instance = this;
}

void EffectManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void EffectManager::Hop(const Prefab* model, const Vec3& from, const Vec3& to, float height,
                        float seconds, bool linear, std::function<void()> complete) {
  SceneObject* copy = SCR_Pool::GetFreeObject(model);
  if (!copy) return;
  copy->transform().SetParent(&transform(), /*worldPositionStays=*/true);
  copy->transform().SetPosition(from);
  // A hop whose copy went with its scene never lands: forget such handles.
  if (World* world = World::Current()) {
    std::erase_if(flights_, [world](ObjectHandle h) { return !world->Resolve(h); });
    std::erase_if(landings, [world](const Landing& l) {
      return l.copy.world == world->id() && !world->Resolve(l.copy);
    });
  }
  flights_.push_back(copy->handle());
  // A free copy flies nowhere: whatever it was to run on a landing that
  // never came died with its tween.
  TakeLanding(copy->handle());
  if (complete) landings.push_back({copy->handle(), std::move(complete)});
  auto hop = tween::Jump(copy->transform(), to, height, 1, seconds);
  if (linear) hop.SetEase(Ease::Linear);
  // The manager may be gone by the time the hop lands (a scene change).
  hop.OnComplete([handle = copy->handle()] {
    std::function<void()> complete = TakeLanding(handle);
    Land(handle);
    if (complete) complete();
  });
}

// Back to the pool: hidden and off this manager.
void EffectManager::Land(ObjectHandle copy) {
  if (instance) {
    auto it = std::find(instance->flights_.begin(), instance->flights_.end(), copy);
    if (it != instance->flights_.end()) instance->flights_.erase(it);
  }
  World* world = World::Current();
  SceneObject* o = world ? world->Resolve(copy) : nullptr;
  if (!o) return;
  o->SetActive(false);
  o->transform().SetParent(nullptr, /*worldPositionStays=*/true);
}

void EffectManager::SpawnProductMove(int idProduct, const Transform* start, const Transform* end,
                                     float seconds, std::function<void()> complete) {
  if (!start) return;
  SpawnProductMove(idProduct, start->position(), end, seconds, std::move(complete));
}

void EffectManager::SpawnProductMove(int idProduct, const Vec3& start, const Transform* end,
                                     float seconds, std::function<void()> complete) {
  const GameManager* gm = GameManager::instance;
  const ItemProduct* product = gm && gm->DataProduct ? gm->DataProduct->Find(idProduct) : nullptr;
  if (!product || !end) return;
  Hop(product->obj, start, end->position(), 4.0f, seconds, /*linear=*/true, std::move(complete));
}

void EffectManager::SpawnMoney(const Transform* start, const Transform* end, float seconds) {
  if (listFx.size() < 2 || !start || !end) return;
  Hop(listFx[1], start->position(), end->position(), 3.0f, seconds, /*linear=*/false, {});
}

void EffectManager::SpawnFx(int id, const Transform* spawn, float seconds, Transform* parent) {
  if (id < 0 || static_cast<size_t>(id) >= listFx.size() || !spawn) return;
  SceneObject* fx = SCR_Pool::GetFreeObject(listFx[static_cast<size_t>(id)]);
  if (!fx) return;
  fx->transform().SetParent(parent ? parent : &transform(), /*worldPositionStays=*/true);
  fx->transform().SetPosition(spawn->position());
  disposable = timing::After(&gameObject(), seconds, [handle = fx->handle()] {
    World* world = World::Current();
    SceneObject* o = world ? world->Resolve(handle) : nullptr;
    if (!o) return;
    o->SetActive(false);
    o->transform().SetParent(nullptr, /*worldPositionStays=*/true);
  });
}

void EffectManager::SpawnMoneyUI(int count) {
  if (moneyFxUI) moneyFxUI->Emit(std::min(count, 200));
}

void EffectManager::Reflect(Reflector& r) {
  GF_FIELD(r, listFx);
  GF_FIELD(r, moneyFxUI);
}

GF_REGISTER_COMPONENT(EffectManager);

}  // namespace gf
