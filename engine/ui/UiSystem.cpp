#include "engine/ui/UiSystem.h"

namespace gf {

UiSystem::UiSystem() = default;
UiSystem::~UiSystem() {
  if (current_ == this) current_ = nullptr;
}
void UiSystem::RoutePointer() {}
void UiSystem::Layout() {}

}  // namespace gf
