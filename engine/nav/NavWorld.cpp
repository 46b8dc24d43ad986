#include "engine/nav/NavWorld.h"

namespace gf {

NavWorld::NavWorld() = default;
NavWorld::~NavWorld() {
  if (current_ == this) current_ = nullptr;
}
void NavWorld::Update(float) {}

}  // namespace gf
