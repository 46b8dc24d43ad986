/*
 * Paints the UI pictures in memory from signed-distance fields. Each sprite is a list of layers, a
 * distance function with a colour, which Paint composites bottom to top and Art pairs with a name
 * and, for stretchable pictures, slice borders. Points are in pixels with y upwards, so a larger y
 * is nearer the top of the picture. Fields are combined in one way throughout: min joins shapes,
 * max keeps their overlap, and a negated distance cuts a shape out. The two radial falloffs skip
 * the fields and are written pixel by pixel, and the card sprites are appended last.
 */
#include "engine/render/SpritePainter.h"

#include <algorithm>
#include <cmath>

#include "engine/render/CardArt.h"
#include "engine/render/SpriteShapes.h"

namespace gf {

// Nothing is cached here: each call evaluates the fields again for every pixel of every sprite and
// returns a new list.
std::vector<SpriteArt> PaintUiSprites() {
  using namespace sprite;
  std::vector<SpriteArt> out;
  // The shades are neutral greys because the UI shader multiplies the texel by the tint: under a
  // tint whose red is 0.5, the rim comes out at 0.41 and stays a darker tone of the same colour.
  const Color white(1), rim(0.82f, 0.82f, 0.82f, 1), lip(0.70f, 0.70f, 0.70f, 1);
  const Vec2 c(64, 64);

  // A constant distance of -10 lies well inside, so coverage clamps to 1 and even the edge pixels
  // are fully opaque.
  out.push_back(Art("ui/white", Paint(8, 8, {{[](Vec2) { return -10.0f; }, white}})));
  // The border of 26 is 2 px more than the corner radius, so the curves stay out of the stretched
  // part, which is the middle 64 - 2 * 26 = 12 px.
  out.push_back(Art("ui/rounded",
                    Paint(64, 64,
                          {{[](Vec2 p) {
                              return RoundRect(p, {0, 0}, {64, 64}, 24);
                            },
                            white}}),
                    Vec4(26)));
  // The white face is inset by 6 px and its radius is smaller by the same 6, so both corners share
  // a centre (6 + 30 = 36) and the rim keeps an even width around them. Change the inset and the
  // radius together.
  out.push_back(Art("ui/panel",
                    Paint(128, 128,
                          {{[](Vec2 p) {
                              return RoundRect(p, {0, 0}, {128, 128}, 36);
                            },
                            rim},
                           {[](Vec2 p) {
                              return RoundRect(p, {6, 6}, {122, 122}, 30);
                            },
                            white}}),
                    Vec4(40)));
  // The lip covers y 0 to 116 and the face y 12 to 128, so the lip shows as a 12 px band along the
  // bottom. The bottom border is therefore 12 px larger than the others: 12 + 32 + 4 = 48 against
  // 32 + 4 = 36.
  out.push_back(Art("ui/button",
                    Paint(128, 128,
                          {{[](Vec2 p) {
                              return RoundRect(p, {0, 0}, {128, 116}, 32);
                            },
                            lip},
                           {[](Vec2 p) {
                              return RoundRect(p, {0, 12}, {128, 128}, 32);
                            },
                            white}}),
                    Vec4(36, 48, 36, 36)));
  out.push_back(
      Art("ui/bubble", Paint(128, 144,
                             {{[](Vec2 p) {
                                 const float body = RoundRect(p, {2, 26}, {126, 142}, 32);
                                 // The tail's base at y = 30 reaches 4 px into the body, whose
                                 // lower edge is at 26, so the joined shape has no seam.
                                 const float tail = Polygon(p, {{46, 30}, {82, 30}, {64, 2}});
                                 return std::min(body, tail);
                               },
                               white}})));
  out.push_back(
      Art("ui/circle", Paint(128, 128, {{[c](Vec2 p) { return Circle(p, c, 62); }, white}})));
  // Taking abs of the distance to a circle turns it into a band: radius 55 with half width 7
  // covers 48 to 62, the same outer edge as "ui/circle".
  out.push_back(Art(
      "ui/ring",
      Paint(128, 128, {{[c](Vec2 p) { return std::abs(glm::length(p - c) - 55) - 7; }, white}})));
  out.push_back(
      Art("ui/arrow", Paint(128, 128,
                            {{[](Vec2 p) {
                                const float head = Polygon(p, {{64, 124}, {122, 60}, {6, 60}});
                                const float shaft = RoundRect(p, {40, 4}, {88, 66}, 6);
                                return std::min(head, shaft);
                              },
                              white}})));
  // The first point of Star faces straight up. The coin below reuses this outline, so a change
  // here alters both sprites.
  const std::vector<Vec2> star = Star(c, 62, 26, 5);
  out.push_back(
      Art("ui/star", Paint(128, 128, {{[star](Vec2 p) { return Polygon(p, star); }, white}})));
  // The coin's star is the same outline shrunk by scaling the point about the centre: 62 / 2.4
  // gives an outer radius of about 25.8 px, inside the engraved ring of 37 to 43. Dividing the
  // result by 2.4 turns it back into pixels; without that the soft edge would be 2.4 times too
  // narrow.
  out.push_back(
      Art("ui/coin",
          Paint(128, 128,
                {{[c](Vec2 p) { return Circle(p, c, 62); }, Color(0.90f, 0.60f, 0.05f, 1)},
                 {[c](Vec2 p) { return Circle(p, c, 52); }, Color(1.00f, 0.82f, 0.20f, 1)},
                 {[c](Vec2 p) { return std::abs(glm::length(p - c) - 40) - 3; },
                  Color(0.93f, 0.66f, 0.08f, 1)},
                 {[star](Vec2 p) { return Polygon((p - Vec2(64)) * 2.4f + Vec2(64), star) / 2.4f; },
                  Color(0.93f, 0.66f, 0.08f, 1)},
                 {[](Vec2 p) {
                    return Circle(p, {46, 84}, 9);
                  },
                  Color(1, 1, 1, 0.55f)}})));
  // Both strokes end at the same point with the same half width, so their round caps merge into a
  // smooth corner.
  out.push_back(Art("ui/check", Paint(128, 128,
                                      {{[](Vec2 p) {
                                          return std::min(Segment(p, {18, 66}, {50, 32}, 12),
                                                          Segment(p, {50, 32}, {110, 100}, 12));
                                        },
                                        white}})));
  out.push_back(Art("ui/cross", Paint(128, 128,
                                      {{[](Vec2 p) {
                                          return std::min(Segment(p, {24, 24}, {104, 104}, 12),
                                                          Segment(p, {24, 104}, {104, 24}, 12));
                                        },
                                        white}})));
  out.push_back(Art("ui/plus", Paint(128, 128,
                                     {{[](Vec2 p) {
                                         return std::min(RoundRect(p, {50, 12}, {78, 116}, 8),
                                                         RoundRect(p, {12, 50}, {116, 78}, 8));
                                       },
                                       white}})));
  out.push_back(
      Art("ui/lock",
          Paint(128, 128,
                {{[](Vec2 p) {
                    // The upper half of a ring of radii 19 to 37 around (64, 70); the `70 - p.y`
                    // term drops everything below the centre. The legs carry it down into the
                    // body, and their x ranges follow from the same radii: 64 - 37 = 27 to 64 - 19
                    // = 45, mirrored on the right.
                    const float shackle =
                        std::max(std::abs(glm::length(p - Vec2(64, 70)) - 28) - 9, 70.0f - p.y);
                    const float legs = std::min(RoundRect(p, {27, 56}, {45, 76}, 2),
                                                RoundRect(p, {83, 56}, {101, 76}, 2));
                    return std::min({shackle, legs, RoundRect(p, {14, 6}, {114, 70}, 14)});
                  },
                  white},
                 {[](Vec2 p) {
                    return std::min(Circle(p, {64, 42}, 10), RoundRect(p, {59, 18}, {69, 42}, 3));
                  },
                  Color(0.6f, 0.6f, 0.6f, 1)}})));
  out.push_back(Art("ui/heart",
                    Paint(128, 128,
                          {{[](Vec2 p) {
                              const float l = Circle(p, {40, 80}, 30), r = Circle(p, {88, 80}, 30);
                              // The triangle's upper corners lie about 28.8 px from the nearer
                              // circle's centre, just inside its radius of 30, so they don't stick
                              // out of the outline.
                              const float tip = Polygon(p, {{13, 70}, {115, 70}, {64, 10}});
                              return std::min({l, r, tip});
                            },
                            white}})));
  {
    Bitmap glow(64, 64), soft(64, 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        // Distance of the pixel's centre from the picture's centre, as a fraction of the half
        // width: 1 at the middle of each side and more in the corners, where the clamps below give
        // 0.
        const float r =
            glm::length(Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) -
                        Vec2(32)) /
            32.0f;
        const float g = std::pow(std::clamp(1.0f - r, 0.0f, 1.0f), 2.0f);
        // The same value in all four channels is white in premultiplied form, so the falloff fades
        // without a dark fringe.
        glow.Set(x, y, Color(g));
        // Solid out to r = 0.55, then a smoothstep down to 0 at r = 1. At r = 0.775 s is 0.5 and
        // so is the result, while the glow, which falls from the centre on, is already near 0.05.
        const float s = 1.0f - std::clamp((r - 0.55f) / 0.45f, 0.0f, 1.0f);
        soft.Set(x, y, Color(s * s * (3 - 2 * s)));
      }
    out.push_back(Art("ui/glow", std::move(glow)));
    out.push_back(Art("ui/soft", std::move(soft)));
  }
  const std::vector<Vec2> sparkle = Star(c, 62, 14, 4);
  out.push_back(Art("ui/sparkle",
                    Paint(128, 128, {{[sparkle](Vec2 p) { return Polygon(p, sparkle); }, white}})));
  // Where the ring covers the faint disc the alphas composite to 0.9 + 0.25 * 0.1 = 0.925.
  out.push_back(
      Art("ui/joystick", Paint(128, 128,
                               {{[c](Vec2 p) { return Circle(p, c, 62); }, Color(1, 1, 1, 0.25f)},
                                {[c](Vec2 p) { return std::abs(glm::length(p - c) - 58) - 4; },
                                 Color(1, 1, 1, 0.9f)}})));
  // The white disc is smaller and 4 px higher than the grey one, which leaves 10 px of grey at the
  // bottom and 2 px at the top, like a shaded underside.
  out.push_back(Art(
      "ui/knob", Paint(128, 128,
                       {{[c](Vec2 p) { return Circle(p, c, 62); }, Color(0.85f, 0.85f, 0.85f, 1)},
                        {[](Vec2 p) {
                           return Circle(p, {64, 68}, 56);
                         },
                         white}})));
  out.push_back(Art("ui/gear", Paint(128, 128,
                                     {{[c](Vec2 p) {
                                         const Vec2 d = p - c;
                                         const float a = std::atan2(d.y, d.x);
                                         // The outer radius switches between 60 and 46 by angle.
                                         // The cosine peaks eight times a turn, which makes eight
                                         // teeth, and the whole multiplier keeps the pattern
                                         // unbroken where atan2 jumps from pi to -pi.
                                         const float teeth =
                                             std::cos(a * 8.0f) > 0.3f ? 60.0f : 46.0f;
                                         const float body = glm::length(d) - teeth;
                                         return std::max(body, -(glm::length(d) - 18.0f));
                                       },
                                       white}})));
  out.push_back(Art("ui/triangle", Paint(128, 128,
                                         {{[](Vec2 p) {
                                             return Polygon(p, {{6, 118}, {122, 118}, {64, 10}});
                                           },
                                           white}})));
  // A film camera: the body with the play mark cut out, and its lens.
  out.push_back(
      Art("ui/video", Paint(128, 128,
                            {{[](Vec2 p) {
                                const float body = RoundRect(p, {6, 22}, {92, 106}, 16);
                                const float lens = Polygon(p, {{88, 64}, {122, 100}, {122, 28}});
                                const float play = Polygon(p, {{34, 42}, {34, 86}, {70, 64}});
                                // The cut leaves the play mark transparent, so whatever is behind
                                // the sprite shows through. The lens starts at x = 88, inside the
                                // body's edge at 92, to join without a gap.
                                return std::max(std::min(body, lens), -play);
                              },
                              white}})));
  out.push_back(Art(
      "ui/bolt",
      Paint(128, 128,
            {{[](Vec2 p) {
                return Polygon(p, {{78, 124}, {22, 56}, {60, 56}, {46, 4}, {106, 76}, {68, 76}});
              },
              white}})));
  const Color ink(0.25f, 0.16f, 0.10f, 1);
  out.push_back(Art("ui/emoji_happy",
                    Paint(128, 128,
                          {{[c](Vec2 p) { return Circle(p, c, 62); }, Color(1.0f, 0.80f, 0.15f, 1)},
                           {[](Vec2 p) {
                              return std::min(Circle(p, {44, 78}, 9), Circle(p, {84, 78}, 9));
                            },
                            ink},
                           {[c](Vec2 p) {
                              // Keeps the part of the ring below y = 56, under its centre, which
                              // curves up at the ends as a smile.
                              return std::max(std::abs(glm::length(p - Vec2(64, 62)) - 28) - 5,
                                              p.y - 56.0f);
                            },
                            ink}})));
  out.push_back(Art(
      "ui/emoji_angry",
      Paint(
          128, 128,
          {{[c](Vec2 p) { return Circle(p, c, 62); }, Color(0.95f, 0.33f, 0.20f, 1)},
           {[](Vec2 p) {
              return std::min(Circle(p, {44, 72}, 8), Circle(p, {84, 72}, 8));
            },
            ink},
           {[](Vec2 p) {
              return std::min(Segment(p, {30, 96}, {56, 84}, 5), Segment(p, {98, 96}, {72, 84}, 5));
            },
            ink},
           {[](Vec2 p) {
              // The reverse of the smile: the centre is low, at y = 14, and only the top of the
              // ring above y = 34 is kept, so the ends turn down.
              return std::max(std::abs(glm::length(p - Vec2(64, 14)) - 30) - 5, 34.0f - p.y);
            },
            ink}})));
  std::vector<SpriteArt> cards = PaintCardSprites();
  // The sprites are moved out, so `cards` must not be read after this.
  out.insert(out.end(), std::make_move_iterator(cards.begin()),
             std::make_move_iterator(cards.end()));
  return out;
}

}  // namespace gf
