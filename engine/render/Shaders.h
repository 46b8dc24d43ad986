#pragma once

namespace gf::shaders {

// GLSL ES 3.00 sources: the same text compiles on phones and on desktop Mesa.

// Instanced model parts, flat shaded (face normals from screen derivatives,
// so non-uniform scales and rounded deformations need no normal data).
extern const char* const kModelVertex;
extern const char* const kModelFragment;
// Meshes with face normals (LitPerFace): lit per vertex, filled flat.
extern const char* const kFacetedVertex;
extern const char* const kFacetedFragment;

// Baked models: each instance is a row of the pose texture (the tint, then
// a world matrix per pose slot); drawn with kModelFragment.
extern const char* const kBakedVertex;

// Instanced blob shadows: a soft dark disc on the ground.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;

// UI quads and text from the one UI atlas; world-space UI and particles use
// the same program with their own transform.
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace gf::shaders
