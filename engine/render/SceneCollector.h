#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/anim/Pose.h"
#include "engine/core/Math.h"
#include "engine/render/Frustum.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/ModelPart.h"

namespace gf {

class ModelLibrary;
class ModelRenderer;
class SceneObject;
class World;

// One model part as the GPU draws it: the rows of its 3 × 4 world matrix
// (unit shape to world), its rounding and its colour.
struct PartInstance {
  float rows[12];
  float round[4];
  uint8_t color[4];
};

// One corner of a baked model: model space (rest pose), its part's colour,
// the pose slot that moves it, and whether the part takes the renderer's
// tint (1) or not (0).
struct BakedVertex {
  Vec3 position;
  uint8_t color[4];
  float slot;
  float tint;
};

// Gathers the frame's visible model parts into one list per (mesh, material),
// so each list is one instanced draw, and the blob shadows into another.
// Compiled models are cached per library model. A model on an object with an
// enabled Animator is drawn in the animator's pose: the root pose moves the
// whole model, each part named by a pose part turns about its joint's pivot.
//
// With baking on, the lit parts of a small library model with rounded parts
// are baked into one mesh (per level of detail) and a whole model is one
// instance: a row of world
// matrices, one per pose slot (parts that move together), and the tint.
class SceneCollector {
 public:
  // Models larger than this (world units of bounding radius at scale 1)
  // are not baked.
  static constexpr float kBakedRadius = 2.0f;
  // Pose slots of a baked model: slot 0 moves with the whole model, the
  // others each with one pose part about one pivot.
  static constexpr int kBakedSlots = 12;
  // Texels (RGBA floats) of one baked instance: the tint, then three matrix
  // rows per slot (only a model's own slots are filled).
  static constexpr int kBakedRowTexels = 3 * kBakedSlots + 1;
  struct BakedRow {
    float texels[kBakedRowTexels * 4];
  };
  // One level of detail of one baked model, in the baked index list.
  struct BakedMesh {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    uint32_t parts = 0;  // model parts it stands for
    int slots = 0;       // pose slots its model uses
  };

  static constexpr int kMaterialCount = 3;
  static constexpr int kMeshCount = static_cast<int>(MeshKind::count);
  // Models larger than this (world units of bounding radius: the ground,
  // buildings) are backdrops, drawn after everything in front of them so
  // the depth test spares most of their pixels.
  static constexpr float kBackdropRadius = 12.0f;
  // Groups in draw order: everything else first, then backdrops; within
  // each, by mesh and then material.
  static constexpr int kGroupCount = 2 * kMeshCount * kMaterialCount;
  static int GroupIndex(MeshKind mesh, PartMaterial material, bool backdrop = false) {
    return (backdrop ? kMeshCount * kMaterialCount : 0) + static_cast<int>(mesh) * kMaterialCount +
           static_cast<int>(material);
  }
  static MeshKind GroupMesh(int group) {
    return static_cast<MeshKind>((group / kMaterialCount) % kMeshCount);
  }
  static PartMaterial GroupMaterial(int group) {
    return static_cast<PartMaterial>(group % kMaterialCount);
  }

  // The library models are looked up in; may be null (inline parts only).
  void SetLibrary(const ModelLibrary* library);

  // Replaces the lists with the enabled ModelRenderers of `world` whose
  // bounds meet `frustum`, nearest first within each list (so the depth test
  // spares the pixels behind them). With a view (eye and view direction in
  // world space, and the screen pixels a 1-unit object covers at distance 1)
  // small rounded parts take coarser meshes; without one every part is drawn
  // at full detail.
  void Collect(const World& world, const Frustum& frustum);
  void SetDetailView(const Vec3& eye, const Vec3& forward, float pixelsPerUnit) {
    eye_ = eye;
    forward_ = forward;
    pixelsPerUnit_ = pixelsPerUnit;
  }
  // Adds one model at a world matrix (icons, previews).
  void AddModel(const ModelDef& model, const Mat4& world, const Color& tint = Color(1),
                const Pose* pose = nullptr);
  void Clear();

  // Bakes library models (off by default: every part is its own instance).
  void SetBaking(bool on) { baking_ = on; }

  // Baked meshes met so far, and this frame's instances of each (nearest
  // first). The geometry only grows; its version changes when it does.
  const std::vector<BakedVertex>& bakedVertices() const { return bakedVertices_; }
  const std::vector<uint32_t>& bakedIndices() const { return bakedIndices_; }
  uint64_t bakedVersion() const { return bakedVersion_; }
  size_t bakedMeshCount() const { return bakedMeshes_.size(); }
  const BakedMesh& bakedMesh(size_t index) const { return bakedMeshes_[index]; }
  const std::vector<BakedRow>& bakedRows(size_t index) const { return bakedRows_[index]; }
  size_t bakedInstanceCount() const;

  const std::vector<PartInstance>& group(int index) const {
    return groups_[static_cast<size_t>(index)];
  }
  // Blob shadows: centre (xyz, world) and radius (w).
  const std::vector<Vec4>& shadows() const { return shadows_; }
  size_t instanceCount() const;
  size_t culledCount() const { return culled_; }

 private:
  struct CompiledPart {
    MeshKind mesh;
    PartMaterial material;
    Mat4 local;  // unit shape to model space
    Vec3 round;
    Color color;
    bool tint;
    int posePart;          // a PosePart, or -1 for a part that never moves
    Vec3 pivot;            // where the part turns
    int slot = -1;         // its pose slot when baked
    float detailSize = 0;  // what its level of detail is judged by (model units)
  };
  // A model's baked parts: their slots, where their level of detail changes
  // (in screen pixels per model unit at the model's distance, ascending),
  // and the baked mesh of each band between those (-1: not baked yet).
  struct Baked {
    int slots = 0;
    int slotPart[kBakedSlots] = {};
    Vec3 slotPivot[kBakedSlots] = {};
    std::vector<float> breaks;
    std::vector<int> meshes;
  };
  struct CompiledModel {
    std::vector<CompiledPart> parts;
    Vec3 centre{0};  // bounding sphere, model space
    float radius = 0;
    float footprint = 0;  // shadow radius at scale 1
    Baked baked;
  };

  static void Compile(const std::vector<ModelPart>& parts, const ModelDef* def, CompiledModel& out);
  static void PlanBaking(CompiledModel& model);
  CompiledModel* Library(const std::string& name);
  void Emit(const CompiledModel& model, const Mat4& world, const Color& tint, const Pose* pose,
            bool backdrop, bool skipBaked = false);
  void EmitBaked(CompiledModel& model, const Mat4& world, const Color& tint, const Pose* pose);
  int BakeMesh(const CompiledModel& model, float pixelsPerUnit);
  // From the eye to the centre of the model's bounds (at least 0.01).
  float ModelDistance(const CompiledModel& model, const Mat4& world) const;

  const ModelLibrary* library_ = nullptr;
  std::unordered_map<std::string, CompiledModel> compiled_;
  bool baking_ = false;
  std::vector<BakedVertex> bakedVertices_;
  std::vector<uint32_t> bakedIndices_;
  std::vector<BakedMesh> bakedMeshes_;
  std::vector<std::vector<BakedRow>> bakedRows_;
  uint64_t bakedVersion_ = 0;
  std::unordered_set<std::string> reportedMissing_;
  CompiledModel scratch_;
  std::array<std::vector<PartInstance>, kGroupCount> groups_;
  std::vector<Vec4> shadows_;
  size_t culled_ = 0;
  struct Visible {
    float depth;
    ModelRenderer* renderer;
    bool backdrop;
  };
  std::vector<Visible> visible_;
  Vec3 eye_{0, 0, 0};
  Vec3 forward_{0, 0, 1};
  float pixelsPerUnit_ = 0;  // 0: full detail
};

}  // namespace gf
