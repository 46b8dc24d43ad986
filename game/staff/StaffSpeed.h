#pragma once

#include <string>

namespace gf {

class NavAgent;
class SceneObject;
struct MessageUpgrade;

// A hired worker's reaction to an upgrade message: when the message names
// its target, its walking speed becomes `speedBase` × the value of its saved
// Speed level (whatever track the message names), and a purchase (not a
// start-up message) has the overview camera show `self` with a sparkle.
// Messages for other targets, and a scene without a game manager, change
// nothing.
void ApplyStaffSpeed(const MessageUpgrade& message, const std::string& nameUpgrade, float speedBase,
                     NavAgent* agent, SceneObject& self);

}  // namespace gf
