#pragma once

namespace gf {

// Animator parameter and state names shared by the game's characters; they
// must match the controllers in content/data/anim_*.json.
namespace anim_param {
inline constexpr const char* kVelocity = "velocity";  // float: 0 idle, 1 walking
inline constexpr const char* kIdle = "idle";          // trigger
inline constexpr const char* kMove = "move";          // trigger
}  // namespace anim_param

}  // namespace gf
