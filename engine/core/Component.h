#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gf {

class Collider;
class Reflector;
class SceneObject;
class Transform;
class World;

// A problem found in a component's editor data, reported by Validate.
struct FieldProblem {
  std::string field;
  std::string message;
};

// A behaviour attached to a scene object. The engine calls the hooks below in
// the order written in ARCHITECTURE.md ("Lifecycle"): Awake and OnEnable for
// every active object of a loaded scene before any Start; Start once, before
// the first Update, while enabled; Update / LateUpdate / FixedUpdate only while
// the component is enabled and its object active in the hierarchy.
//
// A component that does not override Update, LateUpdate or FixedUpdate costs
// nothing per frame: the default bodies take the component off their list.
// An override must not call the base class's version of a hook.
class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  SceneObject& gameObject() const { return *object_; }
  Transform& transform() const;
  World& world() const;

  bool enabled() const { return enabled_; }
  // Enabling runs OnEnable (and a pending Start before the next update) when
  // the object is active; disabling runs OnDisable. Timers bound to the
  // object keep running either way.
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const { return live_; }

  template <class T>
  T* GetComponent() const;

  // The editor type name ("StorageField"); set by GF_COMPONENT.
  virtual const char* TypeName() const { return "Component"; }
  // Reads or visits the editor fields; see Reflector.
  virtual void Reflect(Reflector& reflector) { (void)reflector; }
  // Checks editor data after loading; problems make the content invalid.
  virtual void Validate(std::vector<FieldProblem>& problems) const { (void)problems; }

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() { hooks_ &= ~kWantsUpdate; }
  virtual void LateUpdate() { hooks_ &= ~kWantsLateUpdate; }
  virtual void FixedUpdate() { hooks_ &= ~kWantsFixedUpdate; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Called once per physics step on the components of a trigger's object
  // (and of a body's object) with the other collider. Like the updates, the
  // default bodies tell physics not to call again.
  virtual void OnTriggerEnter(Collider& other) {
    (void)other;
    hooks_ &= ~kWantsTriggerEnter;
  }
  virtual void OnTriggerStay(Collider& other) {
    (void)other;
    hooks_ &= ~kWantsTriggerStay;
  }
  virtual void OnTriggerExit(Collider& other) {
    (void)other;
    hooks_ &= ~kWantsTriggerExit;
  }

 private:
  friend class World;
  friend class SceneObject;
  friend class PhysicsWorld;

  static constexpr uint8_t kWantsUpdate = 1;
  static constexpr uint8_t kWantsLateUpdate = 2;
  static constexpr uint8_t kWantsFixedUpdate = 4;
  static constexpr uint8_t kWantsTriggerEnter = 8;
  static constexpr uint8_t kWantsTriggerStay = 16;
  static constexpr uint8_t kWantsTriggerExit = 32;

  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable ran and OnDisable has not since
  bool startQueued_ = false;
  bool dying_ = false;
  uint8_t hooks_ = kWantsUpdate | kWantsLateUpdate | kWantsFixedUpdate | kWantsTriggerEnter |
                   kWantsTriggerStay | kWantsTriggerExit;
  int32_t updateSlot_ = -1;
  int32_t lateSlot_ = -1;
  int32_t fixedSlot_ = -1;
};

// Declares the editor type name of a component class.
#define GF_COMPONENT(Type)                        \
 public:                                          \
  static constexpr const char* kTypeName = #Type; \
  const char* TypeName() const override {         \
    return kTypeName;                             \
  }                                               \
                                                  \
 private:

}  // namespace gf
