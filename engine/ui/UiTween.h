#pragma once

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace gf {

class CanvasGroup;
class Graphic;
class Image;

// UI tweens, on the tween service (see engine/tween/Tween.h): bound to the
// component's object (destroying it kills them), start value read when the
// tween starts, seconds, default easing. Several on the same target all run.
namespace tween {

// The group's alpha to `end`.
TweenHandle Fade(CanvasGroup& group, float end, float duration);
// The alpha of an Image's or Text's colour to `end`; the other channels stay
// free for code and other tweens.
TweenHandle Fade(Graphic& graphic, float end, float duration);
// An image's fillAmount to `end`, kept within 0..1 even by overshooting eases.
TweenHandle Fill(Image& image, float end, float duration);
// An Image's or Text's colour to `end`, alpha included.
TweenHandle Color(Graphic& graphic, const gf::Color& end, float duration);

}  // namespace tween
}  // namespace gf
