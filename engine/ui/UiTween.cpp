/*
 * Each helper gives the tween service the object to bind to and a way to read and write one
 * component value.
 */
#include "engine/ui/UiTween.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace gf::tween {

TweenHandle Fade(CanvasGroup& group, float end, float duration) {
  return To(group.gameObject(), &group.alpha, end, duration);
}

TweenHandle Fade(Graphic& graphic, float end, float duration) {
  // The lambdas outlive this call, so they hold a copied pointer to the component.
  Graphic* g = &graphic;
  return To(
      graphic.gameObject(), [g] { return g->color.w; }, [g](float a) { g->color.w = a; }, end,
      duration);
}

TweenHandle Fill(Image& image, float end, float duration) {
  Image* img = &image;
  // Clamp01 bounds only the end value, 1.5 becoming 1; each step goes through SetFillAmount.
  return To(
      image.gameObject(), [img] { return img->fillAmount; },
      [img](float v) { img->SetFillAmount(v); }, Clamp01(end), duration);
}

TweenHandle Color(Graphic& graphic, const gf::Color& end, float duration) {
  Graphic* g = &graphic;
  return To(
      graphic.gameObject(), [g] { return g->color; }, [g](const gf::Color& c) { g->color = c; },
      end, duration);
}

}  // namespace gf::tween
