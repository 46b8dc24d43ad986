/*
 * Turns a layout of flat rectangles and blockers into one packed Detour tile. Build measures the
 * usable surfaces, picks cell sizes that fit the grid limits, and rasterizes the surfaces into
 * voxels. It then cuts out obstacles, erodes by the agent radius, and goes through regions,
 * contours and polygons to the packed bytes. Each stage reads the one before it, so their order is
 * fixed. A stage that fails leaves its reason in the result's problem text and returns with no
 * tile.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace gf {
namespace {

// Recast objects have to go back through Recast's own free functions; these deleters let every
// early return in Build release what it holds.
struct HeightfieldDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

constexpr unsigned short kWalkFlag = 1;

float Positive(float v, float fallback) {
  return std::isfinite(v) && v > 0 ? v : fallback;
}

// Keeps a surface's top just under a voxel boundary, so the span top Recast
// rounds it up to lands a hundredth of a cell above the real height.
float AlignedBase(float referenceTop, float lowestTop, float ch) {
  // With a reference top of 2, a lowest top of 0 and ch 0.5, below is 3 and cells is 7, so the
  // base is 2 - 6.99 * 0.5 = -1.495. The top then lies 6.99 cells up and rounds to 7, which is
  // 2.005. The base always ends more than one unit under the lowest top.
  const float below = referenceTop - (lowestTop - 1.0f);
  const float cells = std::ceil(below / ch) + 1.0f;
  return referenceTop - (cells - 0.01f) * ch;
}

}  // namespace

NavBuildSettings NavBuildSettings::Sane() const {
  const NavBuildSettings d;
  NavBuildSettings s = *this;
  s.cellSize = Positive(cellSize, d.cellSize);
  s.cellHeight = Positive(cellHeight, d.cellHeight);
  // Zero is a valid radius, climb and region area, unlike the sizes that go through Positive; a
  // zero cell size would be divided by later.
  s.agentRadius = std::isfinite(agentRadius) && agentRadius >= 0 ? agentRadius : d.agentRadius;
  s.agentHeight = Positive(agentHeight, d.agentHeight);
  s.agentClimb = std::isfinite(agentClimb) && agentClimb >= 0 ? agentClimb : d.agentClimb;
  s.maxEdgeLength = Positive(maxEdgeLength, d.maxEdgeLength);
  s.minRegionArea =
      std::isfinite(minRegionArea) && minRegionArea >= 0 ? minRegionArea : d.minRegionArea;
  if (s.maxGridCells < 1024) s.maxGridCells = d.maxGridCells;
  return s;
}

NavMeshData NavMeshBuilder::Build(const NavLayout& layout, const NavBuildSettings& asked) {
  NavMeshData out;
  const NavBuildSettings st = asked.Sane();

  // Bounds of everything walkable, and the surface with the largest area: its
  // height is reproduced exactly, the others within one cell height.
  float minX = 1e30f, minZ = 1e30f, maxX = -1e30f, maxZ = -1e30f;
  float minTop = 1e30f, maxTop = -1e30f, referenceTop = 0, referenceArea = -1;
  int usable = 0;
  for (const auto& s : layout.surfaces) {
    // Written as a negated test so that NaN sizes are skipped too. The rasterizing loop repeats it
    // and must stay the same, or it would draw surfaces the bounds do not cover.
    if (!(s.halfSize.x > 0 && s.halfSize.y > 0) || !std::isfinite(s.top)) continue;
    Vec2 c[4];
    NavLayout::Corners(s.center, s.halfSize, s.yawDegrees, c);
    for (const Vec2& p : c) {
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minZ = std::min(minZ, p.y);
      maxZ = std::max(maxZ, p.y);
    }
    minTop = std::min(minTop, s.top);
    maxTop = std::max(maxTop, s.top);
    const float area = s.halfSize.x * s.halfSize.y;
    // The product is a quarter of the real area, which is enough for comparing. On a tie the first
    // surface stays the reference, so the choice follows the layout's order.
    if (area > referenceArea) {
      referenceArea = area;
      referenceTop = s.top;
    }
    ++usable;
  }
  if (usable == 0) {
    out.problem = layout.surfaces.empty() ? "there is no walkable surface"
                                          : "every walkable surface has zero size";
    return out;
  }

  float cs = st.cellSize;
  const float spanX = maxX - minX + 2 * cs;
  const float spanZ = maxZ - minZ + 2 * cs;
  // Counted in double, since the product of two large spans could pass what a float holds exactly.
  const double cells = std::ceil(spanX / cs) * std::ceil(spanZ / cs);
  if (cells > static_cast<double>(st.maxGridCells)) {
    // The cell size whose square cells would just fill the limit, plus one percent for rounding up
    // to whole cells: 1000 x 1000 units with a limit of 1000000 cells gives 1.01.
    cs =
        static_cast<float>(std::sqrt(static_cast<double>(spanX) * spanZ / st.maxGridCells)) * 1.01f;
    // Only a notice here: the build goes on with the larger cells, and a later failure overwrites
    // the text.
    out.problem = "the layout is " + std::to_string(static_cast<int>(spanX)) + " x " +
                  std::to_string(static_cast<int>(spanZ)) + " units; cell size raised to " +
                  std::to_string(cs);
  }
  float ch = st.cellHeight;
  const float verticalRange = (maxTop - minTop) + st.agentHeight + 3.0f;
  const float maxCells = static_cast<float>(RC_SPAN_MAX_HEIGHT - 64);
  // Recast keeps span heights in a few bits, so a tall layout gets coarser vertical cells. This
  // has to come before AlignedBase, which aligns to the final ch.
  if (verticalRange / ch > maxCells) ch = verticalRange / maxCells;
  out.cellSize = cs;

  float bmin[3] = {minX - cs, AlignedBase(referenceTop, minTop, ch), minZ - cs};
  float bmax[3] = {maxX + cs, maxTop + st.agentHeight + 1.0f, maxZ + cs};
  int width = 0, height = 0;
  rcCalcGridSize(bmin, bmax, cs, &width, &height);

  // Height and radius round up and climb rounds down, so the voxel agent is never given more room
  // than the real one. The 1e-3 absorbs division noise: a ratio of 9.0001 stays 9 instead of
  // becoming 10. A climb of 0.5 with ch 0.2 gives 2 cells.
  const int walkableHeight = static_cast<int>(std::ceil(st.agentHeight / ch - 1e-3f));
  const int walkableClimb = static_cast<int>(std::floor(st.agentClimb / ch + 1e-3f));
  const int walkableRadius = static_cast<int>(std::ceil(st.agentRadius / cs - 1e-3f));

  // Logging and timers are off; failures are reported through the problem text instead.
  rcContext ctx(false);
  std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, width, height, bmin, bmax, cs, ch)) {
    out.problem = "out of memory for a " + std::to_string(width) + " x " + std::to_string(height) +
                  " heightfield";
    return out;
  }
  for (const auto& s : layout.surfaces) {
    if (!(s.halfSize.x > 0 && s.halfSize.y > 0) || !std::isfinite(s.top)) continue;
    Vec2 c[4];
    NavLayout::Corners(s.center, s.halfSize, s.yawDegrees, c);
    float v[4][3];
    for (int i = 0; i < 4; ++i) {
      v[i][0] = c[i].x;
      v[i][1] = s.top;
      v[i][2] = c[i].y;
    }
    // Two triangles share the diagonal from corner 0 to corner 2. The area is given as walkable
    // directly, so no slope test is made.
    rcRasterizeTriangle(&ctx, v[0], v[1], v[2], RC_WALKABLE_AREA, *solid, walkableClimb);
    rcRasterizeTriangle(&ctx, v[0], v[2], v[3], RC_WALKABLE_AREA, *solid, walkableClimb);
  }
  // Surfaces stacked closer than an agent's height leave only the upper one.
  // No ledge filter: a surface's open edge is already eroded by the radius.
  rcFilterWalkableLowHeightSpans(&ctx, walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *solid, *chf)) {
    out.problem = "out of memory for the compact heightfield";
    return out;
  }
  // The compact heightfield has its own copy of the spans, so the solid one is released early to
  // lower peak memory.
  solid.reset();

  // Obstacles are marked before erosion, which then treats them as walls and
  // keeps the agent radius away from them too.
  for (const auto& o : layout.obstacles) {
    // Voxel tops are truncated to whole cells: a cell's worth of slack each
    // way blocks a floor level with the obstacle's top and frees one that
    // leaves exactly an agent's height under its bottom.
    const float hmin = o.bottom - st.agentHeight + ch;
    const float hmax = o.top + ch;
    if (!std::isfinite(hmin) || !std::isfinite(hmax)) continue;
    if (o.shape == NavObstacleFootprint::Shape::Box) {
      if (!(o.halfSize.x > 0 && o.halfSize.y > 0)) continue;
      Vec2 c[4];
      NavLayout::Corners(o.center, o.halfSize, o.yawDegrees, c);
      float verts[12];
      for (int i = 0; i < 4; ++i) {
        verts[i * 3 + 0] = c[i].x;
        verts[i * 3 + 1] = hmin;
        verts[i * 3 + 2] = c[i].y;
      }
      rcMarkConvexPolyArea(&ctx, verts, 4, hmin, hmax, RC_NULL_AREA, *chf);
    } else {
      if (!(o.radius > 0)) continue;
      const float base[3] = {o.center.x, hmin, o.center.y};
      // Takes a height rather than a top: bottom 0, top 1, agent height 2 and ch 0.2 give a base
      // at -1.8 and a height of 3, ending at hmax 1.2.
      rcMarkCylinderArea(&ctx, base, o.radius, hmax - hmin, RC_NULL_AREA, *chf);
    }
  }
  // A radius of zero cells needs no erosion and skips the call.
  if (walkableRadius > 0 && !rcErodeWalkableArea(&ctx, walkableRadius, *chf)) {
    out.problem = "out of memory while eroding the walkable area";
    return out;
  }
  int walkable = 0;
  for (int i = 0; i < chf->spanCount; ++i)
    if (chf->areas[i] != RC_NULL_AREA) ++walkable;
  if (walkable == 0) {
    out.problem = "obstacles and the agent radius cover every surface";
    return out;
  }

  // Region limits are counted in cells, so areas are divided by the area of one cell: 2 square
  // units at cs 0.5 make 8 cells, and the merge size of 20 makes 80.
  const int minRegion = static_cast<int>(std::ceil(st.minRegionArea / (cs * cs)));
  const int mergeRegion = static_cast<int>(std::ceil(20.0f / (cs * cs)));
  bool regionsOk = false;
  switch (st.partition) {
    case NavBuildSettings::Partition::Watershed:
      // The watershed reads the distance field, so that is built first; the other two partitions
      // do without it.
      regionsOk =
          rcBuildDistanceField(&ctx, *chf) && rcBuildRegions(&ctx, *chf, 0, minRegion, mergeRegion);
      break;
    case NavBuildSettings::Partition::Monotone:
      regionsOk = rcBuildRegionsMonotone(&ctx, *chf, 0, minRegion, mergeRegion);
      break;
    case NavBuildSettings::Partition::Layers:
      regionsOk = rcBuildLayerRegions(&ctx, *chf, 0, minRegion);
      break;
  }
  if (!regionsOk) {
    out.problem = "region partitioning failed";
    return out;
  }

  std::unique_ptr<rcContourSet, ContourDeleter> contours(rcAllocContourSet());
  // An edge length below one cell truncates to 0, which Recast takes as no limit. Only edges along
  // walls are split by this length.
  const int maxEdgeCells = static_cast<int>(st.maxEdgeLength / cs);
  if (!contours ||
      !rcBuildContours(&ctx, *chf, 1.3f, maxEdgeCells, *contours, RC_CONTOUR_TESS_WALL_EDGES)) {
    out.problem = "contour tracing failed";
    return out;
  }
  // Regions under the minimum size were dropped during partitioning, so a small walkable area can
  // end with no contour at all.
  if (contours->nconts == 0) {
    out.problem = "the walkable area is too small to keep";
    return out;
  }

  std::unique_ptr<rcPolyMesh, PolyMeshDeleter> mesh(rcAllocPolyMesh());
  if (!mesh || !rcBuildPolyMesh(&ctx, *contours, DT_VERTS_PER_POLYGON, *mesh)) {
    out.problem = "polygon mesh building failed";
    return out;
  }
  if (mesh->npolys == 0) {
    out.problem = "the walkable area is too small to keep";
    return out;
  }
  // Detour indexes vertices with 16 bits and refuses such a mesh; testing here gives a message
  // that says what to change.
  if (mesh->nverts >= 0xffff) {
    out.problem = "the mesh has more than 65534 vertices; use a coarser cell size";
    return out;
  }
  // Surfaces are flat, so no height samples are needed: a sample spacing
  // longer than any edge gives one detail triangle fan per polygon. (A
  // spacing of 0 would skip building the polygon's outline and crash.)
  std::unique_ptr<rcPolyMeshDetail, DetailDeleter> detail(rcAllocPolyMeshDetail());
  if (!detail || !rcBuildPolyMeshDetail(&ctx, *mesh, *chf, 1.0e4f, ch, *detail)) {
    out.problem = "detail mesh building failed";
    return out;
  }
  // Recast lifts detail vertices one cell above the voxel tops, which suits
  // sampled terrain; our tops are exact planes, so take the lift back off.
  for (int i = 0; i < detail->nverts; ++i) detail->verts[i * 3 + 1] -= chf->ch;

  // Recast leaves the flags at zero, and Detour's default filter passes only polygons with some
  // flag set, so without this no query would find a polygon.
  for (int i = 0; i < mesh->npolys; ++i)
    mesh->flags[i] = mesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

  dtNavMeshCreateParams params;
  // Zeroed fields mean no off-mesh connections and tile position 0, 0.
  std::memset(&params, 0, sizeof params);
  // These pointers are borrowed: mesh and detail must live until dtCreateNavMeshData has copied
  // them into its own buffer.
  params.verts = mesh->verts;
  params.vertCount = mesh->nverts;
  params.polys = mesh->polys;
  params.polyAreas = mesh->areas;
  params.polyFlags = mesh->flags;
  params.polyCount = mesh->npolys;
  params.nvp = mesh->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  // Detour takes the agent's sizes in world units, unlike the cell counts given to Recast above.
  params.walkableHeight = st.agentHeight;
  params.walkableRadius = st.agentRadius;
  params.walkableClimb = st.agentClimb;
  rcVcopy(params.bmin, mesh->bmin);
  rcVcopy(params.bmax, mesh->bmax);
  params.cs = cs;
  params.ch = ch;
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size) || !data) {
    out.problem = "Detour could not pack the mesh";
    return out;
  }
  // The buffer comes from Detour's allocator, so it is copied into the result and given back with
  // dtFree.
  out.tile.assign(data, data + size);
  dtFree(data);
  out.polyCount = mesh->npolys;
  out.vertexCount = mesh->nverts;
  return out;
}

}  // namespace gf
