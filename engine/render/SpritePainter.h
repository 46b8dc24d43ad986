#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Bitmap.h"

namespace gf {

// A generated UI picture: premultiplied RGBA, rows from the top, and the
// widths of the borders a sliced image keeps (left, bottom, right, top; px).
struct SpriteArt {
  std::string name;
  Bitmap pixels;
  Vec4 border{0, 0, 0, 0};
};

// Paints every procedural UI sprite: "ui/white", "ui/rounded", "ui/panel",
// "ui/button", "ui/bubble", "ui/circle", "ui/ring", "ui/arrow", "ui/star",
// "ui/coin", "ui/check", "ui/cross", "ui/plus", "ui/lock", "ui/heart",
// "ui/glow", "ui/soft", "ui/sparkle", "ui/joystick", "ui/knob", "ui/gear",
// "ui/triangle", "ui/emoji_happy", "ui/emoji_angry". Most are white so an
// Image's colour tints them; the coin and the emojis carry their own colours.
// Last come the card game's "card/back" and "card/face_0" … "card/face_15".
std::vector<SpriteArt> PaintUiSprites();

}  // namespace gf
