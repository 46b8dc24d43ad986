#pragma once

namespace gf {

// Animator parameter and state names shared by the game's characters; they
// must match the controllers in content/data/anim_*.json.
namespace anim_param {
inline constexpr const char* kVelocity = "velocity";  // float: 0 idle, 1 walking
inline constexpr const char* kIdle = "idle";          // trigger
inline constexpr const char* kMove = "move";          // trigger
// Triggers of the farm characters (anim_character).
inline constexpr const char* kFree = "free";            // back to standing or walking
inline constexpr const char* kSowing = "gieohat";       // planting a cell
inline constexpr const char* kHarvesting = "thuhoach";  // harvesting a cell
}  // namespace anim_param

}  // namespace gf
