#include "engine/render/SceneCollector.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/LiveList.h"
#include "engine/render/ModelLibrary.h"
#include "engine/render/ModelRenderer.h"

namespace gf {
namespace {

uint8_t ToByte(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

float MinScale(const Mat4& m) {
  return std::sqrt(
      std::min({glm::length2(Vec3(m[0])), glm::length2(Vec3(m[1])), glm::length2(Vec3(m[2]))}));
}

float MaxScale(const Mat4& m) {
  return std::sqrt(
      std::max({glm::length2(Vec3(m[0])), glm::length2(Vec3(m[1])), glm::length2(Vec3(m[2]))}));
}

}  // namespace

void SceneCollector::SetLibrary(const ModelLibrary* library) {
  library_ = library;
  compiled_.clear();
  reportedMissing_.clear();
}

void SceneCollector::Clear() {
  for (auto& g : groups_) g.clear();
  shadows_.clear();
  culled_ = 0;
}

size_t SceneCollector::instanceCount() const {
  size_t n = 0;
  for (const auto& g : groups_) n += g.size();
  return n;
}

void SceneCollector::Compile(const std::vector<ModelPart>& parts, const ModelDef* def,
                             CompiledModel& out) {
  out.parts.clear();
  Vec3 lo(1e30f), hi(-1e30f);
  float footprint = 0;
  for (const ModelPart& p : parts) {
    CompiledPart c;
    c.material = p.material;
    const Vec3 size = p.shape == MeshShape::plane ? Vec3(p.size.x, 1.0f, p.size.z) : p.size;
    c.local = glm::translate(Mat4(1.0f), p.position) * glm::mat4_cast(p.rotation) *
              glm::scale(Mat4(1.0f), size);
    c.round = RoundAmount(p.shape, size, p.radius);
    c.mesh = MeshKindFor(p.shape, c.round);
    c.color = p.color;
    c.tint = p.tint;
    c.posePart = p.pose.empty() ? -1 : Pose::FindPart(p.pose);
    c.pivot = p.position;
    if (const ModelJoint* joint = def && !p.pose.empty() ? def->FindJoint(p.pose) : nullptr)
      c.pivot = joint->pivot;
    // Bounds from the eight corners of the part's box.
    for (int k = 0; k < 8; ++k) {
      const Vec3 corner((k & 1) ? 0.5f : -0.5f, (k & 2) ? 0.5f : -0.5f, (k & 4) ? 0.5f : -0.5f);
      const Vec3 q = Vec3(c.local * Vec4(corner, 1.0f));
      lo = glm::min(lo, q);
      hi = glm::max(hi, q);
      footprint = std::max(footprint, std::max(std::abs(q.x), std::abs(q.z)));
    }
    out.parts.push_back(c);
  }
  if (parts.empty()) lo = hi = Vec3(0);
  out.centre = (lo + hi) * 0.5f;
  // Poses swing limbs a little beyond the rest bounds.
  out.radius = glm::length(hi - lo) * 0.5f * 1.2f;
  // Limbs poke out of the body; a shadow the width of the torso reads better.
  out.footprint = def && def->shadowRadius > 0 ? def->shadowRadius : footprint * 0.8f;
}

const SceneCollector::CompiledModel* SceneCollector::Library(const std::string& name) {
  auto it = compiled_.find(name);
  if (it != compiled_.end()) return &it->second;
  const ModelDef* def = library_ ? library_->Find(name) : nullptr;
  if (!def) {
    if (reportedMissing_.insert(name).second)
      Log::Warning(
          "renderer: there is no model \"" + name + "\" in " +
          (library_ ? library_->assetPath() : std::string("the model library (none loaded)")));
    return nullptr;
  }
  CompiledModel& model = compiled_[name];
  Compile(def->parts, def, model);
  return &model;
}

namespace {

Mat4 PoseMatrix(const PartPose& p, const Vec3& pivot) {
  return glm::translate(Mat4(1.0f), pivot + p.position) * glm::mat4_cast(p.rotation) *
         glm::scale(Mat4(1.0f), p.scale) * glm::translate(Mat4(1.0f), -pivot);
}

}  // namespace

void SceneCollector::Emit(const CompiledModel& model, const Mat4& world, const Color& tint,
                          const Pose* pose, bool backdrop) {
  const Mat4 base = pose ? world * PoseMatrix((*pose)[PosePart::Root], Vec3(0)) : world;
  for (const CompiledPart& part : model.parts) {
    Mat4 m;
    if (pose && part.posePart > 0) {
      m = base * PoseMatrix(pose->parts[static_cast<size_t>(part.posePart)], part.pivot) *
          part.local;
    } else {
      m = base * part.local;
    }
    MeshKind mesh = part.mesh;
    if (pixelsPerUnit_ > 0 && DetailFor(mesh, 0) != mesh) {
      const Vec3 centre(m[3]);
      const float distance = std::max(glm::distance(centre, eye_), 0.01f);
      // Facets show along a cylinder's round (its diameter), and along a
      // rounded part's thinnest side (which bounds its rounding).
      const bool round = mesh == MeshKind::cylinder || mesh == MeshKind::cone;
      const float size =
          round ? std::sqrt(std::max(glm::length2(Vec3(m[0])), glm::length2(Vec3(m[2]))))
                : MinScale(m);
      mesh = DetailFor(mesh, size / distance * pixelsPerUnit_);
    }
    PartInstance inst;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) inst.rows[r * 4 + c] = m[c][r];
    inst.round[0] = part.round.x;
    inst.round[1] = part.round.y;
    inst.round[2] = part.round.z;
    inst.round[3] = 0;
    const Color color = part.tint ? part.color * tint : part.color;
    for (int i = 0; i < 4; ++i) inst.color[i] = ToByte(color[i]);
    // Blended at alpha 0 without writing depth, it would change no pixel.
    if (part.material == PartMaterial::transparent && inst.color[3] == 0) continue;
    groups_[static_cast<size_t>(GroupIndex(mesh, part.material, backdrop))].push_back(inst);
  }
}

void SceneCollector::AddModel(const ModelDef& model, const Mat4& world, const Color& tint,
                              const Pose* pose) {
  Compile(model.parts, &model, scratch_);
  const float detail = pixelsPerUnit_;
  pixelsPerUnit_ = 0;
  Emit(scratch_, world, tint, pose, false);
  pixelsPerUnit_ = detail;
}

void SceneCollector::Collect(const World& world, const Frustum& frustum) {
  Clear();
  visible_.clear();
  for (ModelRenderer* r : LiveList<ModelRenderer>::items()) {
    if (&r->world() != &world) continue;
    const Mat4& m = r->transform().localToWorldMatrix();
    const float scale = MaxScale(m);
    const CompiledModel* base = r->model.empty() ? nullptr : Library(r->model);
    const CompiledModel* own = nullptr;
    if (!r->parts.empty()) {
      Compile(r->parts, nullptr, scratch_);
      own = &scratch_;
    }
    bool visible = false, backdrop = false;
    for (const CompiledModel* model : {base, own})
      if (model) {
        if (frustum.Intersects(Vec3(m * Vec4(model->centre, 1.0f)), model->radius * scale))
          visible = true;
        if (model->radius * scale > kBackdropRadius) backdrop = true;
      }
    if (!visible) {
      ++culled_;
      continue;
    }
    visible_.push_back({glm::dot(Vec3(m[3]) - eye_, forward_), r, backdrop});
  }
  std::sort(visible_.begin(), visible_.end(),
            [](const Visible& a, const Visible& b) { return a.depth < b.depth; });

  for (const Visible& v : visible_) {
    ModelRenderer* r = v.renderer;
    const Mat4& m = r->transform().localToWorldMatrix();
    const CompiledModel* base = r->model.empty() ? nullptr : Library(r->model);
    const CompiledModel* own = nullptr;
    if (!r->parts.empty()) {
      Compile(r->parts, nullptr, scratch_);
      own = &scratch_;
    }
    const Animator* animator = r->animator();
    const Pose* pose = animator && animator->isActiveAndEnabled() ? &animator->pose() : nullptr;
    if (base) Emit(*base, m, r->tint, pose, v.backdrop);
    if (own) Emit(*own, m, r->tint, pose, v.backdrop);
    if (r->castShadow) {
      const float footprint = std::max(base ? base->footprint : 0.0f, own ? own->footprint : 0.0f);
      const float sideScale =
          std::sqrt(std::max(glm::length2(Vec3(m[0])), glm::length2(Vec3(m[2]))));
      const float radius = r->shadowRadius > 0 ? r->shadowRadius : footprint * sideScale;
      if (radius > 0) {
        const Vec3 p = Vec3(m[3]);
        shadows_.emplace_back(p.x, p.y + 0.02f, p.z, radius);
      }
    }
  }
}

}  // namespace gf
