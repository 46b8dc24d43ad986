#pragma once

namespace gf {

// The navigation mesh of the running scene and the crowd of agents on it,
// advanced once per frame after Update. (Being built.)
class NavWorld {
 public:
  NavWorld();
  ~NavWorld();
  NavWorld(const NavWorld&) = delete;
  NavWorld& operator=(const NavWorld&) = delete;

  static NavWorld* Current() { return current_; }
  static void SetCurrent(NavWorld* world) { current_ = world; }

  void Update(float dt);

 private:
  static inline NavWorld* current_ = nullptr;
};

}  // namespace gf
