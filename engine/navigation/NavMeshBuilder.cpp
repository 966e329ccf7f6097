/*
 * Turns a triangle soup into the bytes of a single Detour tile. A build checks its input, converts
 * the settings to cells, marks the walkable triangles, and runs them through Recast: voxels,
 * regions, outlines, then polygons with height detail. The result is packed into Detour's format
 * and copied into a vector. Each stage consumes the one before it, so the first failure ends the
 * build with its reason in `error` and no data.
 */
#include "engine/navigation/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <memory>

#include "engine/navigation/NavMeshGeometry.h"
#include "engine/navigation/RecastAllocation.h"

namespace engine {

namespace {

// Polygons of the built mesh carry this flag; queries include it.
constexpr unsigned short kWalkFlag = 1;
// Recast merges triangles into convex polygons of up to this many corners. Detour accepts no more
// than 6, so a larger value would make the packing fail.
constexpr int kVertsPerPoly = 6;

// Each Recast type has its own free function; the overloads let one deleter serve them all, picked
// by pointer type.
struct RecastDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastDeleter>;

// Height and radius round up, so the clearance is not less than asked; the climb rounds down, so
// no higher step is let through. With the defaults, a radius of 0.5 / 0.17 = 2.94 becomes 3 cells.
rcConfig configFor(const NavMeshSettings& s, const NavMeshGeometry& geometry) {
  rcConfig c{};
  c.cs = s.cellSize;
  c.ch = s.cellHeight;
  c.walkableSlopeAngle = s.agentMaxSlope;
  c.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  c.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
  c.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  c.maxEdgeLen = static_cast<int>(s.maxEdgeLength / s.cellSize);
  c.maxSimplificationError = s.maxEdgeError;
  // Areas are divided by the area of one cell: 1 m² / 0.0289 m² is 34.6, cut to 34 cells.
  c.minRegionArea = static_cast<int>(s.minRegionArea / (s.cellSize * s.cellSize));
  c.mergeRegionArea = static_cast<int>(s.mergeRegionArea / (s.cellSize * s.cellSize));
  c.maxVertsPerPoly = kVertsPerPoly;
  // Recast takes a distance of 0 as "no interior samples"; the floor of one cell keeps the
  // sampling on.
  c.detailSampleDist = std::max(s.detailSampleDistance, s.cellSize);
  c.detailSampleMaxError = s.detailSampleMaxError;
  const glm::vec3 lo = geometry.boundsMin();
  // Room above the highest surface so that standing on it has its full clearance.
  const glm::vec3 hi = geometry.boundsMax() + glm::vec3(0.0f, s.agentHeight, 0.0f);
  std::memcpy(c.bmin, glm::value_ptr(lo), sizeof c.bmin);
  std::memcpy(c.bmax, glm::value_ptr(hi), sizeof c.bmax);
  // Reads the bounds and the cell size, so both must be set before this call.
  rcCalcGridSize(c.bmin, c.bmax, c.cs, &c.width, &c.height);
  return c;
}

// Recast's area per triangle: walkable when asked and no steeper than the slope limit, facing up
// or down (the winding of the source is not trusted).
std::vector<unsigned char> triangleAreas(const NavMeshGeometry& geometry, float maxSlopeDegrees,
                                         int& walkableCount) {
  // The y of a unit normal is the cosine of the slope, so no angle is computed per triangle. A 45
  // degree limit gives 0.707: a 30 degree slope (0.866) passes, a 60 degree one (0.5) does not.
  const float minUp = std::cos(glm::radians(maxSlopeDegrees));
  const auto& v = geometry.vertices();
  std::vector<unsigned char> areas(geometry.triangleCount(), RC_NULL_AREA);
  walkableCount = 0;
  for (std::size_t t = 0; t < areas.size(); ++t) {
    if (geometry.areas()[t] != NavArea::Walkable) continue;
    const glm::vec3 n = glm::cross(v[3 * t + 1] - v[3 * t], v[3 * t + 2] - v[3 * t]);
    const float len = glm::length(n);
    // A triangle without area has a zero normal; testing that first avoids dividing by zero.
    // Skipped triangles keep RC_NULL_AREA but are still rasterised as solid.
    if (len <= 0.0f || std::abs(n.y) / len < minUp) continue;
    areas[t] = RC_WALKABLE_AREA;
    ++walkableCount;
  }
  return areas;
}

// What buildPolygons hands on. The two meshes may be used only when `error` is empty, since a late
// failure can leave them allocated but unfinished.
struct Stage {
  RecastPtr<rcPolyMesh> mesh;
  RecastPtr<rcPolyMeshDetail> detail;
  std::string error;
};

Stage buildPolygons(rcContext& ctx, rcConfig& cfg, const NavMeshGeometry& geometry,
                    const std::vector<unsigned char>& areas) {
  Stage out;
  RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid ||
      !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    out.error = "cannot allocate the voxel grid";
    return out;
  }
  // This overload takes no indices and reads nine floats per triangle in a row, which is how
  // vertices() is laid out. front() needs at least one vertex, ensured by the empty check in
  // build.
  if (!rcRasterizeTriangles(&ctx, glm::value_ptr(geometry.vertices().front()), areas.data(),
                            static_cast<int>(areas.size()), *solid, cfg.walkableClimb)) {
    out.error = "cannot rasterise the triangles";
    return out;
  }
  // The filters edit the spans in place, before the compact field is built from them. The first
  // can make low obstacles walkable again; the next two remove ledges and places without headroom,
  // so they must come after it.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  // The chain runs in order and stops at the first failure. Erosion pulls the surface in by the
  // agent's radius, so that a centre on the mesh keeps clear of walls, and it must precede the
  // distance field from which the regions grow. The border size is 0 because a single tile has no
  // neighbours.
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) ||
      !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
      !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    out.error = "cannot partition the walkable surface";
    return out;
  }
  RecastPtr<rcContourSet> contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
    out.error = "cannot trace the region outlines";
    return out;
  }
  out.mesh.reset(rcAllocPolyMesh());
  out.detail.reset(rcAllocPolyMeshDetail());
  if (!out.mesh || !out.detail || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *out.mesh) ||
      !rcBuildPolyMeshDetail(&ctx, *out.mesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                             *out.detail)) {
    out.error = "cannot build the polygon mesh";
  } else if (out.mesh->npolys == 0) {
    // Recast can succeed with nothing left, for example when erosion uses up a narrow surface.
    out.error = "no walkable surface";
  }
  return out;
}

bool packDetour(const rcConfig& cfg, const NavMeshSettings& s, rcPolyMesh& mesh,
                const rcPolyMeshDetail& detail, std::vector<std::uint8_t>& data) {
  // Recast leaves the flags for the caller to fill, and a polygon with none set matches no query
  // filter.
  for (int i = 0; i < mesh.npolys; ++i) mesh.flags[i] = mesh.areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
  dtNavMeshCreateParams p{};
  p.verts = mesh.verts;
  p.vertCount = mesh.nverts;
  p.polys = mesh.polys;
  p.polyAreas = mesh.areas;
  p.polyFlags = mesh.flags;
  p.polyCount = mesh.npolys;
  p.nvp = mesh.nvp;
  p.detailMeshes = detail.meshes;
  p.detailVerts = detail.verts;
  p.detailVertsCount = detail.nverts;
  p.detailTris = detail.tris;
  p.detailTriCount = detail.ntris;
  // These three are in world units, unlike the cell counts of the same names in rcConfig.
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.agentMaxClimb;
  std::memcpy(p.bmin, mesh.bmin, sizeof p.bmin);
  std::memcpy(p.bmax, mesh.bmax, sizeof p.bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* bytes = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &bytes, &size)) return false;
  // The buffer belongs to Detour's allocator, so it is copied out and given back with dtFree.
  data.assign(bytes, bytes + size);
  dtFree(bytes);
  return true;
}

}  // namespace

NavMeshBuildResult NavMeshBuilder::build(const NavMeshGeometry& geometry) const {
  // Must precede the first Recast or Detour allocation, because a block has to be freed by the
  // allocator it came from.
  routeRecastAllocations();
  NavMeshBuildResult result;
  if (geometry.empty()) {
    result.error = "no triangles";
    return result;
  }
  // Negating the whole condition also rejects NaN, which fails every comparison. Zero cell sizes
  // would be divisors in configFor.
  if (!(settings_.cellSize > 0.0f && settings_.cellHeight > 0.0f && settings_.agentHeight > 0.0f &&
        settings_.agentRadius >= 0.0f && settings_.agentMaxClimb >= 0.0f)) {
    result.error = "cell sizes and agent height must be positive";
    return result;
  }
  // False turns off Recast's logging and timers.
  rcContext ctx(false);
  rcConfig cfg = configFor(settings_, geometry);
  const std::vector<unsigned char> areas =
      triangleAreas(geometry, settings_.agentMaxSlope, result.walkableTriangleCount);
  if (result.walkableTriangleCount == 0) {
    result.error = "no walkable triangles";
    return result;
  }
  Stage stage = buildPolygons(ctx, cfg, geometry, areas);
  if (!stage.error.empty()) {
    result.error = std::move(stage.error);
    return result;
  }
  if (!packDetour(cfg, settings_, *stage.mesh, *stage.detail, result.data)) {
    result.error = "cannot pack the mesh for queries";
    return result;
  }
  result.polygonCount = stage.mesh->npolys;
  result.vertexCount = stage.mesh->nverts;
  // These are the bounds of the voxel grid, including the headroom added on top, so they reach
  // above the highest polygon.
  result.boundsMin = glm::vec3(stage.mesh->bmin[0], stage.mesh->bmin[1], stage.mesh->bmin[2]);
  result.boundsMax = glm::vec3(stage.mesh->bmax[0], stage.mesh->bmax[1], stage.mesh->bmax[2]);
  return result;
}

}  // namespace engine
