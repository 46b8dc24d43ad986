#include "engine/render/SceneCollector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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
  bakedVertices_.clear();
  bakedIndices_.clear();
  bakedMeshes_.clear();
  bakedRows_.clear();
  ++bakedVersion_;
}

void SceneCollector::Clear() {
  for (auto& g : groups_) g.clear();
  for (auto& rows : bakedRows_) rows.clear();
  shadows_.clear();
  culled_ = 0;
}

size_t SceneCollector::bakedInstanceCount() const {
  size_t n = 0;
  for (const auto& rows : bakedRows_) n += rows.size();
  return n;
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
    // As Emit judges it: a round part by its diameter, others by their
    // thinnest side.
    c.detailSize =
        c.mesh == MeshKind::cylinder || c.mesh == MeshKind::cone
            ? std::sqrt(std::max(glm::length2(Vec3(c.local[0])), glm::length2(Vec3(c.local[2]))))
            : MinScale(c.local);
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

void SceneCollector::PlanBaking(CompiledModel& model) {
  Baked& baked = model.baked;
  baked = Baked{};
  // A baked mesh is lit per pixel. That pays for small models with rounded
  // parts (people, animals, produce): many of them, each many instances.
  // Models of flat shapes only, and large ones (buildings, trucks) with
  // broad flat faces, are cheaper as parts lit once per face.
  bool rounded = false;
  for (const CompiledPart& part : model.parts)
    rounded = rounded || (part.material == PartMaterial::lit && !LitPerFace(part.mesh));
  if (!rounded || model.radius > kBakedRadius) {
    for (CompiledPart& part : model.parts) part.slot = -1;
    return;
  }
  // Slot 0 carries the parts that move only with the whole model.
  baked.slots = 1;
  baked.slotPart[0] = 0;
  bool any = false;
  for (CompiledPart& part : model.parts) {
    part.slot = -1;
    // Unlit and see-through parts keep their own instances (their programs
    // and passes differ).
    if (part.material != PartMaterial::lit) continue;
    if (part.posePart <= 0) {
      part.slot = 0;
    } else {
      for (int s = 1; s < baked.slots && part.slot < 0; ++s)
        if (baked.slotPart[s] == part.posePart && baked.slotPivot[s] == part.pivot) part.slot = s;
      if (part.slot < 0 && baked.slots < kBakedSlots) {
        part.slot = baked.slots++;
        baked.slotPart[part.slot] = part.posePart;
        baked.slotPivot[part.slot] = part.pivot;
      }
      if (part.slot < 0) continue;
    }
    any = true;
    float steps[2];
    const int n = DetailSteps(part.mesh, steps);
    for (int i = 0; i < n && part.detailSize > 0; ++i)
      baked.breaks.push_back(steps[i] / part.detailSize);
  }
  if (!any) {
    baked = Baked{};
    return;
  }
  std::sort(baked.breaks.begin(), baked.breaks.end());
  baked.breaks.erase(std::unique(baked.breaks.begin(), baked.breaks.end()), baked.breaks.end());
  baked.meshes.assign(baked.breaks.size() + 1, -1);
}

namespace {

// A convex part's faces as planes (unit normal, offset), to tell what lies
// inside it.
struct Planes {
  std::vector<Vec4> planes;
  // The greatest distance of `p` outside any face (negative: inside).
  float Outside(const Vec3& p) const {
    float worst = -1e30f;
    for (const Vec4& q : planes) worst = std::max(worst, glm::dot(Vec3(q), p) - q.w);
    return worst;
  }
};

struct BakedTriangle {
  Vec3 p[3];
  Vec3 normal;
  size_t part;
};

}  // namespace

int SceneCollector::BakeMesh(const CompiledModel& model, float pixelsPerUnit) {
  // Every baked part's triangles in model space at the level of detail the
  // band asks for.
  std::vector<BakedTriangle> triangles;
  std::vector<Planes> solids(model.parts.size());
  std::vector<size_t> firstTriangle(model.parts.size() + 1, 0);
  uint32_t parts = 0;
  for (size_t i = 0; i < model.parts.size(); ++i) {
    const CompiledPart& part = model.parts[i];
    firstTriangle[i] = triangles.size();
    if (part.slot < 0) continue;
    ++parts;
    const MeshKind kind =
        pixelsPerUnit > 0 ? DetailFor(part.mesh, part.detailSize * pixelsPerUnit) : part.mesh;
    const std::vector<MeshVertex> mesh = BuildMesh(kind);
    for (size_t k = 0; k + 2 < mesh.size(); k += 3) {
      BakedTriangle t;
      for (int c = 0; c < 3; ++c)
        t.p[c] = Vec3(part.local *
                      Vec4(DeformVertex(mesh[k + static_cast<size_t>(c)], part.round), 1.0f));
      const Vec3 cross = glm::cross(t.p[1] - t.p[0], t.p[2] - t.p[0]);
      const float length = glm::length(cross);
      // Rounding can fold a strip or face to nothing; it draws no pixel.
      if (!(length > 1e-12f)) continue;
      t.normal = cross / length;
      t.part = i;
      triangles.push_back(t);
      // Planes and rings are not closed solids: nothing hides inside them.
      if (kind != MeshKind::plane && kind != MeshKind::ring)
        solids[i].planes.emplace_back(t.normal, glm::dot(t.normal, t.p[0]));
    }
  }
  firstTriangle[model.parts.size()] = triangles.size();

  // A face inside another solid part that moves with it is never seen. Of
  // two faces on one plane, only the later part's goes, so one stays.
  constexpr float kTolerance = 1e-5f;
  auto hidden = [&](const BakedTriangle& t) {
    const CompiledPart& owner = model.parts[t.part];
    for (size_t j = 0; j < model.parts.size(); ++j) {
      if (j == t.part || model.parts[j].slot != owner.slot || solids[j].planes.empty()) continue;
      float worst = -1e30f;
      for (const Vec3& p : t.p) worst = std::max(worst, solids[j].Outside(p));
      if (worst < -kTolerance || (worst <= kTolerance && t.part > j)) return true;
    }
    return false;
  };

  BakedMesh out;
  out.firstIndex = static_cast<uint32_t>(bakedIndices_.size());
  out.parts = parts;
  out.slots = model.baked.slots;
  struct Key {
    std::array<float, 5> v;
    uint32_t color;
    bool operator==(const Key& o) const { return v == o.v && color == o.color; }
  };
  struct Hash {
    size_t operator()(const Key& k) const {
      size_t h = 1469598103934665603ull ^ k.color;
      for (float f : k.v) h = (h ^ std::hash<float>{}(f)) * 1099511628211ull;
      return h;
    }
  };
  std::unordered_map<Key, uint32_t, Hash> seen;
  for (const BakedTriangle& t : triangles) {
    if (hidden(t)) continue;
    const CompiledPart& part = model.parts[t.part];
    for (const Vec3& p : t.p) {
      BakedVertex v;
      v.position = p;
      for (int c = 0; c < 4; ++c) v.color[c] = ToByte(part.color[c]);
      v.slot = static_cast<float>(part.slot);
      v.tint = part.tint ? 1.0f : 0.0f;
      // Lit per pixel, corners need no normal and faces share them.
      Key key{{p.x + 0.0f, p.y + 0.0f, p.z + 0.0f, v.slot, v.tint}, 0};
      std::memcpy(&key.color, v.color, 4);
      auto [it, fresh] = seen.emplace(key, static_cast<uint32_t>(bakedVertices_.size()));
      if (fresh) bakedVertices_.push_back(v);
      bakedIndices_.push_back(it->second);
    }
  }
  out.indexCount = static_cast<uint32_t>(bakedIndices_.size()) - out.firstIndex;
  bakedMeshes_.push_back(out);
  bakedRows_.emplace_back();
  ++bakedVersion_;
  return static_cast<int>(bakedMeshes_.size() - 1);
}

SceneCollector::CompiledModel* SceneCollector::Library(const std::string& name) {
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
  PlanBaking(model);
  return &model;
}

namespace {

Mat4 PoseMatrix(const PartPose& p, const Vec3& pivot) {
  return glm::translate(Mat4(1.0f), pivot + p.position) * glm::mat4_cast(p.rotation) *
         glm::scale(Mat4(1.0f), p.scale) * glm::translate(Mat4(1.0f), -pivot);
}

}  // namespace

float SceneCollector::ModelDistance(const CompiledModel& model, const Mat4& world) const {
  return std::max(glm::distance(Vec3(world * Vec4(model.centre, 1.0f)), eye_), 0.01f);
}

void SceneCollector::EmitBaked(CompiledModel& model, const Mat4& world, const Color& tint,
                               const Pose* pose) {
  Baked& baked = model.baked;
  size_t band = baked.breaks.size();
  if (pixelsPerUnit_ > 0) {
    const float perUnit = MaxScale(world) / ModelDistance(model, world) * pixelsPerUnit_;
    band = static_cast<size_t>(std::upper_bound(baked.breaks.begin(), baked.breaks.end(), perUnit) -
                               baked.breaks.begin());
  }
  int& mesh = baked.meshes[band];
  if (mesh < 0) {
    // Any size inside the band gives every part the level it has there.
    const std::vector<float>& b = baked.breaks;
    const float inside = b.empty()          ? 0.0f
                         : band == 0        ? b.front() * 0.5f
                         : band == b.size() ? b.back() * 2.0f
                                            : (b[band - 1] + b[band]) * 0.5f;
    mesh = BakeMesh(model, inside);
  }
  BakedRow& row = bakedRows_[static_cast<size_t>(mesh)].emplace_back();
  const Mat4 base = pose ? world * PoseMatrix((*pose)[PosePart::Root], Vec3(0)) : world;
  for (int s = 0; s < baked.slots; ++s) {
    const Mat4 m = s == 0 || !pose
                       ? base
                       : base * PoseMatrix(pose->parts[static_cast<size_t>(baked.slotPart[s])],
                                           baked.slotPivot[s]);
    float* texel = row.texels + 4 + s * 12;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) texel[r * 4 + c] = m[c][r];
  }
  for (int i = 0; i < 4; ++i) row.texels[i] = tint[i];
}

void SceneCollector::Emit(const CompiledModel& model, const Mat4& world, const Color& tint,
                          const Pose* pose, bool backdrop, bool skipBaked) {
  const Mat4 base = pose ? world * PoseMatrix((*pose)[PosePart::Root], Vec3(0)) : world;
  // The parts of a model that is baked are all judged at the model's
  // distance, as its baked mesh is, so the two always agree; other parts at
  // their own centres.
  const bool whole = !model.baked.meshes.empty();
  const float modelDistance = whole && pixelsPerUnit_ > 0 ? ModelDistance(model, world) : 0.0f;
  for (const CompiledPart& part : model.parts) {
    if (skipBaked && part.slot >= 0) continue;
    Mat4 m;
    if (pose && part.posePart > 0) {
      m = base * PoseMatrix(pose->parts[static_cast<size_t>(part.posePart)], part.pivot) *
          part.local;
    } else {
      m = base * part.local;
    }
    MeshKind mesh = part.mesh;
    if (pixelsPerUnit_ > 0 && DetailFor(mesh, 0) != mesh) {
      const float distance =
          whole ? modelDistance : std::max(glm::distance(Vec3(m[3]), eye_), 0.01f);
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
    CompiledModel* base = r->model.empty() ? nullptr : Library(r->model);
    const CompiledModel* own = nullptr;
    if (!r->parts.empty()) {
      Compile(r->parts, nullptr, scratch_);
      own = &scratch_;
    }
    const Animator* animator = r->animator();
    const Pose* pose = animator && animator->isActiveAndEnabled() ? &animator->pose() : nullptr;
    // Backdrops stay in parts: drawn last, behind everything, they are few.
    if (base && baking_ && !v.backdrop && !base->baked.meshes.empty()) {
      EmitBaked(*base, m, r->tint, pose);
      Emit(*base, m, r->tint, pose, false, true);
    } else if (base) {
      Emit(*base, m, r->tint, pose, v.backdrop);
    }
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
