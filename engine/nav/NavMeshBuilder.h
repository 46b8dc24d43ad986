#pragma once

#include <string>
#include <vector>

#include "engine/nav/NavLayout.h"

namespace gf {

// How a layout is voxelised. Lengths in world units.
struct NavBuildSettings {
  enum class Partition { Watershed, Monotone, Layers };

  // Horizontal voxel. The agent radius is rounded up to whole cells (0.4 at
  // 0.25 keeps agents 0.5 off walls): 0.25 builds a map-sized layout in half
  // the time 0.2 takes (BM_NavBuild), and the extra tenth is invisible.
  float cellSize = 0.25f;
  float cellHeight = 0.05f;  // vertical voxel; error of the mesh's height on raised surfaces
  float agentRadius = 0.4f;  // walls and surface edges are kept this far from the mesh
  float agentHeight = 2.0f;  // clearance needed under anything overhead
  float agentClimb = 0.4f;   // steps up to this height join two surfaces
  float maxEdgeLength = 12.0f;
  float minRegionArea = 0.64f;  // islands smaller than this (square units) are dropped
  Partition partition = Partition::Watershed;
  // A layout that would need more cells than this is voxelised with a coarser
  // cell (logged), so a huge scene costs time, never the frame loop's memory.
  long maxGridCells = 4L * 1024 * 1024;

  // Sanitised copy: non-finite or non-positive values fall back to defaults.
  NavBuildSettings Sane() const;
  bool operator==(const NavBuildSettings&) const = default;
};

// The result of a build: Detour tile data for a single-tile mesh, or nothing.
struct NavMeshData {
  std::vector<unsigned char> tile;  // empty when nothing is walkable
  int polyCount = 0;
  int vertexCount = 0;
  float cellSize = 0;   // as used; coarser than asked for very large layouts
  std::string problem;  // why the tile is empty, or what was adjusted; for the log
  bool empty() const { return tile.empty(); }
};

// Builds navigation meshes with Recast: surfaces' top faces are rasterised as
// walkable, carved obstacles mark the cells under them unwalkable, and the
// walkable area is then eroded by the agent radius (so obstacles grow by it).
// One tile covers the whole layout. A map-sized layout (100 x 100 units with
// dozens of obstacles) builds in about 50 ms (BM_NavBuild): a short hitch at
// a rare unlock, repeated layouts come from NavWorld's cache, and a single
// tile keeps paths, corridors and queries free of tile seams.
class NavMeshBuilder {
 public:
  // Never throws and never crashes on bad input; an empty or fully blocked
  // layout gives an empty result with `problem` set.
  static NavMeshData Build(const NavLayout& layout, const NavBuildSettings& settings);
};

}  // namespace gf
