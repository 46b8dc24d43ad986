#include "engine/render/Shaders.h"

#include <string>

namespace gf::shaders {

namespace {

// The models' one lighting rule, shared by the per-pixel and the per-face
// programs: ambient between ground and sky by the normal's tilt, plus the
// sun; the normal faces the camera; uUnlit blends to the plain colour.
const char* const kModelLight = R"(
uniform vec3 uCameraPosition;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform float uUnlit;
vec3 Light(vec3 n, vec3 world, vec3 color) {
  if (dot(n, uCameraPosition - world) < 0.0) n = -n;
  float sun = max(dot(n, -uSunDirection), 0.0);
  vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
  return mix(color * (ambient + uSunColor * sun), color, uUnlit);
}
)";

std::string WithLight(const char* head, const char* body) {
  return std::string(head) + kModelLight + body;
}

const std::string kModelFragmentText = WithLight(R"(#version 300 es
precision highp float;
)",
                                                 R"(
in vec3 vWorld;
flat in vec4 vColor;
out vec4 fragColor;
void main() {
  vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
  fragColor = vec4(Light(n, vWorld, vColor.rgb), vColor.a);
}
)");

// The normal matrix of the instance is the cofactor matrix of its 3 × 3
// part (columns a, b, c): the inverse transpose up to a scale, which the
// normalize removes, so non-uniform scales and shears keep faces lit right.
// A face's light depends only on its normal and on which side the camera is
// (the same for every point of its plane), so each corner computes the
// face's colour and the flat varying passes it on.
const std::string kFacetedVertexText = WithLight(R"(#version 300 es
layout(location = 0) in vec3 aBase;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iRow0;
layout(location = 3) in vec4 iRow1;
layout(location = 4) in vec4 iRow2;
layout(location = 6) in vec4 iColor;
uniform mat4 uViewProjection;
)",
                                                 R"(
flat out vec4 vColor;
void main() {
  vec4 local = vec4(aBase * 0.5, 1.0);
  vec3 world = vec3(dot(iRow0, local), dot(iRow1, local), dot(iRow2, local));
  vec3 a = vec3(iRow0.x, iRow1.x, iRow2.x);
  vec3 b = vec3(iRow0.y, iRow1.y, iRow2.y);
  vec3 c = vec3(iRow0.z, iRow1.z, iRow2.z);
  vec3 n = normalize(aNormal.x * cross(b, c) + aNormal.y * cross(c, a) + aNormal.z * cross(a, b));
  vColor = vec4(Light(n, world, iColor.rgb), iColor.a);
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)");

// Lit per pixel, as kModelFragment does: a baked mesh shares its corners
// between faces, and the vertex stage is what a software rasteriser's main
// thread pays for.
const char* const kBakedVertexText = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aSlotTint;
uniform mat4 uViewProjection;
uniform highp sampler2D uPoses;
uniform int uFirstRow;
out vec3 vWorld;
flat out vec4 vColor;
void main() {
  int row = uFirstRow + gl_InstanceID;
  int slot = 1 + int(aSlotTint.x + 0.5) * 3;
  vec4 local = vec4(aPosition, 1.0);
  vWorld = vec3(dot(texelFetch(uPoses, ivec2(slot, row), 0), local),
                dot(texelFetch(uPoses, ivec2(slot + 1, row), 0), local),
                dot(texelFetch(uPoses, ivec2(slot + 2, row), 0), local));
  vColor = aColor * mix(vec4(1.0), texelFetch(uPoses, ivec2(0, row), 0), aSlotTint.y);
  gl_Position = uViewProjection * vec4(vWorld, 1.0);
}
)";

}  // namespace

const char* const kBakedVertex = kBakedVertexText;

const char* const kModelVertex = R"(#version 300 es
layout(location = 0) in vec3 aBase;
layout(location = 1) in vec3 aRound;
layout(location = 2) in vec4 iRow0;
layout(location = 3) in vec4 iRow1;
layout(location = 4) in vec4 iRow2;
layout(location = 5) in vec4 iRound;
layout(location = 6) in vec4 iColor;
uniform mat4 uViewProjection;
out vec3 vWorld;
flat out vec4 vColor;
void main() {
  vec4 local = vec4(aBase * (0.5 - iRound.xyz) + aRound * iRound.xyz, 1.0);
  vWorld = vec3(dot(iRow0, local), dot(iRow1, local), dot(iRow2, local));
  vColor = iColor;
  gl_Position = uViewProjection * vec4(vWorld, 1.0);
}
)";

const char* const kModelFragment = kModelFragmentText.c_str();
const char* const kFacetedVertex = kFacetedVertexText.c_str();

const char* const kFacetedFragment = R"(#version 300 es
precision mediump float;
flat in vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = vColor;
}
)";

const char* const kShadowVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iShadow;
uniform mat4 uViewProjection;
out vec2 vOffset;
void main() {
  vOffset = aCorner;
  vec3 p = iShadow.xyz + vec3(aCorner.x, 0.0, aCorner.y) * iShadow.w;
  gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

const char* const kShadowFragment = R"(#version 300 es
precision mediump float;
in vec2 vOffset;
uniform float uStrength;
out vec4 fragColor;
void main() {
  float d = dot(vOffset, vOffset);
  fragColor = vec4(0.0, 0.0, 0.0, (1.0 - smoothstep(0.15, 1.0, d)) * uStrength);
}
)";

// Colours are premultiplied. aParams: x = kind (0 picture, 1 text), y =
// outline width in distance units, z = edge softness. Text reads a signed
// distance from the atlas alpha (0.5 on the outline of the glyph).
const char* const kUiVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutline;
layout(location = 4) in vec4 aParams;
uniform mat4 uTransform;
out vec2 vUv;
out vec4 vColor;
out vec4 vOutline;
out vec4 vParams;
void main() {
  vUv = aUv;
  vColor = aColor;
  vOutline = aOutline;
  vParams = aParams;
  gl_Position = uTransform * vec4(aPosition, 1.0);
}
)";

const char* const kUiFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec4 vOutline;
in vec4 vParams;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
  vec4 texel = texture(uAtlas, vUv);
  if (vParams.x < 0.5) {
    fragColor = texel * vColor;
    return;
  }
  float d = texel.a;
  float w = max(fwidth(d) * vParams.z, 1.0 / 255.0);
  float fill = smoothstep(0.5 - w, 0.5 + w, d);
  vec4 colour = vColor * fill;
  if (vParams.y > 0.0) {
    float edge = 0.5 - vParams.y;
    float outer = smoothstep(edge - w, edge + w, d);
    colour += vOutline * outer * (1.0 - colour.a);
  }
  fragColor = colour;
}
)";

}  // namespace gf::shaders
