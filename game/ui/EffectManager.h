#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/ObjectHandle.h"
#include "engine/timing/Subscription.h"
#include "game/ui/FxId.h"

namespace gf {

class ParticleLockAt;
class Prefab;
class Transform;

// Short visual effects from the object pool: products and money hopping along
// arcs, timed one-shot effects, and the HUD's money shower.
class EffectManager : public Component {
  GF_COMPONENT(EffectManager)

 public:
  static inline EffectManager* instance = nullptr;

  // Effect templates, indexed by FxId.
  std::vector<const Prefab*> listFx;
  Subscription disposable;  // the most recent removal timer
  ParticleLockAt* moneyFxUI = nullptr;

  // The product's unit hops from `start` to where `end` is now (read once),
  // jump height 4, linear; it goes back to the pool on arrival. Every hop
  // flies under this manager, so it is seen wherever its copy last was.
  void SpawnProductMove(int idProduct, const Transform* start, const Transform* end, float seconds,
                        std::function<void()> complete = {});
  void SpawnProductMove(int idProduct, const Vec3& start, const Transform* end, float seconds,
                        std::function<void()> complete = {});
  void SpawnMoney(const Transform* start, const Transform* end, float seconds);
  // Effect `id` at the spawn point for `seconds`, under `parent` or this manager.
  void SpawnFx(int id, const Transform* spawn, float seconds, Transform* parent = nullptr);
  void SpawnFx(FxId id, const Transform* spawn, float seconds, Transform* parent = nullptr) {
    SpawnFx(static_cast<int>(id), spawn, seconds, parent);
  }
  void SpawnMoneyUI(int count);

  // The copies hopping right now (products and money), oldest first.
  const std::vector<ObjectHandle>& Flights() const { return flights_; }

  void Reflect(Reflector& r) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Hop(const Prefab* model, const Vec3& from, const Vec3& to, float height, float seconds,
           bool linear, std::function<void()> complete);
  static void Land(ObjectHandle copy);

  std::vector<ObjectHandle> flights_;
};

}  // namespace gf
