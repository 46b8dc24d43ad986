#pragma once

#include <string>

namespace gf {

// A component whose stats come from the upgrade catalogue under a target
// name. Content checks that every such name has a catalogue entry, so a
// mistyped name is found when the scene loads, not when the game asks.
class UpgradeTarget {
 public:
  virtual ~UpgradeTarget() = default;
  // The target name; empty means the component is never upgraded.
  virtual const std::string& UpgradeTargetName() const = 0;
};

}  // namespace gf
