#pragma once

#include <cstdint>

#include "engine/physics/Collider.h"

namespace gf {

// The character controller: an upright capsule (radius, height, centre from
// Collider, in local units) moved by Move with collide-and-slide against
// solid colliders and the world's ground plane. It is itself a Collider and a
// body for trigger volumes, so the player sets off zones.
//
// Move changes the transform at once, so the next physics step sees the new
// place. The capsule stops skinWidth short of what it runs into, and steps
// out of solids that moved into it. Surfaces no steeper than slopeLimit are
// ground; steeper ones act as walls for horizontal motion, so they cannot
// be walked up. There is no stepping up onto ledges. Dynamic rigid bodies do
// not block the mover; they get pushed out of its way instead. Colliders on
// the mover's own object and its descendants are ignored. Solids that moved
// since the last physics step are met where they are now.
class CharacterMover : public Collider {
  GF_COMPONENT(CharacterMover)

 public:
  // Which sides touched something during the last Move.
  enum CollisionFlags : uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };

  float skinWidth = 0.02f;   // world units
  float slopeLimit = 45.0f;  // degrees from horizontal

  // Radius 0.5, height 2, centre (0, 1, 0): the object's origin is at its feet.
  CharacterMover();

  // Moves by `motion` (world units) as far as solids allow, sliding along
  // what it hits, up to a few contacts. A disabled mover does not move; a
  // non-finite motion is ignored. Without a physics world it moves freely.
  CollisionFlags Move(const Vec3& motion);

  // True when the last Move's downward part was stopped by ground.
  bool isGrounded() const { return (flags_ & Below) != 0; }
  CollisionFlags collisionFlags() const { return flags_; }
  // Distance actually moved by the last Move over that frame's delta time.
  Vec3 velocity() const { return velocity_; }

  void Reflect(Reflector& r) override;

 private:
  CollisionFlags flags_ = None;
  Vec3 velocity_{0, 0, 0};
};

}  // namespace gf
