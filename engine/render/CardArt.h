#pragma once

#include <vector>

#include "engine/render/SpritePainter.h"

namespace gf {

// The card-matching game's pictures, all kCardWidth × kCardHeight: "card/back"
// (a dark patterned back with a gold rim, plainly face down) and
// "card/face_0" … "card/face_15" (a light card with one bold picture). Every
// face has its own shape and its own colour, so shape alone tells any two
// apart. Faces carry their own colours; an Image's white tint keeps them as
// painted, and the light body shows any other tint.
inline constexpr int kCardWidth = 200;
inline constexpr int kCardHeight = 250;
inline constexpr int kCardFaceCount = 16;

std::vector<SpriteArt> PaintCardSprites();

}  // namespace gf
