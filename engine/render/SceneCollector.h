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

// Gathers the frame's visible model parts into one list per (mesh, material),
// so each list is one instanced draw, and the blob shadows into another.
// Compiled models are cached per library model. A model on an object with an
// enabled Animator is drawn in the animator's pose: the root pose moves the
// whole model, each part named by a pose part turns about its joint's pivot.
class SceneCollector {
 public:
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
    int posePart;  // a PosePart, or -1 for a part that never moves
    Vec3 pivot;    // where the part turns
  };
  struct CompiledModel {
    std::vector<CompiledPart> parts;
    Vec3 centre{0};  // bounding sphere, model space
    float radius = 0;
    float footprint = 0;  // shadow radius at scale 1
  };

  static void Compile(const std::vector<ModelPart>& parts, const ModelDef* def, CompiledModel& out);
  const CompiledModel* Library(const std::string& name);
  void Emit(const CompiledModel& model, const Mat4& world, const Color& tint, const Pose* pose,
            bool backdrop);

  const ModelLibrary* library_ = nullptr;
  std::unordered_map<std::string, CompiledModel> compiled_;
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
