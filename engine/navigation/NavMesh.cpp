/*
 * Holds a Detour navigation mesh with its query and crowd, answers position and path queries, and
 * walks agents over the surface. A build replaces all three objects together and then puts the
 * registered agents back. An agent's slot_ is its index in the crowd, or -1 while it is registered
 * but not placed. version_ changes whenever the mesh is replaced or cleared, so paths holding
 * polygon ids of a former mesh are refused. Each tick carries outside moves into the crowd,
 * updates it once and writes the results to the transforms. Path searches share buffers in Impl,
 * so they must not overlap.
 */
#include "engine/navigation/NavMesh.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourNode.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshGeometry.h"
#include "engine/navigation/RecastAllocation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

// Detour can be configured with 64-bit references. The polygon ids of a NavMeshPath are handed
// straight to the corridor as dtPolyRef, so the sizes have to agree.
static_assert(sizeof(dtPolyRef) == sizeof(std::uint32_t), "paths keep polygon references as 32-bit ids");

namespace {

// Size of both the crowd and Impl::slots, which are indexed by the same number.
constexpr int kMaxAgents = 256;
constexpr int kMaxPathPolygons = 256;
constexpr int kMaxCorners = 64;
// Nodes one search may visit; a search that runs out of them can end short of its goal and then
// yields a partial path.
constexpr int kMaxSearchNodes = 4096;
// Crowd neighbourhoods and placement boxes are sized for agents up to this radius.
constexpr float kCrowdMaxAgentRadius = 1.0f;
// A destination that moves less than this is followed by sliding the path's end over the mesh.
constexpr float kFollowDistance = 1.0f;
// An agent this close to where it should stop has arrived.
constexpr float kArrivalTolerance = 0.02f;
constexpr float kBrakingShare = 0.7f;
// Below this speed an agent keeps its heading.
constexpr float kTurnMinSpeed = 0.1f;
// Compared with squared lengths, so it stands for a move of 0.0001 units.
constexpr float kMovedEpsilonSq = 1e-8f;
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

// Detour objects come from its own allocation functions and have to go back through the matching
// free functions, not through delete.
struct DetourDeleter {
  void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
  void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
  void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};
template <class T>
using DetourPtr = std::unique_ptr<T, DetourDeleter>;

glm::vec3 toGlm(const float* p) {
  return {p[0], p[1], p[2]};
}

struct Point {
  float v[3];
  explicit Point(const glm::vec3& p) : v{p.x, p.y, p.z} {}
};

std::string_view statusName(NavMeshPathStatus status) {
  switch (status) {
    case NavMeshPathStatus::Complete:
      return "complete";
    case NavMeshPathStatus::Partial:
      return "partial";
    // Falls out of the switch to the final return, so the function returns a name for any value.
    case NavMeshPathStatus::Invalid:
      break;
  }
  return "invalid";
}

// The nearest point of the polygons a box query touches.
class NearestPoint final : public dtPolyQuery {
 public:
  NearestPoint(const dtNavMeshQuery& query, const float* center) : query_(query), center_(center) {}

  // Detour may hand over the polygons in several batches, so the best result lives in members and
  // carries over between calls. On equal distances the polygon seen first stays.
  void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
    for (int i = 0; i < count; ++i) {
      float closest[3];
      if (!dtStatusSucceed(query_.closestPointOnPoly(refs[i], center_, closest, nullptr))) continue;
      const float d = dtVdistSqr(center_, closest);
      if (d >= bestDistanceSq) continue;
      bestDistanceSq = d;
      best = refs[i];
      dtVcopy(point, closest);
    }
  }

  dtPolyRef best = 0;
  float point[3] = {0.0f, 0.0f, 0.0f};
  float bestDistanceSq = std::numeric_limits<float>::max();

 private:
  const dtNavMeshQuery& query_;
  const float* center_;
};

// Length of the polyline from `from` through corners packed as x, y, z. From (0,0,0) through
// (3,0,0) and (3,0,4) it gives 3 + 4 = 7; with no corners it gives 0.
float cornerDistance(const float* from, const float* corners, int count) {
  float total = 0.0f;
  const float* previous = from;
  for (int i = 0; i < count; ++i) {
    total += dtVdist(previous, corners + 3 * i);
    previous = corners + 3 * i;
  }
  return total;
}

// Builds the complete parameter set, because the crowd replaces all of an agent's parameters on an
// update. The ranges grow with the agent: a radius of 0.5 gives a query range of 4 and an
// optimization range of 15.
dtCrowdAgentParams crowdParams(float radius, float height, float acceleration, float maxSpeed) {
  dtCrowdAgentParams p{};
  p.radius = radius;
  p.height = height;
  p.maxAcceleration = acceleration;
  p.maxSpeed = maxSpeed;
  p.collisionQueryRange = radius * 8.0f;
  p.pathOptimizationRange = radius * 30.0f;
  p.separationWeight = 2.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                  DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  return p;
}

// Brings an angle into -180 up to, but not including, 180, so a difference of headings becomes the
// shorter turn. 350 becomes 530, then 170, then -10. fmod keeps the sign of its input, hence the
// correction for negative values: -190 gives -10, then 350, then 170.
float wrapDegrees(float degrees) {
  degrees = std::fmod(degrees + 180.0f, 360.0f);
  if (degrees < 0.0f) degrees += 360.0f;
  return degrees - 180.0f;
}

}  // namespace

struct NavMesh::Impl {
  struct Nearest {
    dtPolyRef ref = 0;
    glm::vec3 point{0.0f};
  };

  // The mesh works directly in this buffer, so it must outlive the mesh. Members are destroyed in
  // reverse order, which releases the crowd first, then the query, the mesh and last the data.
  std::vector<std::uint8_t> data;
  DetourPtr<dtNavMesh> mesh;
  DetourPtr<dtNavMeshQuery> query;
  DetourPtr<dtCrowd> crowd;
  dtQueryFilter filter;
  int polygons = 0;

  std::vector<NavMeshAgent*> agents;  // enabled agents, on the mesh or not
  // slots[i] is the agent whose slot_ is i, or null for a free slot; placed counts the entries
  // that are not null.
  std::array<NavMeshAgent*, kMaxAgents> slots{};
  int placed = 0;

  // Work buffers reused by searches and corner lookups; their contents last only until the next
  // such call.
  std::array<dtPolyRef, kMaxPathPolygons> polys{};
  std::array<float, 3 * kMaxCorners> cornerVerts{};
  std::array<unsigned char, kMaxCorners> cornerFlags{};
  std::array<dtPolyRef, kMaxCorners> cornerRefs{};
  // Holds the path while sendAgent() plans. setAgentPath() also recognizes it by address to tell a
  // freshly planned path from a caller's.
  NavMeshPath scratch;

  Nearest nearest(const glm::vec3& point, float maxDistance) const {
    // The negated comparison turns away NaN as well as negative distances.
    if (!query || !(maxDistance >= 0.0f)) return {};
    const Point center(point);
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    NearestPoint collect(*query, center.v);
    query->queryPolygons(center.v, extents, &filter, &collect);
    // The query covers a box, whose corners lie farther out than maxDistance. With a distance of
    // 2, a point offset by (1.5, 1.5, 0) is inside the box, but its squared distance of 4.5
    // exceeds 4 and it is rejected.
    if (collect.best == 0 || collect.bestDistanceSq > maxDistance * maxDistance) return {};
    return {collect.best, toGlm(collect.point)};
  }

  // A path from a known polygon and point to the mesh point nearest `to` within `snap`; when that
  // point cannot be reached, a Partial path to the reachable point closest to it.
  bool findPath(dtPolyRef startRef, const glm::vec3& start, const glm::vec3& to, float snap,
                NavMeshPath& out) {
    const Nearest end = nearest(to, snap);
    if (startRef == 0 || end.ref == 0) return false;
    const Point a(start);
    Point b(end.point);
    int count = 0;
    dtStatus status =
        query->findPath(startRef, end.ref, a.v, b.v, &filter, polys.data(), &count, kMaxPathPolygons);
    if (dtStatusFailed(status) || count == 0) return false;
    // The second test also catches a route cut off by the size of the polygon buffer.
    const bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || polys[last(count)] != end.ref;
    if (partial) {
      // Must follow the search directly, since it reads the nodes that search left behind. It also
      // moves b to the reachable point, so the new search and the corners below end there.
      const dtPolyRef closest = closestReached(b.v, b.v);
      status = query->findPath(startRef, closest, a.v, b.v, &filter, polys.data(), &count, kMaxPathPolygons);
      if (dtStatusFailed(status) || count == 0) return false;
    }
    int corners = 0;
    query->findStraightPath(a.v, b.v, polys.data(), count, cornerVerts.data(), cornerFlags.data(),
                            cornerRefs.data(), &corners, kMaxCorners);
    if (corners == 0) return false;
    // Corners are appended, so callers clear the path first. Nothing is written to `out` before
    // this point, and a failed search leaves it as it was.
    for (int i = 0; i < corners; ++i) out.corners_.push_back(toGlm(cornerVerts.data() + 3 * i));
    out.polygons_.assign(polys.begin(), polys.begin() + count);
    out.status_ = partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
    return true;
  }

  // Of the polygons the last search reached, the one with the point closest to `target`; that
  // point goes to `closest`.
  dtPolyRef closestReached(const float* target, float* closest) const {
    const dtNodePool& pool = *query->getNodePool();
    dtPolyRef best = 0;
    float bestDistanceSq = std::numeric_limits<float>::max();
    float wanted[3];
    // Callers may pass the same array for `target` and `closest`. The copy keeps the goal fixed
    // while `closest` is overwritten.
    dtVcopy(wanted, target);
    // Node indices in the pool start at 1; 0 stands for no node.
    for (int i = 1; i <= pool.getNodeCount(); ++i) {
      const dtNode& node = *pool.getNodeAtIdx(static_cast<unsigned>(i));
      float point[3];
      if (!dtStatusSucceed(query->closestPointOnPoly(node.id, wanted, point, nullptr))) continue;
      const float d = dtVdistSqr(wanted, point);
      if (d >= bestDistanceSq) continue;
      bestDistanceSq = d;
      best = node.id;
      dtVcopy(closest, point);
    }
    return best;
  }

  static std::size_t last(int count) { return static_cast<std::size_t>(count - 1); }

  // Releases users before what they use: the crowd and the query refer to the mesh, and the mesh
  // refers to the data. Agents keep their slot_ values, so callers reset those themselves.
  void clearCrowd() {
    crowd.reset();
    query.reset();
    mesh.reset();
    data.clear();
    polygons = 0;
    slots.fill(nullptr);
    placed = 0;
  }
};

NavMesh::NavMesh(World& world, const NavMeshSettings& settings)
    : world_(world), settings_(settings), impl_(std::make_unique<Impl>()) {
  routeRecastAllocations();
  impl_->agents.reserve(kMaxAgents);
  world_.addSystem(kPhase, *this);
}

NavMesh::~NavMesh() {
  // Agents can outlive the mesh; without this they would keep a dangling pointer to it.
  for (NavMeshAgent* agent : impl_->agents) {
    agent->mesh_ = nullptr;
    agent->slot_ = -1;
  }
  world_.removeSystem(*this);
}

// --- building -------------------------------------------------------------------------------

bool NavMesh::build(const NavMeshGeometry& geometry) {
  NavMeshBuildResult result = NavMeshBuilder(settings_).build(geometry);
  if (!result.ok()) {
    Trace::event("navmesh_build_failed")
        .str("reason", result.error)
        .integer("triangles", static_cast<std::int64_t>(geometry.triangleCount()));
    // A failed build also removes the mesh that was there before, so agents do not go on walking
    // over outdated ground.
    clear();
    return false;
  }
  if (!replaceMesh(std::move(result.data), result.polygonCount)) {
    Trace::event("navmesh_build_failed").str("reason", "cannot load the mesh for queries");
    // Loading may have failed after the crowd was allocated, and isBuilt() looks only at that
    // pointer; clearing makes it report false.
    clear();
    return false;
  }
  Trace::event("navmesh_built")
      .integer("polygons", result.polygonCount)
      .integer("vertices", result.vertexCount)
      .integer("triangles", static_cast<std::int64_t>(geometry.triangleCount()))
      .integer("walkable_triangles", result.walkableTriangleCount);
  placeAll();
  return true;
}

// The surfaces of the solid static colliders under `root`, as physics sees them.
bool NavMesh::buildFromStaticGeometry(const GameObject& root, std::uint32_t layerMask) {
  NavMeshGeometry geometry;
  // Without a physics system the geometry stays empty and is still passed to build().
  if (const PhysicsWorld* physics = world_.findSystem<PhysicsWorld>()) {
    std::vector<Collider*> colliders;
    physics->staticColliders(colliders);
    std::vector<glm::vec3> triangles;
    for (const Collider* collider : colliders) {
      const GameObject& object = collider->gameObject();
      if (collider->isTrigger() || (Layers::bit(object.layer()) & layerMask) == 0 ||
          !object.transform().isChildOf(root.transform()))
        continue;
      triangles.clear();
      collider->worldTriangles(triangles);
      geometry.addTriangles(triangles);
    }
  }
  return build(geometry);
}

void NavMesh::clear() {
  for (NavMeshAgent* agent : impl_->agents) {
    agent->slot_ = -1;
    agent->velocity_ = glm::vec3(0.0f);
    agent->dropPath();
  }
  // Read before clearCrowd(), which resets the pointer that isBuilt() tests.
  const bool had = isBuilt();
  impl_->clearCrowd();
  ++version_;
  if (had) Trace::event("navmesh_cleared");
}

bool NavMesh::replaceMesh(std::vector<std::uint8_t> data, int polygons) {
  Impl& m = *impl_;
  // Slots of the old crowd mean nothing in the new one. Paths are left alone here because
  // placeAll() still needs to know which agents were walking.
  for (NavMeshAgent* agent : m.agents) {
    agent->slot_ = -1;
    agent->velocity_ = glm::vec3(0.0f);
  }
  m.clearCrowd();
  ++version_;
  m.data = std::move(data);
  m.mesh.reset(dtAllocNavMesh());
  m.query.reset(dtAllocNavMeshQuery());
  m.crowd.reset(dtAllocCrowd());
  if (!m.mesh || !m.query || !m.crowd ||
      dtStatusFailed(m.mesh->init(m.data.data(), static_cast<int>(m.data.size()), 0)) ||
      dtStatusFailed(m.query->init(m.mesh.get(), kMaxSearchNodes)) ||
      !m.crowd->init(kMaxAgents, kCrowdMaxAgentRadius, m.mesh.get())) {
    return false;
  }
  // Coarse velocity sampling (two rings of five directions, refined once) keeps enemies that
  // converge on the ninja apart at half the cost of a second refinement.
  dtObstacleAvoidanceParams avoidance = *m.crowd->getObstacleAvoidanceParams(0);
  avoidance.velBias = 0.5f;
  avoidance.adaptiveDivs = 5;
  avoidance.adaptiveRings = 2;
  avoidance.adaptiveDepth = 1;
  m.crowd->setObstacleAvoidanceParams(0, &avoidance);
  m.polygons = polygons;
  return true;
}

void NavMesh::placeAll() {
  for (NavMeshAgent* agent : impl_->agents) {
    // Read before the path is dropped, so an agent that was walking gets a new route to its old
    // destination on the new mesh.
    const bool hadPath = agent->hasPath_;
    agent->dropPath();
    if (place(*agent, agent->transform().position()) && hadPath) sendAgent(*agent, agent->destination_);
  }
}

bool NavMesh::isBuilt() const {
  return impl_->crowd != nullptr;
}

int NavMesh::polygonCount() const {
  return impl_->polygons;
}

int NavMesh::agentCount() const {
  return impl_->placed;
}

// --- queries --------------------------------------------------------------------------------

std::optional<glm::vec3> NavMesh::samplePosition(const glm::vec3& point, float maxDistance) const {
  const Impl::Nearest n = impl_->nearest(point, maxDistance);
  if (n.ref == 0) return std::nullopt;
  return n.point;
}

bool NavMesh::calculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path) const {
  path.clear();
  path.requestedEnd_ = to;
  path.meshVersion_ = version_;
  // Both ends may lie up to one agent height off the mesh and are moved to the nearest point on
  // it.
  const float snap = settings_.agentHeight;
  const Impl::Nearest start = impl_->nearest(from, snap);
  const bool found = impl_->findPath(start.ref, start.point, to, snap, path);
  Trace::event("path")
      .str("status", statusName(path.status()))
      .integer("corners", static_cast<std::int64_t>(path.corners().size()))
      .num("length", path.length());
  return found;
}

// --- agents ---------------------------------------------------------------------------------

void NavMesh::attach(NavMeshAgent& agent) {
  auto& agents = impl_->agents;
  // Attaching twice keeps a single entry. Before a mesh is built the agent just waits in the list,
  // and placeAll() puts it on the surface later.
  if (std::find(agents.begin(), agents.end(), &agent) == agents.end()) agents.push_back(&agent);
  agent.mesh_ = this;
  if (isBuilt()) place(agent, agent.transform().position());
}

void NavMesh::detach(NavMeshAgent& agent) {
  removeFromCrowd(agent);
  std::erase(impl_->agents, &agent);
  agent.mesh_ = nullptr;
  agent.dropPath();
}

void NavMesh::removeFromCrowd(NavMeshAgent& agent) {
  // An agent outside the crowd returns here, which also keeps the call from reaching a null crowd
  // after clear().
  if (agent.slot_ < 0) return;
  impl_->crowd->removeAgent(agent.slot_);
  impl_->slots[static_cast<std::size_t>(agent.slot_)] = nullptr;
  --impl_->placed;
  agent.slot_ = -1;
  agent.velocity_ = glm::vec3(0.0f);
}

bool NavMesh::place(NavMeshAgent& agent, const glm::vec3& position) {
  Impl& m = *impl_;
  // The object sits baseOffset_ above the surface, so the search starts from its foot: with an
  // offset of 1, an object at height 1 looks around height 0.
  const Impl::Nearest spot = m.nearest(position - kUp * agent.baseOffset_, agent.height_);
  if (spot.ref == 0) {
    Trace::event("agent_off_mesh")
        .str("name", agent.name())
        .num("x", position.x)
        .num("y", position.y)
        .num("z", position.z);
    return false;
  }
  // Comes after the search, so an agent that finds no mesh keeps its current slot. It comes before
  // addAgent() so that a move within a full crowd can reuse the slot it gives up.
  removeFromCrowd(agent);
  const dtCrowdAgentParams params =
      crowdParams(agent.radius_, agent.height_, agent.acceleration_, agent.speed_);
  const Point at(spot.point);
  const int slot = m.crowd->addAgent(at.v, &params);
  if (slot < 0) {
    Trace::event("agent_off_mesh").str("name", agent.name()).str("reason", "crowd full");
    return false;
  }
  m.slots[static_cast<std::size_t>(slot)] = &agent;
  ++m.placed;
  agent.slot_ = slot;
  writePosition(agent, spot.point);
  return true;
}

bool NavMesh::warpAgent(NavMeshAgent& agent, const glm::vec3& position) {
  // Tested ahead of place() because the path is dropped first; a warp to a spot off the mesh
  // leaves both position and path untouched.
  const bool ok = isBuilt() && impl_->nearest(position - kUp * agent.baseOffset_, agent.height_).ref != 0;
  if (ok) {
    agent.dropPath();
    place(agent, position);
  }
  Trace::event("agent_warp")
      .str("name", agent.name())
      .flag("ok", ok)
      .num("x", position.x)
      .num("y", position.y)
      .num("z", position.z);
  return ok;
}

bool NavMesh::sendAgent(NavMeshAgent& agent, const glm::vec3& target) {
  if (agent.slot_ < 0) return false;
  // Brings the corridor up to the object's real position, since planning starts from the
  // corridor's first polygon.
  followTransform(agent);
  // A small shift of the goal is handled without a search, which keeps chasing a moving target
  // cheap.
  if (moveAgentTarget(agent, target)) return true;
  Impl& m = *impl_;
  const dtCrowdAgent& crowdAgent = *m.crowd->getAgent(agent.slot_);
  m.scratch.clear();
  m.scratch.requestedEnd_ = target;
  m.scratch.meshVersion_ = version_;
  if (!m.findPath(crowdAgent.corridor.getFirstPoly(), toGlm(crowdAgent.npos), target, agent.height_,
                  m.scratch)) {
    // No path: the agent keeps its place and reports the change once, however often it is asked.
    m.crowd->resetMoveTarget(agent.slot_);
    agent.hasPath_ = false;
    agent.pathStatus_ = NavMeshPathStatus::Invalid;
    traceAgentPath(agent);
    return false;
  }
  return setAgentPath(agent, m.scratch);
}

bool NavMesh::setAgentPath(NavMeshAgent& agent, const NavMeshPath& path) {
  // Polygon ids are valid only for the mesh version they were found on.
  if (agent.slot_ < 0 || path.status_ == NavMeshPathStatus::Invalid || path.meshVersion_ != version_ ||
      path.polygons_.empty()) {
    return false;
  }
  Impl& m = *impl_;
  // sendAgent() has already done this for the scratch path.
  if (&path != &m.scratch) followTransform(agent);
  dtCrowdAgent& ag = *m.crowd->getEditableAgent(agent.slot_);
  // The agent may have walked on since the path was calculated. If its polygon is still on the
  // route, the polygons before it are skipped: standing on the third of five leaves three.
  const auto first = std::find(path.polygons_.begin(), path.polygons_.end(), ag.corridor.getFirstPoly());
  if (first == path.polygons_.end()) {
    // The path starts elsewhere: walk from here to the same end.
    return &path != &m.scratch && sendAgent(agent, path.requestedEnd_);
  }
  const Point end(path.end());
  const auto skip = first - path.polygons_.begin();
  // The corridor and target fields are filled in by hand as if the crowd had finished its own path
  // request, so it starts walking without searching again.
  ag.corridor.setCorridor(end.v, path.polygons_.data() + skip,
                          static_cast<int>(path.polygons_.size()) - static_cast<int>(skip));
  ag.boundary.reset();
  ag.partial = path.status_ == NavMeshPathStatus::Partial;
  ag.targetRef = ag.corridor.getLastPoly();
  dtVcopy(ag.targetPos, end.v);
  ag.targetPathqRef = DT_PATHQ_INVALID;
  ag.targetReplan = false;
  ag.targetReplanTime = 0.0f;
  ag.targetState = DT_CROWDAGENT_TARGET_VALID;
  // Found at once because brakingSpeed() reads the corners before the next crowd update would
  // refresh them.
  ag.ncorners = ag.corridor.findCorners(ag.cornerVerts, ag.cornerFlags, ag.cornerPolys,
                                        DT_CROWDAGENT_MAX_CORNERS, m.query.get(), &m.filter);
  agent.hasPath_ = true;
  agent.pathStatus_ = path.status_;
  agent.destination_ = path.end();
  traceAgentPath(agent);
  return true;
}

bool NavMesh::moveAgentTarget(NavMeshAgent& agent, const glm::vec3& target) {
  // The end of a partial path is only the closest reachable point, so a new target calls for a
  // real search.
  if (!agent.hasPath_ || agent.pathStatus_ != NavMeshPathStatus::Complete) return false;
  Impl& m = *impl_;
  const Impl::Nearest spot = m.nearest(target, agent.height_);
  // Measured from the last accepted destination, not the first one: a target moving 0.6 per call
  // can be followed over any number of calls.
  if (spot.ref == 0 || glm::distance(spot.point, agent.destination_) > kFollowDistance) return false;
  dtCrowdAgent& ag = *m.crowd->getEditableAgent(agent.slot_);
  const Point to(spot.point);
  if (!ag.corridor.moveTargetPosition(to.v, m.query.get(), &m.filter)) return false;
  // Blocked on the way: a new search decides where the path goes.
  if (dtVdist2D(ag.corridor.getTarget(), to.v) > kArrivalTolerance || ag.corridor.getLastPoly() != spot.ref)
    return false;
  ag.targetRef = spot.ref;
  dtVcopy(ag.targetPos, to.v);
  agent.destination_ = spot.point;
  return true;
}

void NavMesh::clearAgentPath(NavMeshAgent& agent) {
  if (agent.slot_ >= 0) impl_->crowd->resetMoveTarget(agent.slot_);
  agent.dropPath();
}

float NavMesh::agentRemainingDistance(const NavMeshAgent& agent) const {
  if (agent.slot_ < 0 || !agent.hasPath_) return 0.0f;
  Impl& m = *impl_;
  dtCrowdAgent& ag = *m.crowd->getEditableAgent(agent.slot_);
  // Looks up the corners again with the larger shared buffer, because the crowd's own list holds
  // only the next few and would make a long path look short.
  const int corners = ag.corridor.findCorners(m.cornerVerts.data(), m.cornerFlags.data(), m.cornerRefs.data(),
                                              kMaxCorners, m.query.get(), &m.filter);
  return cornerDistance(ag.npos, m.cornerVerts.data(), corners);
}

void NavMesh::traceAgentPath(NavMeshAgent& agent) {
  const NavMeshPathStatus status = agent.pathStatus();
  // Compares with the last traced status, so repeated requests with the same outcome leave one
  // event.
  if (status == agent.tracedStatus_) return;
  agent.tracedStatus_ = status;
  Trace::event("agent_path").str("name", agent.name()).str("status", statusName(status));
}

// --- per frame ------------------------------------------------------------------------------

void NavMesh::tick(World& world, FramePhase) {
  Impl& m = *impl_;
  const float dt = world.time().deltaTime();
  // Zero delta time would also break the division in brakingSpeed(). Moves made to the object
  // meanwhile are not lost: written_ stays as it was, and the next running tick sees the
  // difference.
  if (!m.crowd || m.placed == 0 || dt <= 0.0f) return;
  for (NavMeshAgent* agent : m.slots) {
    if (agent == nullptr) continue;
    // Comes before the speed is worked out, which measures from the crowd position this call
    // corrects.
    followTransform(*agent);
    const float speed = brakingSpeed(*agent, dt);
    dtCrowdAgentParams params = crowdParams(agent->radius_, agent->height_, agent->acceleration_, speed);
    // Velocity obstacles are for other agents. Alone, the corridor keeps an agent on the mesh,
    // and the avoidance would only make it shy of walls it walks towards (the mesh's edges are
    // already an agent radius in from the walls).
    if (m.crowd->getAgent(agent->slot_)->nneis == 0) params.updateFlags &= ~DT_CROWD_OBSTACLE_AVOIDANCE;
    m.crowd->updateAgentParameters(agent->slot_, &params);
  }
  // Runs once, after all agents have their parameters, so they react to each other from the same
  // state.
  m.crowd->update(dt, nullptr);
  for (NavMeshAgent* agent : m.slots) {
    if (agent == nullptr) continue;
    const dtCrowdAgent& ag = *m.crowd->getAgent(agent->slot_);
    agent->velocity_ = toGlm(ag.vel);
    writePosition(*agent, toGlm(ag.npos));
    turn(*agent, dt);
  }
}

// The speed the agent may walk at this frame: its own, or less so that it comes to rest where it
// should stop without passing it. It brakes along the curve of a steady deceleration of
// kBrakingShare × its acceleration, which leaves it the rest to catch up with the curve from one
// frame to the next, and never covers more than what is left in one frame.
float NavMesh::brakingSpeed(NavMeshAgent& agent, float dt) {
  if (!agent.hasPath_) return agent.speed_;
  // A stopped agent keeps its path and can resume it.
  if (agent.stopped_) return 0.0f;
  const dtCrowdAgent& ag = *impl_->crowd->getAgent(agent.slot_);
  // The crowd lists only the next corners. Unless the last of them is the end of the path, the
  // remaining distance is unknown and larger than the list shows, so there is no braking yet.
  if (ag.ncorners == 0 || (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) == 0) return agent.speed_;
  const float left = cornerDistance(ag.npos, ag.cornerVerts, ag.ncorners) - agent.stoppingDistance_;
  if (left <= kArrivalTolerance) return 0.0f;
  // With speed 5, acceleration 8 and 1 unit left, the curve allows sqrt(2 × 0.7 × 8 × 1), about
  // 3.35. With 0.05 left and a long frame of 0.1 s the curve allows 0.75, but left / dt caps it at
  // 0.5.
  return std::min({agent.speed_, std::sqrt(2.0f * kBrakingShare * agent.acceleration_ * left), left / dt});
}

// Something else moved the object since the agent last wrote it: the agent follows along the
// surface (so a push slides along the mesh's edges) and puts the object back on the mesh.
void NavMesh::followTransform(NavMeshAgent& agent) {
  const glm::vec3 now = agent.transform().position();
  const glm::vec3 moved = now - agent.written_;
  if (glm::dot(moved, moved) <= kMovedEpsilonSq) return;
  Impl& m = *impl_;
  dtCrowdAgent& ag = *m.crowd->getEditableAgent(agent.slot_);
  const Point to(now - kUp * agent.baseOffset_);
  ag.corridor.movePosition(to.v, m.query.get(), &m.filter);
  // The crowd moves the agent on from npos, so it has to match the corridor; the boundary was
  // gathered around the old place and is dropped with it.
  dtVcopy(ag.npos, ag.corridor.getPos());
  ag.boundary.reset();
  writePosition(agent, toGlm(ag.npos));
}

void NavMesh::writePosition(NavMeshAgent& agent, const glm::vec3& meshPoint) {
  Transform& t = agent.transform();
  const glm::vec3 wanted = meshPoint + kUp * agent.baseOffset_;
  const glm::vec3 off = t.position() - wanted;
  if (glm::dot(off, off) > kMovedEpsilonSq) t.setPosition(wanted);
  // Reads the position back instead of storing `wanted`, so rounding in the transform or a skipped
  // tiny write is not taken for an outside move in the next tick.
  agent.written_ = t.position();
}

void NavMesh::turn(NavMeshAgent& agent, float dt) {
  const glm::vec3& v = agent.velocity_;
  if (agent.angularSpeed_ <= 0.0f || v.x * v.x + v.z * v.z < kTurnMinSpeed * kTurnMinSpeed) return;
  Transform& t = agent.transform();
  const glm::vec3 forward = t.forward();
  // Headings are measured from +z towards +x, for the object and the velocity alike.
  const float heading = glm::degrees(std::atan2(forward.x, forward.z));
  const float wanted = glm::degrees(std::atan2(v.x, v.z));
  const float limit = agent.angularSpeed_ * dt;
  // From 170 to -170 the raw difference is -340, which wraps to a turn of +20. At 120 degrees per
  // second and a frame of 0.02 s, the step is then limited to 2.4.
  const float step = std::clamp(wrapDegrees(wanted - heading), -limit, limit);
  if (std::abs(step) < 1e-4f) return;
  // The new rotation is a turn about the up axis alone, so any tilt the object had is replaced.
  t.setRotation(glm::angleAxis(glm::radians(heading + step), kUp));
}

}  // namespace engine
