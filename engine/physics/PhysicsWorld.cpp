/*
 * Runs the game's rigid body simulation on top of Bullet and keeps it in step with transforms and
 * components. Colliders, bodies and joints live in slot tables inside Impl; Bullet objects carry
 * their slot as a user index, so a hit or manifold leads back to a component. A fixed step pushes
 * component and transform changes into Bullet, steps it, writes poses back, turns manifolds into
 * contact changes and only then calls behaviours. Components that leave are parked with their
 * Bullet data and revived on return; the release functions free it. Queries read the same tables
 * and broadphase, so they see transforms as of the last sync.
 */
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <LinearMath/btConvexHullComputer.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/physics/BlockRecycler.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/LayerCollisionMatrix.h"
#include "engine/physics/PairCache.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

constexpr std::int32_t kNone = -1;
// Floor for radii and half extents, so a collider scaled or set to zero still gives Bullet a shape
// with some volume.
constexpr float kMinExtent = 1e-3f;
constexpr float kBoxMargin = 0.04f;
constexpr float kHullMargin = 0.01f;
// Initial capacity of the tree search stacks, in nodes. They can still grow past it; the reserve
// only moves that allocation to start-up.
constexpr int kTreeSearchStack = 1024;
const glm::vec3 kGravity{0.0f, -9.81f, 0.0f};

// What a Bullet object stands for: its user index is a slot of this kind.
enum ObjectKind : int { kColliderObject = 0, kBodyObject = 1 };

btVector3 toBt(const glm::vec3& v) {
  return {v.x, v.y, v.z};
}
btQuaternion toBt(const glm::quat& q) {
  return {q.x, q.y, q.z, q.w};
}
// Takes position before rotation, the reverse of btTransform's constructor.
btTransform toBt(const glm::vec3& position, const glm::quat& rotation) {
  return btTransform(toBt(rotation), toBt(position));
}
glm::vec3 toGlm(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
// glm's quaternion constructor takes w first while Bullet's takes it last, so the two conversions
// reorder the components.
glm::quat toGlm(const btQuaternion& q) {
  return {q.w(), q.x(), q.y(), q.z()};
}

// Bullet's memory is recycled by size class; what it takes from the heap goes through the C++
// allocator, so the engine's allocation accounting (and the allocation counter of tests and
// benchmarks) sees it.
void routeBulletAllocations() {
  // The static local makes the routing happen once however often this is called. Blocks must be
  // freed by the allocator that made them, so the hooks must not change once Bullet has allocated.
  static const bool routed = [] {
    btAlignedAllocSetCustom(BlockRecycler::allocate, BlockRecycler::release);
    return true;
  }();
  (void)routed;
}
// Before main as well, so no block Bullet hands out predates the routing.
const bool kBulletRouted = (routeBulletAllocations(), true);

// Bullet's velocity damping (a share lost per second) that divides the velocity by
// 1 + drag * step on each step of `step` seconds.
float dampingFor(float drag, float step) {
  // Without drag there is nothing to damp, and a zero step would divide by zero in the exponent
  // below.
  if (drag <= 0.0f || step <= 0.0f) return 0.0f;
  // Bullet multiplies velocity by (1 - damping)^step, so this solves (1 - damping)^step = 1 / (1 +
  // drag * step). With drag 1 and step 0.02, 1.02^-50 is about 0.371 and damping about 0.629; over
  // one step that leaves 0.371^0.02, about 0.980, which is 1 / 1.02.
  return std::clamp(1.0f - std::pow(1.0f + drag * step, -1.0f / step), 0.0f, 1.0f);
}

// The margin is a fifth of the thinnest half extent, capped at kBoxMargin, so it never eats up a
// thin box. A half extent of 0.1 gives 0.02; from 0.2 upwards it stays 0.04.
float boxMargin(const glm::vec3& half) {
  return std::min(kBoxMargin, 0.2f * std::min({half.x, half.y, half.z}));
}

// Builds a new Bullet shape from geometry that is already scaled. The centre is not part of the
// shape: callers put it into the pose instead. Hulls that enclose no volume become an empty shape,
// which touches nothing, so the result is never null.
std::unique_ptr<btCollisionShape> makeShape(const ColliderShape& s) {
  switch (s.kind) {
    case ColliderShape::Kind::Sphere:
      return std::make_unique<btSphereShape>(std::max(s.radius, kMinExtent));
    case ColliderShape::Kind::Capsule: {
      const float radius = std::max(s.radius, kMinExtent);
      // Bullet wants the length between the cap centres, not the full height. Height 2 with radius
      // 0.5 gives 1; height 0.8 with radius 0.5 would be negative and becomes 0, which is a plain
      // sphere.
      const float cylinder = std::max(0.0f, s.height - 2.0f * radius);
      if (s.direction == 0) return std::make_unique<btCapsuleShapeX>(radius, cylinder);
      if (s.direction == 2) return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
      return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
    case ColliderShape::Kind::Box: {
      // Bullet takes half sizes. The constructor and setMargin both keep the outer faces at these
      // extents, so changing the margin does not change the size of the box.
      const glm::vec3 half = glm::max(s.size * 0.5f, glm::vec3(kMinExtent));
      auto box = std::make_unique<btBoxShape>(toBt(half));
      box->setMargin(boxMargin(half));
      return box;
    }
    case ColliderShape::Kind::ConvexHull: {
      // Bullet adds the margin around a hull: wrap the points shrunk by it, so the collider is
      // the hull of the points itself (with slightly rounded edges).
      if (s.points.size() < 4) return std::make_unique<btEmptyShape>();
      std::vector<btVector3> scaled;
      scaled.reserve(s.points.size());
      for (const glm::vec3& p : s.points) scaled.push_back(toBt(p * s.pointScale));
      btConvexHullComputer computer;
      // Reads the points as raw floats with a btVector3 stride. The last argument limits the
      // shrink to a quarter of the hull's inner radius, so a small or thin hull does not collapse.
      computer.compute(&scaled[0].x(), sizeof(btVector3), static_cast<int>(scaled.size()), kHullMargin,
                       0.25f);
      // Flat or collinear input can pass the count check above and still leave no solid hull.
      if (computer.vertices.size() < 4) return std::make_unique<btEmptyShape>();
      auto hull = std::make_unique<btConvexHullShape>();
      // Passing false postpones the bounds update, which is then done once for the whole hull
      // instead of once per point.
      for (int i = 0; i < computer.vertices.size(); ++i) hull->addPoint(computer.vertices[i], false);
      hull->recalcLocalAabb();
      hull->setMargin(kHullMargin);
      return hull;
    }
  }
  return std::make_unique<btEmptyShape>();
}

// Resizes a sphere or box shape without making a new one; false for other kinds.
bool resizeInPlace(btCollisionShape& shape, const ColliderShape& s) {
  // The shape's actual Bullet type is checked as well as the wanted kind, because the casts below
  // depend on it. Keeping the same shape object means the collision object or compound that points
  // at it needs no new pointer.
  if (s.kind == ColliderShape::Kind::Sphere && shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    static_cast<btSphereShape&>(shape).setUnscaledRadius(std::max(s.radius, kMinExtent));
    return true;
  }
  if (s.kind == ColliderShape::Kind::Box && shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
    auto& box = static_cast<btBoxShape&>(shape);
    const glm::vec3 half = glm::max(s.size * 0.5f, glm::vec3(kMinExtent));
    const float margin = boxMargin(half);
    box.setMargin(margin);
    // Bullet stores a box's dimensions without the margin, so it is taken off here. A half extent
    // of 0.5 with margin 0.04 is stored as 0.46 and still reaches 0.5 outside.
    box.setImplicitShapeDimensions(toBt(half) - btVector3(margin, margin, margin));
    return true;
  }
  return false;
}

// Whether a sphere touches a convex shape placed at `pose`.
bool sphereTouches(const btCollisionShape& shape, const btTransform& pose, const btVector3& centre,
                   float radius, btSphereShape& probe) {
  // Works in the shape's own space, where boxes and capsules line up with the axes. Simple shapes
  // get a closed formula, other convex shapes go through GJK. Touching exactly at the surface
  // counts as a hit.
  const btVector3 local = pose.invXform(centre);
  switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
      // Compares squared lengths to avoid a square root. Radii 1 and 0.5 touch when the squared
      // distance is at most 2.25.
      const float reach = radius + static_cast<const btSphereShape&>(shape).getRadius();
      return local.length2() <= reach * reach;
    }
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      // Clamping the centre to the box gives the box's nearest point. For a centre inside, that is
      // the centre itself, so the distance is zero and the test passes.
      const btVector3 nearest(std::clamp(local.x(), -half.x(), half.x()),
                              std::clamp(local.y(), -half.y(), half.y()),
                              std::clamp(local.z(), -half.z(), half.z()));
      return (local - nearest).length2() <= radius * radius;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      const int axis = capsule.getUpAxis();
      btVector3 onAxis(0, 0, 0);
      // Clamps the centre onto the segment between the cap centres; the capsule is all points
      // within its radius of that segment. With half height 0.5, a centre at 2 along the axis is
      // measured from 0.5.
      onAxis[axis] = std::clamp(local[axis], -capsule.getHalfHeight(), capsule.getHalfHeight());
      const float reach = radius + capsule.getRadius();
      return (local - onAxis).length2() <= reach * reach;
    }
    case EMPTY_SHAPE_PROXYTYPE:
      return false;
    default: {
      if (!shape.isConvex()) return false;
      // The probe is shared by the whole world and resized for each test, so it holds no meaning
      // between calls.
      probe.setUnscaledRadius(radius);
      btVoronoiSimplexSolver simplex;
      btGjkEpaPenetrationDepthSolver penetration;
      btGjkPairDetector detector(&probe, static_cast<const btConvexShape*>(&shape), &simplex, &penetration);
      btGjkPairDetector::ClosestPointInput input;
      // The detector takes world poses, so this branch uses the original centre and pose and not
      // the local point computed above.
      input.m_transformA = btTransform(btQuaternion::getIdentity(), centre);
      input.m_transformB = pose;
      btPointCollector result;
      detector.getClosestPoints(input, result, nullptr);
      // The distance is negative when the shapes overlap. No result at all counts as not touching.
      return result.m_hasResult && result.m_distance <= 0.0f;
    }
  }
}

}  // namespace

// --- the simulation's tables ------------------------------------------------------------------

namespace {

// Orphan: not placed in Bullet. Standalone: has a collision object of its own, used for static
// geometry and for triggers, including those of a body. Part: a solid collider whose shape is used
// by its body's Bullet object.
enum class Membership : std::uint8_t { Orphan, Standalone, Part };

// Bullet refers to the heap objects held here and to slot numbers, not to the entry itself, so the
// table may move its entries when it grows.
struct ColliderEntry {
  Collider* collider = nullptr;  // null when the slot is free
  // Also goes up when the collider is parked and when it returns, so a contact queued earlier no
  // longer matches and its enter or stay is dropped.
  std::uint32_t generation = 0;  // counts the colliders that had this slot
  std::int32_t owner = kNone;    // the body it belongs to, or kNone for static geometry
  Membership membership = Membership::Orphan;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // standalone colliders only
  // Compared with the transform's lossy scale on each sync; a difference is the only sign that the
  // object was scaled.
  glm::vec3 scale{1.0f};                      // lossy scale the shape was built for
  glm::vec3 center{0.0f};                     // scaled centre
  glm::vec3 position{0.0f};                   // pose pushed: world (standalone) or in the body (part)
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  int layer = 0;
  bool trigger = false;  // as placed in the simulation
  bool dirty = true;     // geometry to rebuild
  bool parked = false;   // out of the simulation, its shape and object kept for its return
};

// A slot's entry outlives the time its body spends out of the simulation: parked keeps the Bullet
// body, while a null body marks a free slot. Each part is also a member, and members that are not
// parts are triggers.
struct BodyEntry {
  Rigidbody* body = nullptr;
  std::unique_ptr<btRigidBody> rigid;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<std::int32_t> members;  // colliders that belong to it (parts and triggers)
  std::vector<std::int32_t> parts;    // its solid colliders, in compound child order
  // Compared exactly with the transform in syncBody: a difference means that someone other than
  // the simulation moved the object.
  glm::vec3 position{0.0f};           // pose last pushed or written back
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  // Targets asked for by movePositionOf and moveRotationOf. They count only while the matching
  // moving flag below is set.
  glm::vec3 movePosition{0.0f};
  glm::quat moveRotation{1.0f, 0.0f, 0.0f, 0.0f};
  std::uint32_t layers = 0;         // layers of its parts
  std::uint32_t collisionMask = 0;  // layers that collide with any of them
  // The solver changes velocities during the step, so the speed of an impact has to be saved
  // before it.
  glm::vec3 velocityBefore{0.0f};   // linear velocity before the last step
  bool movingPosition = false;
  bool movingRotation = false;
  bool kinematic = false;  // as placed in the simulation
  bool shapeDirty = true;
  bool settingsDirty = true;
  bool parked = false;  // out of the simulation, its Bullet body kept for its return
};

// The body slots record which bodies the constraint was made for, so that a change of either is
// noticed. They are kNone while there is no constraint.
struct JointEntry {
  FixedJoint* joint = nullptr;
  std::unique_ptr<btFixedConstraint> constraint;
  std::int32_t bodyA = kNone;
  std::int32_t bodyB = kNone;
  bool dirty = true;
};

// A contact change waiting to be told to the behaviours of both sides.
struct PendingContact {
  ContactChange change = ContactChange::Enter;
  bool trigger = false;
  // In the order of the contact pair: side 0 is the lower slot.
  std::int32_t slot[2] = {kNone, kNone};
  std::uint32_t generation[2] = {0, 0};
  // Handles and not pointers, because a callback for an earlier contact may destroy these objects
  // before this one is delivered.
  ObjectHandle collider[2];
  ObjectHandle bodyObject[2];  // the object of each side's body, if any
  Collision heard[2];          // solid enters: what each side hears (colliders filled on delivery)
};

// Reuses the most recently freed slot, or grows the table. Growing may move the entries, so a
// reference into the table must not be held across this call. A reused entry still has the fields
// its last user left, and callers reset what they need.
template <class Entry>
std::int32_t allocateSlot(std::vector<Entry>& table, std::vector<std::int32_t>& free) {
  if (!free.empty()) {
    const std::int32_t slot = free.back();
    free.pop_back();
    return slot;
  }
  table.emplace_back();
  // Room for every slot to be freed, so that releasing one never allocates.
  free.reserve(table.capacity());
  return static_cast<std::int32_t>(table.size() - 1);
}

}  // namespace

// Holds Bullet's world, the slot tables and the contact queue. The functions of PhysicsWorld keep
// the components' own pointers and slots in step with it.
struct PhysicsWorld::Impl {
  class PairFilter final : public btOverlapFilterCallback {
   public:
    explicit PairFilter(const Impl& impl) : impl_(impl) {}
    // Takes the place of Bullet's group and mask test. It is asked when a pair is about to form,
    // so a change in what it reads needs the object reinserted, or its pairs removed, to take
    // effect.
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
      return impl_.mayPair(*static_cast<const btCollisionObject*>(a->m_clientObject),
                           *static_cast<const btCollisionObject*>(b->m_clientObject));
    }

   private:
    const Impl& impl_;
  };

  Impl() {
    // Repeated here for a world created during static initialisation in another source file, which
    // may run before kBulletRouted is set.
    routeBulletAllocations();
    configuration = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    pairCache = std::make_unique<PairCache>();
    broadphase = std::make_unique<btDbvtBroadphase>(pairCache.get());
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                         configuration.get());
    dynamics->setGravity(toBt(kGravity));
    // Bullet then refreshes the bounds of active objects only. Whoever moves or resizes a resting
    // object has to call updateSingleAabb for it.
    dynamics->setForceUpdateAllAabbs(false);
    dynamics->getPairCache()->setOverlapFilterCallback(&filter);
    // Room for the broadphase's pair searches through deep trees, so that bringing many bodies
    // back at once does not grow their stacks mid-play.
    for (btDbvt& tree : broadphase->m_sets) tree.m_stkStack.reserve(kTreeSearchStack);
    queryStack.reserve(kTreeSearchStack);
    // Stands in as the shape of bodies without solid parts, since a Bullet body needs one.
    emptyShape = std::make_unique<btEmptyShape>();
    probe = std::make_unique<btSphereShape>(1.0f);
  }

  // --- looking things up ---

  btRigidBody& rigidOf(const Rigidbody& body) const {
    return *bodies[static_cast<std::size_t>(body.slot_)].rigid;
  }

  // How the pair rule sees one Bullet object; `empty` when it is out of play or has no shape.
  PairSide sideOf(const btCollisionObject& object, bool& empty) const {
    PairSide side;
    const std::int32_t slot = object.getUserIndex();
    // The second user index says which table the slot belongs to; the same number can be a
    // collider in one and a body in the other.
    if (object.getUserIndex2() == kColliderObject) {
      const ColliderEntry& c = colliders[static_cast<std::size_t>(slot)];
      // A standalone collider with an owner is a trigger of that body. Naming the body here keeps
      // the trigger from pairing with it.
      const BodyEntry* owner = c.owner != kNone ? &bodies[static_cast<std::size_t>(c.owner)] : nullptr;
      side.body = owner != nullptr ? owner->body : nullptr;
      side.layers = Layers::bit(c.layer);
      side.collidesWith = layerMatrix.maskOf(c.layer);
      side.trigger = c.trigger;
      side.dynamic = owner != nullptr && !owner->kinematic;
      empty = c.parked;
    } else {
      const BodyEntry& b = bodies[static_cast<std::size_t>(slot)];
      side.body = b.body;
      // A body pairs by the union of its parts' layers, so a pair can form that only some parts
      // may take part in. contactAllowed sorts that out later for each collider.
      side.layers = b.layers;
      side.collidesWith = b.collisionMask;
      side.dynamic = !b.kinematic;
      empty = b.parts.empty() || b.parked;
    }
    return side;
  }

  bool mayPair(const btCollisionObject& a, const btCollisionObject& b) const {
    bool emptyA = false;
    bool emptyB = false;
    const PairSide x = sideOf(a, emptyA);
    const PairSide y = sideOf(b, emptyB);
    return !emptyA && !emptyB && pairs(x, y);
  }

  // The collider of a Bullet object hit at compound child `index` (ignored for other shapes).
  std::int32_t colliderOf(const btCollisionObject& object, int index) const {
    // For a standalone object the slot is already the collider's. For a body the child index picks
    // the part, which works because rebuildBodyShape adds children in the order of the parts list.
    const std::int32_t slot = object.getUserIndex();
    if (object.getUserIndex2() == kColliderObject) return slot;
    const BodyEntry& b = bodies[static_cast<std::size_t>(slot)];
    if (b.parts.empty()) return kNone;
    // The body uses its only part's shape directly, so there are no children and the index means
    // nothing.
    if (b.rigid->getCollisionShape() != b.compound.get()) return b.parts.front();
    return index >= 0 && static_cast<std::size_t>(index) < b.parts.size()
               ? b.parts[static_cast<std::size_t>(index)]
               : kNone;
  }

  // The Bullet object whose manifolds carry this collider's contacts: its own, or its body's. Null
  // for an orphan.
  const btCollisionObject* objectOf(std::int32_t colliderSlot) const {
    const ColliderEntry& c = colliders[static_cast<std::size_t>(colliderSlot)];
    if (c.membership == Membership::Standalone) return c.object.get();
    if (c.membership == Membership::Part) return bodies[static_cast<std::size_t>(c.owner)].rigid.get();
    return nullptr;
  }

  // The rule for two single colliders, after the coarser pair filter. If a body has parts on
  // layers A and B and the ground ignores only B, the pair exists because of A, and contact points
  // of the B part are refused here.
  bool contactAllowed(std::int32_t a, std::int32_t b) const {
    const ColliderEntry& x = colliders[static_cast<std::size_t>(a)];
    const ColliderEntry& y = colliders[static_cast<std::size_t>(b)];
    if (x.parked || y.parked) return false;
    if (x.owner == kNone && y.owner == kNone) return false;
    // Equal owners mean two colliders of one body, such as its trigger and one of its solid parts.
    // Two unowned colliders were refused just before.
    if (x.owner == y.owner) return false;
    return !layerMatrix.ignores(x.layer, y.layer);
  }

  bool queryAccepts(std::int32_t colliderSlot, std::uint32_t layerMask, QueryTriggers triggers) const {
    const ColliderEntry& c = colliders[static_cast<std::size_t>(colliderSlot)];
    if (c.parked || (Layers::bit(c.layer) & layerMask) == 0) return false;
    return !c.trigger || triggers == QueryTriggers::Collide;
  }

  // A coarse test for a whole Bullet object. For a body it only says that some part is on a wanted
  // layer; the part actually hit still has to pass queryAccepts.
  bool queryMayHit(const btCollisionObject& object, std::uint32_t layerMask, QueryTriggers triggers) const {
    const std::int32_t slot = object.getUserIndex();
    if (object.getUserIndex2() == kColliderObject) return queryAccepts(slot, layerMask, triggers);
    const BodyEntry& b = bodies[static_cast<std::size_t>(slot)];
    return !b.parked && !b.parts.empty() && (b.layers & layerMask) != 0;
  }

  // The registered body nearest above (or on) a collider's object.
  std::int32_t findOwner(const Collider& collider) {
    // The list is rebuilt only after a body was created or released. Parked bodies stay in it and
    // are passed over by takesColliders, so parking costs no rebuild.
    if (bodyTransformsDirty) {
      bodyTransforms.clear();
      for (std::size_t i = 0; i < bodies.size(); ++i) {
        if (bodies[i].body != nullptr)
          bodyTransforms.emplace_back(&bodies[i].body->transform(), static_cast<std::int32_t>(i));
      }
      std::sort(bodyTransforms.begin(), bodyTransforms.end());
      bodyTransformsDirty = false;
    }
    for (const Transform* t = &collider.transform(); t != nullptr; t = t->parent()) {
      // Slots are never negative, so the pair (t, kNone) sorts just before any entry of t, and
      // lower_bound lands on that entry if there is one.
      auto it = std::lower_bound(bodyTransforms.begin(), bodyTransforms.end(), std::make_pair(t, kNone));
      if (it != bodyTransforms.end() && it->first == t && takesColliders(it->second)) return it->second;
    }
    return kNone;
  }

  // A body in the simulation, or one out of it whose component is enabled again and about to
  // return (colliders of a reactivated object may come back before its body does).
  bool takesColliders(std::int32_t slot) const {
    const BodyEntry& b = bodies[static_cast<std::size_t>(slot)];
    return !b.parked || b.body->isActiveAndEnabled();
  }

  // A body that stays in the simulation: not out of it and not on its way out.
  bool stays(std::int32_t slot) const {
    const BodyEntry& b = bodies[static_cast<std::size_t>(slot)];
    return !b.parked && b.body->isActiveAndEnabled();
  }

  // --- placing Bullet objects ---

  void insert(btCollisionObject& object) {
    // Both kinds go in with a group and mask that exclude nothing, which leaves the decision to
    // PairFilter. The user index and the table entry must be filled in first, because the filter
    // reads them once Bullet looks for pairs.
    if (auto* rigid = btRigidBody::upcast(&object)) {
      dynamics->addRigidBody(rigid, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    } else {
      dynamics->addCollisionObject(&object, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }
  }

  // Works for bodies too: Bullet's dynamics world recognises a rigid body here and removes it as
  // one.
  void withdraw(btCollisionObject& object) { dynamics->removeCollisionObject(&object); }

  // Drops the contact points Bullet keeps for an object whose shape changed: they were measured
  // on the old shape. The next step measures afresh.
  void forgetManifolds(btCollisionObject& object) {
    if (btBroadphaseProxy* proxy = object.getBroadphaseHandle())
      dynamics->getPairCache()->cleanProxyFromPairs(proxy, dispatcher.get());
  }

  // Leaves an object in the broadphase but out of play: its pairs go, the pair filter refuses it
  // new ones (it is marked parked) and the simulation skips it. Keeping its broadphase entry is
  // what lets it come back without allocating.
  void putAside(btCollisionObject& object) {
    if (btBroadphaseProxy* proxy = object.getBroadphaseHandle())
      dynamics->getPairCache()->removeOverlappingPairsContainingProxy(proxy, dispatcher.get());
    // Forced, because a plain setActivationState does not replace DISABLE_DEACTIVATION, the state
    // of kinematic objects.
    object.forceActivationState(DISABLE_SIMULATION);
  }

  // Brings an object put aside back into play at its current pose: its bounds are updated and
  // the broadphase looks for its pairs again even if it has not moved.
  void bringBack(btCollisionObject& object, int activation) {
    // DISABLE_SIMULATION also resists a plain state change, so coming back has to be forced as
    // well.
    object.forceActivationState(activation);
    btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (proxy == nullptr) return;
    dynamics->updateSingleAabb(&object);
    broadphase->setAabbForceUpdate(proxy, proxy->m_aabbMin, proxy->m_aabbMax, dispatcher.get());
  }

  // Takes an object out and puts it back, so the pair filter looks at it again.
  void reinsert(btCollisionObject& object) {
    // An object outside the broadphase has no pairs to reconsider and stays outside.
    if (!object.getBroadphaseHandle()) return;
    withdraw(object);
    insert(object);
  }

  // Brings the entry's shape, scale and centre up to date with its component. For a part, the
  // body's Bullet object may still point at the replaced shape afterwards, so the caller must have
  // rebuildBodyShape run before Bullet uses that body again.
  void buildShape(ColliderEntry& c) {
    const ColliderShape s = c.collider->scaledShape();
    c.scale = c.collider->transform().lossyScale();
    c.center = s.center;
    c.dirty = false;
    if (c.shape != nullptr && resizeInPlace(*c.shape, s)) {
      if (c.object != nullptr && c.object->getBroadphaseHandle()) {
        // The object still holds the same shape, but its bounds and contact points were worked out
        // for the old size.
        dynamics->updateSingleAabb(c.object.get());
        forgetManifolds(*c.object);
      }
      return;
    }
    std::unique_ptr<btCollisionShape> shape = makeShape(s);
    // Pairs and their cached contact data depend on the old shape, so the object leaves the world
    // for the swap. The old shape is freed only at the end, when the object no longer points at
    // it.
    if (c.object != nullptr && c.object->getBroadphaseHandle()) {
      withdraw(*c.object);
      c.object->setCollisionShape(shape.get());
      insert(*c.object);
    }
    c.shape = std::move(shape);
  }

  // The pose of a standalone collider: its object's, moved by the scaled centre.
  static btTransform standalonePose(const ColliderEntry& c, glm::vec3& position, glm::quat& rotation) {
    const Transform& t = c.collider->transform();
    rotation = t.rotation();
    // The centre is already scaled, so only the rotation is applied to it. At (0, 1, 0), turned 90
    // degrees about z, a centre of (1, 0, 0) puts the collider at (0, 2, 0).
    position = t.position() + rotation * c.center;
    return toBt(position, rotation);
  }

  // The pose of a part in its body's space.
  static void partPose(const ColliderEntry& c, const BodyEntry& b, glm::vec3& position, glm::quat& rotation) {
    const Transform& t = c.collider->transform();
    const Transform& bodyTransform = b.body->transform();
    // On the body's own object the answer is known exactly. Going through the inverse rotation
    // would add rounding, and callers compare poses for equality.
    if (&t == &bodyTransform) {
      position = c.center;
      rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
      return;
    }
    const glm::quat inverse = glm::inverse(bodyTransform.rotation());
    rotation = inverse * t.rotation();
    // The collider's world centre relative to the body, turned into the body's axes. With an
    // unrotated body at (5, 0, 0) and a collider at (5, 2, 0) with no centre offset, this gives
    // (0, 2, 0).
    position = inverse * (t.position() + t.rotation() * c.center - bodyTransform.position());
  }

  // Gives a collider its own Bullet object and puts it into the world. Its shape, centre, owner
  // and trigger flag must be set already, since flags and pose are derived from them.
  void placeStandalone(std::int32_t slot) {
    ColliderEntry& c = colliders[static_cast<std::size_t>(slot)];
    if (c.object == nullptr) c.object = std::make_unique<btCollisionObject>();
    btCollisionObject& object = *c.object;
    object.setCollisionShape(c.shape.get());
    object.setUserIndex(slot);
    object.setUserIndex2(kColliderObject);
    // The object may be a reused one that was placed differently before, so the bits that depend
    // on owner and trigger are cleared first.
    int flags = object.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // Bullet still finds contacts for a trigger, but the solver does not act on them.
    if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // A trigger of a body is moved along by its transform each step, hence kinematic; level
    // geometry is static.
    flags |= c.owner != kNone ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    object.setCollisionFlags(flags);
    object.forceActivationState(c.owner != kNone ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    object.setWorldTransform(standalonePose(c, c.position, c.rotation));
    // With both poses equal Bullet sees no movement from an earlier place.
    object.setInterpolationWorldTransform(object.getWorldTransform());
    // Set before the object goes in, so the table is complete when the pair filter or a query
    // looks at it.
    c.membership = Membership::Standalone;
    insert(object);
  }

  // Puts a registered collider into the simulation under `owner` (kNone: static geometry).
  void attach(std::int32_t slot, std::int32_t owner) {
    // Copies trigger flag and layer from the component; later syncs compare against these copies
    // to notice changes. A solid collider under a body joins the body's shape, and anything else
    // gets its own object. The collider must be detached first, or it would be listed twice.
    ColliderEntry& c = colliders[static_cast<std::size_t>(slot)];
    c.owner = owner;
    c.trigger = c.collider->isTrigger();
    c.layer = c.collider->gameObject().layer();
    if (c.dirty || c.shape == nullptr) buildShape(c);
    if (owner != kNone) bodies[static_cast<std::size_t>(owner)].members.push_back(slot);
    if (owner != kNone && !c.trigger) {
      BodyEntry& b = bodies[static_cast<std::size_t>(owner)];
      b.parts.push_back(slot);
      c.membership = Membership::Part;
      rebuildBodyShape(owner);
    } else {
      placeStandalone(slot);
    }
  }

  // Takes a collider out of the simulation, keeping its slot (and its contacts).
  void detach(std::int32_t slot) {
    ColliderEntry& c = colliders[static_cast<std::size_t>(slot)];
    // Accepts a collider in whatever state it is: an orphan has no object to withdraw and no owner
    // to leave, so it passes through unchanged.
    if (c.membership == Membership::Standalone && c.object->getBroadphaseHandle()) withdraw(*c.object);
    if (c.owner != kNone) {
      BodyEntry& b = bodies[static_cast<std::size_t>(c.owner)];
      std::erase(b.members, slot);
      if (c.membership == Membership::Part) {
        std::erase(b.parts, slot);
        // The body's Bullet shape still uses this collider's shape, so it has to be rebuilt before
        // that shape can be freed or placed elsewhere.
        rebuildBodyShape(c.owner);
      }
    }
    c.membership = Membership::Orphan;
    c.owner = kNone;
  }

  // Places a collider again where it belongs now, if it is still in play; otherwise leaves it
  // out until its own removal.
  void reattach(std::int32_t slot) {
    detach(slot);
    ColliderEntry& c = colliders[static_cast<std::size_t>(slot)];
    if (c.collider->isActiveAndEnabled() && !c.collider->isDestroyed()) attach(slot, findOwner(*c.collider));
  }

  // Takes a collider out of the simulation, keeping its shape and object. A part of a body that
  // goes out with it (the body is out or on its way) stays in the body's shape for their return.
  void parkCollider(std::int32_t slot) {
    // Marks the collider parked first, then picks the cheapest way out: stay in a body that is
    // leaving too, stay in the broadphase without pairs, or, for a part of a body that remains,
    // leave its shape for good.
    ColliderEntry& c = colliders[static_cast<std::size_t>(slot)];
    c.parked = true;
    ++c.generation;
    if (c.membership == Membership::Part && !stays(c.owner)) return;
    if (c.membership == Membership::Standalone && c.object->getBroadphaseHandle()) {
      putAside(*c.object);
      return;
    }
    // The body goes on without this part, so its shape must lose it now; the collider becomes an
    // orphan that keeps only its shape.
    detach(slot);
  }

  // Puts a kept collider back: a part of the same body stays as it is (resized if its scale
  // changed); anything else is placed afresh where it belongs now.
  void unparkCollider(std::int32_t slot) {
    ColliderEntry& c = colliders[static_cast<std::size_t>(slot)];
    c.parked = false;
    ++c.generation;
    const Collider& collider = *c.collider;
    // Parked colliders are skipped by the syncs, so a scale change made meanwhile is noticed only
    // here.
    if (collider.transform().lossyScale() != c.scale) c.dirty = true;
    const std::int32_t owner = findOwner(collider);
    // The old placement can be used again only if owner, trigger flag and layer all match what was
    // stored when it was placed.
    const bool placedAlike =
        owner == c.owner && collider.isTrigger() == c.trigger && collider.gameObject().layer() == c.layer;
    if (placedAlike && c.membership == Membership::Part) {
      if (!c.dirty) return;
      buildShape(c);
      // The shape may be a new object, and the body must not keep pointing at the old one.
      rebuildBodyShape(owner);
      return;
    }
    if (placedAlike && c.membership == Membership::Standalone && c.object->getBroadphaseHandle()) {
      if (c.dirty) buildShape(c);
      // Done after a possible rebuild, because the pose uses the scaled centre that buildShape
      // stores.
      c.object->setWorldTransform(standalonePose(c, c.position, c.rotation));
      c.object->setInterpolationWorldTransform(c.object->getWorldTransform());
      bringBack(*c.object, c.owner != kNone ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
      return;
    }
    // Also the way back for a collider that became an orphan while parked; detach then has nothing
    // to do.
    detach(slot);
    attach(slot, owner);
  }

  // Creates the Bullet body with the empty shape and its settings, but does not insert it. addBody
  // does that once the colliders below it have been collected.
  std::int32_t newBody(Rigidbody& body) {
    const std::int32_t slot = allocateSlot(bodies, freeBodies);
    BodyEntry& b = bodies[static_cast<std::size_t>(slot)];
    b.body = &body;
    // Set before applySettings, which would otherwise see a switch between kinematic and dynamic
    // and go through its reset.
    b.kinematic = body.isKinematic();
    b.settingsDirty = b.shapeDirty = true;
    // The slot may be a reused one, and a move requested for its former body must not reach this
    // one.
    b.movingPosition = b.movingRotation = false;
    btRigidBody::btRigidBodyConstructionInfo info(body.mass(), nullptr, emptyShape.get());
    b.rigid = std::make_unique<btRigidBody>(info);
    b.rigid->setUserIndex(slot);
    b.rigid->setUserIndex2(kBodyObject);
    rememberPose(b);
    b.rigid->setWorldTransform(toBt(b.position, b.rotation));
    b.rigid->setInterpolationWorldTransform(b.rigid->getWorldTransform());
    applySettings(b, fixedStep);
    // findOwner would not find the new body until its list is rebuilt.
    bodyTransformsDirty = true;
    return slot;
  }

  // Puts a kept body back at its transform's pose, at rest, with the settings it has now.
  void unparkBody(std::int32_t slot) {
    BodyEntry& b = bodies[static_cast<std::size_t>(slot)];
    b.parked = false;
    // Moves requested before the body went out are forgotten: it returns where its transform is.
    b.movingPosition = b.movingRotation = false;
    btRigidBody& rigid = *b.rigid;
    rememberPose(b);
    rigid.setWorldTransform(toBt(b.position, b.rotation));
    rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
    // The Bullet body was kept as it was when it left, so its motion, forces and sleep timer are
    // cleared, or a reused object would carry on with its old movement.
    rigid.setLinearVelocity(btVector3(0, 0, 0));
    rigid.setAngularVelocity(btVector3(0, 0, 0));
    rigid.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    rigid.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    rigid.clearForces();
    rigid.setDeactivationTime(0.0f);
    applySettings(b, fixedStep);
  }

  void updateMass(BodyEntry& b) {
    btRigidBody& rigid = *b.rigid;
    // Bullet treats zero mass as immovable, which is how a kinematic body pushes others without
    // being pushed back.
    if (b.kinematic) {
      rigid.setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
      const float mass = b.body->mass();
      // The fallback for a body without solid parts, whose empty shape has no inertia to offer:
      // mass 2 gives 0.2 about each axis. With parts, the shape's own value replaces it.
      btVector3 inertia(mass * 0.1f, mass * 0.1f, mass * 0.1f);
      if (!b.parts.empty()) rigid.getCollisionShape()->calculateLocalInertia(mass, inertia);
      rigid.setMassProps(mass, inertia);
    }
    // setMassProps changes only the local inertia; this brings the world-space inverse in line
    // with the body's current rotation.
    rigid.updateInertiaTensor();
  }

  // Makes the body's Bullet shape from its parts: the part's own shape when it is the only one,
  // on the body's object and centred; otherwise a compound of them all.
  void rebuildBodyShape(std::int32_t slot) {
    BodyEntry& b = bodies[static_cast<std::size_t>(slot)];
    // Clears the flag first and refreshes layers and mask with the shape, so a change of a part's
    // layer is handled here too.
    b.shapeDirty = false;
    b.layers = 0;
    for (std::int32_t part : b.parts)
      b.layers |= Layers::bit(colliders[static_cast<std::size_t>(part)].layer);
    b.collisionMask = layerMatrix.maskOfAny(b.layers);
    btCollisionShape* shape = emptyShape.get();
    if (b.parts.size() == 1 && isDirectPart(colliders[static_cast<std::size_t>(b.parts[0])], b)) {
      shape = colliders[static_cast<std::size_t>(b.parts[0])].shape.get();
    } else if (!b.parts.empty()) {
      // Passing false leaves out Bullet's own tree over the children, so the compound keeps them
      // as a plain list.
      if (b.compound == nullptr) b.compound = std::make_unique<btCompoundShape>(false);
      // Bullet fills a removed child's place with the last one. Removing from the back avoids that
      // shuffle.
      while (b.compound->getNumChildShapes() > 0)
        b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
      for (std::int32_t part : b.parts) {
        ColliderEntry& c = colliders[static_cast<std::size_t>(part)];
        // Stores the pose in the entry as well, so that syncColliderPoses later updates only
        // children that have moved.
        partPose(c, b, c.position, c.rotation);
        b.compound->addChildShape(toBt(c.position, c.rotation), c.shape.get());
      }
      shape = b.compound.get();
    }
    btRigidBody& rigid = *b.rigid;
    const bool placed = rigid.getBroadphaseHandle() != nullptr;
    if (shape != rigid.getCollisionShape()) {
      // An object's shape must not change while it is in the world, because its pairs hold data
      // made for the old one. A body not yet inserted, as in addBody, just gets the new shape.
      if (placed) withdraw(rigid);
      rigid.setCollisionShape(shape);
      updateMass(b);
      if (placed) insert(rigid);
    } else {
      // The same shape object, but its children or size may have changed: mass, bounds and kept
      // contact points have to follow.
      updateMass(b);
      if (placed) {
        dynamics->updateSingleAabb(&rigid);
        forgetManifolds(rigid);
      }
    }
    // A sleeping body would not notice that its support or balance has changed.
    if (!b.kinematic) rigid.activate(true);
  }

  static bool isDirectPart(const ColliderEntry& c, const BodyEntry& b) {
    // The shape can be used without a compound only if it needs no offset at all. Scale does not
    // matter, since it is built into the shape.
    return &c.collider->transform() == &b.body->transform() && c.center == glm::vec3(0.0f);
  }

  // Copies the component's settings to Bullet. The step is needed because damping depends on it,
  // which is why tick marks all bodies when the step length changes.
  void applySettings(BodyEntry& b, float step) {
    b.settingsDirty = false;
    const Rigidbody& rb = *b.body;
    btRigidBody& rigid = *b.rigid;
    const bool switched = b.kinematic != rb.isKinematic();
    b.kinematic = rb.isKinematic();
    int flags = rigid.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rigid.setCollisionFlags(flags);
    if (b.kinematic) {
      rigid.forceActivationState(DISABLE_DEACTIVATION);
    } else if (rigid.getActivationState() == DISABLE_DEACTIVATION) {
      rigid.forceActivationState(ACTIVE_TAG);
    }
    if (switched) {
      rigid.setLinearVelocity(btVector3(0, 0, 0));
      rigid.setAngularVelocity(btVector3(0, 0, 0));
      // Wipes the difference between the last two poses along with the velocities, so a switched
      // body starts from rest.
      rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
    }
    // The flag keeps Bullet from applying the world's gravity on its own, as it does when a body
    // is added, to bodies that want none.
    rigid.setFlags(rb.useGravity() ? rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                                   : rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rigid.setGravity(rb.useGravity() ? dynamics->getGravity() : btVector3(0, 0, 0));
    rigid.setDamping(dampingFor(rb.drag(), step), dampingFor(rb.angularDrag(), step));
    const auto frozen = static_cast<std::uint8_t>(rb.constraints());
    auto unfrozen = [&](int bit) { return (frozen & (1u << bit)) != 0 ? 0.0f : 1.0f; };
    // Bits 0 to 2 freeze movement along x, y, z and bits 3 to 5 rotation about them. A value of 5
    // gives the linear factor (0, 1, 0), so only y can move.
    rigid.setLinearFactor(btVector3(unfrozen(0), unfrozen(1), unfrozen(2)));
    rigid.setAngularFactor(btVector3(unfrozen(3), unfrozen(4), unfrozen(5)));
    // Needed after the kinematic flag is settled, since that decides between zero and real mass.
    updateMass(b);
    if (!b.kinematic) rigid.activate(true);
    // Whether two objects may pair depends on one being dynamic, so a switched body's pairs have
    // to be looked for again.
    if (switched) reinsert(rigid);
  }

  // --- each step ---

  void resolveOwnersIfReparented() {
    // The version counts hierarchy changes as a whole, so an unchanged number spares the ancestor
    // walk for every collider. After a change, only colliders whose nearest body differs are
    // placed again.
    if (Transform::hierarchyVersion() == hierarchyVersion) return;
    hierarchyVersion = Transform::hierarchyVersion();
    for (std::size_t i = 0; i < colliders.size(); ++i) {
      ColliderEntry& c = colliders[i];
      if (c.collider == nullptr || c.parked || c.membership == Membership::Orphan) continue;
      if (findOwner(*c.collider) != c.owner) reattach(static_cast<std::int32_t>(i));
    }
  }

  void syncColliderShapes() {
    for (std::size_t i = 0; i < colliders.size(); ++i) {
      ColliderEntry& c = colliders[i];
      if (c.collider == nullptr || c.parked || c.membership == Membership::Orphan) continue;
      // Layers and scales are polled because nothing reports their change here. Standalone
      // colliders are handled at once; for parts the body is marked and rebuilt by syncBody, which
      // sync runs next.
      const int layer = c.collider->gameObject().layer();
      if (layer != c.layer) {
        c.layer = layer;
        if (c.membership == Membership::Standalone) reinsert(*c.object);
        if (c.membership == Membership::Part) bodies[static_cast<std::size_t>(c.owner)].shapeDirty = true;
      }
      if (c.dirty || c.collider->transform().lossyScale() != c.scale) {
        buildShape(c);
        if (c.membership == Membership::Part) bodies[static_cast<std::size_t>(c.owner)].shapeDirty = true;
      }
    }
  }

  void syncBody(BodyEntry& b, float step) {
    // Settings come first, then the shape, then the pose, so a move made this step already uses
    // the right kind of body.
    if (b.settingsDirty) applySettings(b, step);
    const std::int32_t slot = b.rigid->getUserIndex();
    if (b.shapeDirty) rebuildBodyShape(slot);
    Transform& t = b.body->transform();
    btRigidBody& rigid = *b.rigid;
    if (b.movingPosition || b.movingRotation) {
      // If only one half was requested, the other comes from the transform.
      const glm::vec3 position = b.movingPosition ? b.movePosition : t.position();
      const glm::quat rotation = b.movingRotation ? b.moveRotation : t.rotation();
      b.movingPosition = b.movingRotation = false;
      t.setPositionAndRotation(position, rotation);
      rigid.setWorldTransform(toBt(position, rotation));
      // For a kinematic body the previous pose is left alone on purpose: Bullet derives its
      // velocity from the difference. Moving 0.1 in a step of 0.02 gives a speed of 5, with which
      // it pushes what it meets. A dynamic body is simply put there.
      if (!b.kinematic) {
        rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
        rigid.activate(true);
      }
      rememberPose(b);
      return;
    }
    const glm::vec3 position = t.position();
    const glm::quat rotation = t.rotation();
    // Exact comparison works because the stored pose was read from the transform itself. If they
    // differ, the object was moved by hand, and the body jumps there without gaining speed from
    // it.
    if (position == b.position && rotation == b.rotation) return;
    rigid.setWorldTransform(toBt(position, rotation));
    rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
    if (!b.kinematic) rigid.activate(true);
    b.position = position;
    b.rotation = rotation;
  }

  static void rememberPose(BodyEntry& b) {
    // Reads the pose back from the transform and not from Bullet, because storing it below a
    // parent may round it. Otherwise the next sync could take that rounding for a move by hand.
    b.position = b.body->transform().position();
    b.rotation = b.body->transform().rotation();
  }

  // Moves a standalone collider's object to where its transform says, if it moved.
  void pushStandalonePose(ColliderEntry& c) {
    glm::vec3 position;
    glm::quat rotation;
    const btTransform pose = standalonePose(c, position, rotation);
    if (position == c.position && rotation == c.rotation) return;
    c.position = position;
    c.rotation = rotation;
    c.object->setWorldTransform(pose);
    // Static objects sleep, and Bullet refreshes bounds of active objects only, so without this
    // queries and pairs would still use the old place.
    dynamics->updateSingleAabb(c.object.get());
  }

  // Applies a change of a collider's fields (shape, centre, trigger flag) at once.
  void applyColliderChange(std::int32_t slot) {
    ColliderEntry& c = colliders[static_cast<std::size_t>(slot)];
    // Marked even when the collider is out, so that it is rebuilt on its return.
    c.dirty = true;
    if (c.parked || c.membership == Membership::Orphan) return;
    // A trigger has its own object while a solid may be part of a body, so changing the flag means
    // placing it again.
    if (c.collider->isTrigger() != c.trigger) {
      reattach(slot);
      return;
    }
    buildShape(c);
    if (c.membership == Membership::Part) rebuildBodyShape(c.owner);
    // The centre may have changed, and for a standalone collider it is part of the pose.
    if (c.membership == Membership::Standalone) pushStandalonePose(c);
  }

  void syncColliderPoses() {
    for (ColliderEntry& c : colliders) {
      if (c.collider == nullptr || c.parked) continue;
      if (c.membership == Membership::Standalone) {
        pushStandalonePose(c);
      } else if (c.membership == Membership::Part) {
        BodyEntry& b = bodies[static_cast<std::size_t>(c.owner)];
        // A part used directly has no offset of its own; it moves with the body.
        if (b.rigid->getCollisionShape() != b.compound.get()) continue;
        glm::vec3 position;
        glm::quat rotation;
        partPose(c, b, position, rotation);
        if (position == c.position && rotation == c.rotation) continue;
        c.position = position;
        c.rotation = rotation;
        const auto index = std::find(b.parts.begin(), b.parts.end(), c.collider->slot_) - b.parts.begin();
        // The position in the parts list is also the child index. Passing true recalculates the
        // compound's bounds for the moved child.
        b.compound->updateChildTransform(static_cast<int>(index), toBt(position, rotation), true);
      }
    }
  }

  void syncJoints() {
    for (JointEntry& j : joints) {
      if (j.joint == nullptr || !j.dirty) continue;
      // Cleared before the attempt. A joint that cannot hold now is not tried each step, but waits
      // until something marks it again.
      j.dirty = false;
      const std::int32_t a = simulatedSlot(j.joint->gameObject().getComponent<Rigidbody>());
      const std::int32_t b = simulatedSlot(j.joint->connectedBody());
      // The constraint refers to the two Bullet bodies it was made with, so it goes as soon as
      // either end is another body or out of play.
      if (j.constraint != nullptr && (a != j.bodyA || b != j.bodyB)) release(j);
      if (j.constraint == nullptr && a != kNone && b != kNone && a != b) hold(j, a, b);
    }
  }

  // The slot of a body in play here, or kNone for null and for a parked body, whose physics_ is
  // null. The table lookup confirms that the slot really belongs to this body.
  std::int32_t simulatedSlot(const Rigidbody* body) const {
    return body != nullptr && body->physics_ != nullptr &&
                   bodies[static_cast<std::size_t>(body->slot_)].body == body
               ? body->slot_
               : kNone;
  }

  void hold(JointEntry& j, std::int32_t a, std::int32_t b) {
    btRigidBody& first = *bodies[static_cast<std::size_t>(a)].rigid;
    btRigidBody& second = *bodies[static_cast<std::size_t>(b)].rigid;
    // The first body's pose seen from the second. Used as the frame in the second, with identity
    // in the first, it makes the present pose the one to keep: with the second at the origin and
    // the first at (0, 2, 0), the offset held is (0, 2, 0).
    const btTransform inSecond = second.getWorldTransform().inverse() * first.getWorldTransform();
    j.constraint = std::make_unique<btFixedConstraint>(first, second, btTransform::getIdentity(), inSecond);
    j.bodyA = a;
    j.bodyB = b;
    // Passing true stops the two linked bodies from colliding with each other.
    dynamics->addConstraint(j.constraint.get(), true);
    if (Trace::enabled())
      Trace::event("joint_hold")
          .str("a", j.joint->name())
          .str("b", bodies[static_cast<std::size_t>(b)].body->name());
  }

  void release(JointEntry& j) {
    // Bullet must let go of the constraint before it is destroyed.
    dynamics->removeConstraint(j.constraint.get());
    j.constraint.reset();
    j.bodyA = j.bodyB = kNone;
    // Left marked, so the next sync tries again with whatever bodies are there then.
    j.dirty = true;
    if (Trace::enabled()) Trace::event("joint_release").str("a", j.joint->name());
  }

  void sync(float step) {
    // The order matters: owners decide which body a collider belongs to, shapes mark bodies for
    // rebuilding, bodies then apply that and their own pose, and collider poses are taken relative
    // to bodies already moved. Joints come last, to capture the final relative poses.
    resolveOwnersIfReparented();
    syncColliderShapes();
    for (BodyEntry& b : bodies) {
      if (b.body != nullptr && !b.parked) syncBody(b, step);
    }
    syncColliderPoses();
    syncJoints();
  }

  void rememberVelocities() {
    // Must run after sync, which may change velocities, and before the step, which resolves
    // impacts.
    for (BodyEntry& b : bodies) {
      if (b.body != nullptr && !b.parked) b.velocityBefore = toGlm(b.rigid->getLinearVelocity());
    }
  }

  void writeBack() {
    for (BodyEntry& b : bodies) {
      // Kinematic bodies follow their transform and not the other way round, and sleeping ones
      // have not moved.
      if (b.body == nullptr || b.parked || b.kinematic || !b.rigid->isActive()) continue;
      const btTransform& pose = b.rigid->getWorldTransform();
      b.body->transform().setPositionAndRotation(toGlm(pose.getOrigin()), toGlm(pose.getRotation()));
      rememberPose(b);
    }
  }

  // --- contacts ---

  void gatherContacts() {
    contacts.beginStep();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
      // The index of the manifold is kept as the contact's source, so that fillCollision can find
      // the points again. It is valid only until the manifolds change.
      const btPersistentManifold& m = *dispatcher->getManifoldByIndexInternal(i);
      if (m.getNumContacts() == 0) continue;
      if (partPerPoint(*m.getBody0()) || partPerPoint(*m.getBody1())) {
        // Each point may belong to another pair of parts, so each is reported by itself. For a
        // compound, the point's index is the child that was hit.
        for (int p = 0; p < m.getNumContacts(); ++p) {
          const btManifoldPoint& point = m.getContactPoint(p);
          touchPoints(m, p, p + 1, colliderOf(*m.getBody0(), point.m_index0),
                      colliderOf(*m.getBody1(), point.m_index1), i);
        }
      } else {
        touchPoints(m, 0, m.getNumContacts(), colliderOf(*m.getBody0(), kNone),
                    colliderOf(*m.getBody1(), kNone), i);
      }
    }
    changes.clear();
    contacts.endStep(changes);
    // Queued, with contact points copied, before any behaviour is called: a callback may change
    // the world and with it the manifolds.
    for (const ContactEvent& e : changes) queue(e);
  }

  // Whether the points of one manifold on `object` may belong to different colliders (it is a body
  // made of several parts).
  bool partPerPoint(const btCollisionObject& object) const {
    if (object.getUserIndex2() == kColliderObject) return false;
    const BodyEntry& b = bodies[static_cast<std::size_t>(object.getUserIndex())];
    // Tells by the shape in use and not by the number of parts, since a single part with an offset
    // also sits in a compound.
    return !b.parts.empty() && b.rigid->getCollisionShape() == b.compound.get();
  }

  // Colliders `a` and `b` touch if one of the points [first, last) of manifold `m` (at `index`)
  // says so.
  void touchPoints(const btPersistentManifold& m, int first, int last, std::int32_t a, std::int32_t b,
                   int index) {
    if (a == kNone || b == kNone || !contactAllowed(a, b)) return;
    const bool trigger =
        colliders[static_cast<std::size_t>(a)].trigger || colliders[static_cast<std::size_t>(b)].trigger;
    // Triggers touch when they overlap. Solids touch from the moment Bullet keeps a contact
    // point for them (within its contact distance, where the solver starts acting), so an
    // impact is reported with the speed it came in at and a resting pair does not flicker.
    for (int p = first; p < last; ++p) {
      if (!trigger || m.getContactPoint(p).getDistance() <= 0.0f) {
        contacts.touch(a, b, trigger, index);
        // One qualifying point is enough for the pair to count as touching.
        return;
      }
    }
  }

  void fillCollision(PendingContact& pending, int manifoldIndex) {
    const btPersistentManifold& m = *dispatcher->getManifoldByIndexInternal(manifoldIndex);
    // Bullet chooses which object is body 0, independently of the slot order, so it has to be
    // matched to side 0 of the pair first.
    const bool firstIsBody0 = m.getBody0() == objectOf(pending.slot[0]);
    for (int side = 0; side < 2; ++side) {
      Collision& heard = pending.heard[side];
      // With the pair swapped against Bullet's order, side 0 is body 1 and side 1 is body 0; the
      // comparison gives that for both sides.
      const bool hearerIsBody0 = (side == 0) == firstIsBody0;
      heard.contactCount = 0;
      for (int p = 0; p < m.getNumContacts() && heard.contactCount < Collision::kMaxContacts; ++p) {
        const btManifoldPoint& point = m.getContactPoint(p);
        ContactPoint& out = heard.contacts[static_cast<std::size_t>(heard.contactCount++)];
        // Each side hears the point on the other's surface. Bullet's normal points from B to A,
        // which is already towards a hearer that is body 0; for the other side it is turned round.
        out.point = toGlm(hearerIsBody0 ? point.getPositionWorldOnB() : point.getPositionWorldOnA());
        out.normal = toGlm(hearerIsBody0 ? point.m_normalWorldOnB : -point.m_normalWorldOnB);
        out.separation = point.getDistance();
      }
      heard.relativeVelocity =
          velocityOfCollider(pending.slot[1 - side]) - velocityOfCollider(pending.slot[side]);
    }
  }

  // The velocity a collider came into the step with (a kinematic body's is the sweep of the step).
  glm::vec3 velocityOfCollider(std::int32_t slot) const {
    const std::int32_t owner = colliders[static_cast<std::size_t>(slot)].owner;
    // Static geometry has no body and counts as standing still, even on the step it is moved by
    // hand.
    if (owner == kNone) return glm::vec3(0.0f);
    const BodyEntry& b = bodies[static_cast<std::size_t>(owner)];
    return b.kinematic ? toGlm(b.rigid->getLinearVelocity()) : b.velocityBefore;
  }

  void queue(const ContactEvent& e) {
    PendingContact pending;
    pending.change = e.change;
    pending.trigger = e.pair.trigger;
    const std::int32_t slots[2] = {e.pair.first, e.pair.second};
    for (int side = 0; side < 2; ++side) {
      const ColliderEntry& c = colliders[static_cast<std::size_t>(slots[side])];
      pending.slot[side] = slots[side];
      pending.generation[side] = c.generation;
      pending.collider[side] = c.collider->handle();
      // Recorded now, so that an exit still reaches the body's object when the collider has no
      // owner any more at delivery.
      if (c.owner != kNone)
        pending.bodyObject[side] = bodies[static_cast<std::size_t>(c.owner)].body->gameObject().handle();
    }
    // Only an enter found in this step has a valid manifold index; the exits made by
    // forgetContacts come at other times and need no points.
    if (e.change == ContactChange::Enter && !e.pair.trigger) fillCollision(pending, e.pair.source);
    pending_.push_back(pending);
  }

  bool stillPlaced(const PendingContact& p, int side) const {
    const ColliderEntry& c = colliders[static_cast<std::size_t>(p.slot[side])];
    return c.collider != nullptr && c.generation == p.generation[side];
  }

  void deliverPending() {
    // A callback may disable a collider, which ends up here again. The inner call returns, and the
    // outer loop reaches the new entries because it checks the size on each pass.
    if (delivering) return;
    delivering = true;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
      // A copy, because a callback may queue more contacts and make the vector move its storage.
      PendingContact p = pending_[i];
      deliver(p);
    }
    pending_.clear();
    delivering = false;
  }

  void deliver(PendingContact& p) {
    // A handle that no longer resolves to a collider ends the delivery, for exits as well.
    auto* first = dynamic_cast<Collider*>(Object::resolve(p.collider[0]));
    auto* second = dynamic_cast<Collider*>(Object::resolve(p.collider[1]));
    if (first == nullptr || second == nullptr) return;
    if (p.change != ContactChange::Exit) {
      // Colliders that left since, and objects on their way out, make no new contacts.
      if (!stillPlaced(p, 0) || !stillPlaced(p, 1)) return;
      if (first->gameObject().isDestroyed() || second->gameObject().isDestroyed()) return;
      // Recorded before anyone is told: if a callback removes one of the colliders, the tracker
      // then knows that an exit is due.
      if (p.change == ContactChange::Enter) contacts.markAnnounced(p.slot[0], p.slot[1]);
    }
    trace(p, *first, *second);
    if (!p.trigger) {
      // Filled in now, so the body is the one each collider belongs to at delivery.
      p.heard[0].collider = second;
      p.heard[0].rigidbody = second->attachedRigidbody();
      p.heard[1].collider = first;
      p.heard[1].rigidbody = first->attachedRigidbody();
    }
    tell(p, 0, *first, *second);
    tell(p, 1, *second, *first);
  }

  static void trace(const PendingContact& p, const Collider& a, const Collider& b) {
    // Stays repeat on each step and are left out of the trace. A solid contact reaches this point
    // only as an enter.
    if (!Trace::enabled() || p.change == ContactChange::Stay) return;
    const char* name = !p.trigger                         ? "collision"
                       : p.change == ContactChange::Enter ? "trigger_enter"
                                                          : "trigger_exit";
    Trace::event(name).str("a", a.name()).str("b", b.name());
  }

  // Tells the behaviours of side `side` (collider `self`, and its body's object when that is
  // another object) that it touches `other`.
  static void tell(const PendingContact& p, int side, Collider& self, Collider& other) {
    GameObject& object = self.gameObject();
    notifyObject(object, p, side, other);
    // Resolved only after the collider's own object was told, since that call may have destroyed
    // the body's object.
    if (auto* bodyObject = dynamic_cast<GameObject*>(Object::resolve(p.bodyObject[side]));
        bodyObject != nullptr && bodyObject != &object)
      notifyObject(*bodyObject, p, side, other);
  }

  static void notifyObject(GameObject& object, const PendingContact& p, int side, Collider& other) {
    const auto& components = object.components();
    // Goes by index and checks the size each time, because a behaviour may add components while it
    // is being called. It stops as soon as the object is destroyed.
    for (std::size_t i = 0; i < components.size() && !object.isDestroyed(); ++i) {
      auto* behaviour = dynamic_cast<Behaviour*>(components[i].get());
      // Checked right before each call: an earlier behaviour may have disabled or destroyed this
      // one.
      if (behaviour == nullptr || behaviour->isDestroyed() || !behaviour->isActiveAndEnabled()) continue;
      if (!p.trigger) {
        behaviour->onCollisionEnter(p.heard[side]);
      } else if (p.change == ContactChange::Enter) {
        behaviour->onTriggerEnter(other);
      } else if (p.change == ContactChange::Stay) {
        behaviour->onTriggerStay(other);
      } else {
        behaviour->onTriggerExit(other);
      }
    }
  }

  // Drops the contacts of a collider leaving the simulation, queueing the exits they end in.
  void forgetContacts(std::int32_t slot) {
    // The colliders of both sides must still be in their slots, because queue reads their handles;
    // releaseCollider therefore empties the slot only afterwards.
    removals.clear();
    contacts.forget(slot, removals);
    for (const ContactEvent& e : removals) queue(e);
  }

  // --- queries ---

  // Gathers the colliders that overlap a sphere into a caller's buffer, walking the broadphase's
  // trees as Bullet's own walk does (from the root, the second child of a node first) and
  // stopping as soon as the buffer is full.
  struct OverlapCollector {
    OverlapCollector(Impl& impl, const btVector3& centre, float radius, Collider** results, int capacity,
                     std::uint32_t mask, QueryTriggers triggers)
        : impl_(impl),
          volume_(btDbvtVolume::FromCR(centre, radius)),
          centre_(centre),
          radius_(radius),
          results_(results),
          capacity_(capacity),
          mask_(mask),
          triggers_(triggers) {}

    bool full() const { return count_ >= capacity_; }

    void walk(const btDbvt& tree, btNodeStack& stack) {
      if (tree.m_root == nullptr) return;
      // Empties the stack but keeps its memory, so repeated queries do not allocate.
      stack.resize(0);
      stack.push_back(tree.m_root);
      while (stack.size() > 0 && !full()) {
        const btDbvtNode* node = stack[stack.size() - 1];
        stack.pop_back();
        // Skips the whole branch below a node whose bounds miss the sphere's. The bounds are only
        // a first filter; take does the exact test.
        if (!Intersect(node->volume, volume_)) continue;
        if (node->isinternal()) {
          stack.push_back(node->childs[0]);
          stack.push_back(node->childs[1]);
        } else {
          visit(*static_cast<const btBroadphaseProxy*>(node->data));
        }
      }
    }

    // Tests one broadphase entry. A body's parts are checked one by one, each with its own layer
    // and pose, and a body can yield several colliders.
    void visit(const btBroadphaseProxy& proxy) {
      const auto& object = *static_cast<const btCollisionObject*>(proxy.m_clientObject);
      const std::int32_t slot = object.getUserIndex();
      if (object.getUserIndex2() == kColliderObject) {
        if (!impl_.queryAccepts(slot, mask_, triggers_)) return;
        take(slot, object.getWorldTransform());
        return;
      }
      const BodyEntry& b = impl_.bodies[static_cast<std::size_t>(slot)];
      if (b.parked || (b.layers & mask_) == 0) return;
      const bool compound = b.rigid->getCollisionShape() == b.compound.get();
      for (std::size_t i = 0; i < b.parts.size() && !full(); ++i) {
        if (!impl_.queryAccepts(b.parts[i], mask_, triggers_)) continue;
        // In a compound each part sits at its child pose within the body; a part used directly
        // shares the body's pose.
        take(b.parts[i], compound
                             ? object.getWorldTransform() * b.compound->getChildTransform(static_cast<int>(i))
                             : object.getWorldTransform());
      }
    }

    // Writes the collider in `slot` (posed at `pose`) when it touches the sphere.
    void take(std::int32_t slot, const btTransform& pose) {
      const ColliderEntry& c = impl_.colliders[static_cast<std::size_t>(slot)];
      // Writes without checking the capacity: the loops leading here stop once the buffer is full.
      if (sphereTouches(*c.shape, pose, centre_, radius_, *impl_.probe)) results_[count_++] = c.collider;
    }

    Impl& impl_;
    btDbvtVolume volume_;
    btVector3 centre_;
    float radius_;
    Collider** results_;
    int capacity_;
    std::uint32_t mask_;
    QueryTriggers triggers_;
    int count_ = 0;
  };

  struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const Impl& impl, const btVector3& from, const btVector3& to, std::uint32_t mask,
                QueryTriggers triggers)
        : ClosestRayResultCallback(from, to), impl_(impl), mask_(mask), triggers_(triggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return impl_.queryMayHit(*static_cast<const btCollisionObject*>(proxy->m_clientObject), mask_,
                               triggers_);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
      // For a compound, Bullet puts the child's number into the triangle index. Other shapes here
      // carry no shape info.
      const int index = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
      const std::int32_t slot = impl_.colliderOf(*result.m_collisionObject, index);
      // Returning the current fraction unchanged ignores this hit, so the ray goes on to whatever
      // lies behind it.
      if (slot == kNone || !impl_.queryAccepts(slot, mask_, triggers_)) return m_closestHitFraction;
      // Bullet reports a hit only if it is nearer than the last one accepted, so the last slot
      // written is the nearest.
      hit_ = slot;
      return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    const Impl& impl_;
    std::uint32_t mask_;
    QueryTriggers triggers_;
    std::int32_t hit_ = kNone;
  };

  // Declared first so Bullet goes last.
  std::unique_ptr<btDefaultCollisionConfiguration> configuration;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<PairCache> pairCache;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
  std::unique_ptr<btEmptyShape> emptyShape;
  std::unique_ptr<btSphereShape> probe;
  // Registered with Bullet by address, so it has to stay where it is for as long as the world
  // does.
  PairFilter filter{*this};

  std::vector<ColliderEntry> colliders;
  std::vector<std::int32_t> freeColliders;
  std::vector<BodyEntry> bodies;
  std::vector<std::int32_t> freeBodies;
  std::vector<JointEntry> joints;
  std::vector<std::int32_t> freeJoints;
  std::vector<std::pair<const Transform*, std::int32_t>> bodyTransforms;  // sorted
  bool bodyTransformsDirty = true;
  std::uint64_t hierarchyVersion = 0;
  float fixedStep = 0.0f;  // the fixed step the damping was worked out for

  LayerCollisionMatrix layerMatrix;
  ContactTracker contacts;
  std::vector<ContactEvent> changes;
  std::vector<ContactEvent> removals;
  // Contact changes in the order they were found, waiting for deliverPending. Kept apart from the
  // tracker because delivery may start further changes.
  std::vector<PendingContact> pending_;
  bool delivering = false;

  btNodeStack queryStack;
  std::vector<Collider*> scratch;
};

// --- PhysicsWorld ---------------------------------------------------------------------------

Rigidbody* RaycastHit::rigidbody() const {
  return collider != nullptr ? collider->attachedRigidbody() : nullptr;
}

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
  impl_->hierarchyVersion = Transform::hierarchyVersion();
  impl_->fixedStep = world.time().fixedDeltaTime();
  // Registers for the fixed step, then takes in the components that were enabled before this world
  // existed.
  world_.addSystem(FramePhase::FixedStep, *this);
  std::vector<GameObject*> roots;
  world_.roots(roots);
  std::vector<Behaviour*> found;
  for (GameObject* root : roots) root->getComponentsInChildren<Behaviour>(found);
  for (Behaviour* b : found) {
    if (!b->isActiveAndEnabled()) continue;
    // All bodies go first, so that colliders added afterwards find their owner at once and need
    // not be placed twice.
    if (auto* body = dynamic_cast<Rigidbody*>(b)) addBody(*body);
  }
  for (Behaviour* b : found) {
    if (!b->isActiveAndEnabled()) continue;
    if (auto* collider = dynamic_cast<Collider*>(b); collider != nullptr && collider->physics_ == nullptr)
      addCollider(*collider);
    if (auto* joint = dynamic_cast<FixedJoint*>(b)) addJoint(*joint);
  }
}

PhysicsWorld::~PhysicsWorld() {
  world_.removeSystem(*this);
  Impl& impl = *impl_;
  for (JointEntry& j : impl.joints) {
    // Constraints refer to the bodies, so they leave first.
    if (j.constraint != nullptr) impl.dynamics->removeConstraint(j.constraint.get());
    if (j.joint != nullptr) j.joint->physics_ = nullptr;
  }
  for (ColliderEntry& c : impl.colliders) {
    // The tables are destroyed before Bullet's world, whose destructor still visits the objects
    // left in it, so each one is taken out here. Parked objects have a broadphase entry too and
    // are included.
    if (c.object != nullptr && c.object->getBroadphaseHandle()) impl.withdraw(*c.object);
    // Components may outlive the world; with both pointers cleared they no longer refer to it.
    if (c.collider != nullptr) c.collider->physics_ = c.collider->kept_ = nullptr;
  }
  for (BodyEntry& b : impl.bodies) {
    if (b.rigid != nullptr && b.rigid->getBroadphaseHandle()) impl.withdraw(*b.rigid);
    if (b.body != nullptr) b.body->physics_ = b.body->kept_ = nullptr;
  }
}

PhysicsWorld* PhysicsWorld::of(const World& world) {
  return world.findSystem<PhysicsWorld>();
}

// A body on one side, two different bodies, layers that collide both ways, and a trigger or a
// dynamic body among them.
bool PhysicsWorld::pairs(const PairSide& a, const PairSide& b) {
  // Two static sides, and, on the next line, two sides of the same body.
  if (a.body == nullptr && b.body == nullptr) return false;
  if (a.body == b.body) return false;
  if ((a.collidesWith & b.layers) == 0 || (b.collidesWith & a.layers) == 0) return false;
  // Two solid kinematic bodies give false, as neither can be pushed. A kinematic body and a static
  // trigger give true, as the trigger has something to report.
  return a.trigger || b.trigger || a.dynamic || b.dynamic;
}

// Describes a collider from its component as it is now, without the tables. sideOf does the same
// for Bullet objects from the stored copies.
PhysicsWorld::PairSide PhysicsWorld::pairSideOf(const Collider& collider,
                                                const LayerCollisionMatrix& layers) {
  const Rigidbody* body = collider.attachedRigidbody();
  const int layer = collider.gameObject().layer();
  return PairSide{body, Layers::bit(layer), layers.maskOf(layer), collider.isTrigger(),
                  body != nullptr && !body->isKinematic()};
}

// One fixed step. Velocities are saved between sync and step, and behaviours are called last, when
// transforms and contacts agree and no loop over the tables is running.
void PhysicsWorld::tick(World& world, FramePhase) {
  Impl& impl = *impl_;
  const float step = world.time().fixedDeltaTime();
  // Damping is worked out for a certain step length, so a new length means new settings for each
  // body. Free slots are left unmarked.
  if (step != impl.fixedStep) {
    impl.fixedStep = step;
    for (BodyEntry& b : impl.bodies) b.settingsDirty = b.body != nullptr;
  }
  impl.sync(step);
  impl.rememberVelocities();
  // With zero substeps allowed, Bullet makes exactly one step of the given length and does no
  // interpolation or catching up of its own.
  impl.dynamics->stepSimulation(step, 0, step);
  impl.writeBack();
  impl.gatherContacts();
  impl.deliverPending();
}

glm::vec3 PhysicsWorld::gravity() const {
  return toGlm(impl_->dynamics->getGravity());
}

void PhysicsWorld::setGravity(const glm::vec3& gravity) {
  impl_->dynamics->setGravity(toBt(gravity));
  // Bullet passes new gravity on to active bodies only, so each body is set here and woken. Parked
  // ones get it from applySettings when they return.
  for (BodyEntry& b : impl_->bodies) {
    if (b.body == nullptr || b.parked) continue;
    b.rigid->setGravity(b.body->useGravity() ? toBt(gravity) : btVector3(0, 0, 0));
    if (!b.kinematic) b.rigid->activate(true);
  }
}

void PhysicsWorld::ignoreLayerCollision(int layerA, int layerB, bool ignore) {
  // Reinserting everything is costly, so a call that changes nothing ends here.
  if (impl_->layerMatrix.ignores(layerA, layerB) == ignore) return;
  impl_->layerMatrix.setIgnore(layerA, layerB, ignore);
  for (BodyEntry& b : impl_->bodies) {
    if (b.body == nullptr) continue;
    b.collisionMask = impl_->layerMatrix.maskOfAny(b.layers);
    // Existing pairs are not asked again, so each object is taken out and put back. Parked bodies
    // are included, since their mask has to be current when they return.
    impl_->reinsert(*b.rigid);
  }
  for (ColliderEntry& c : impl_->colliders) {
    if (c.membership == Membership::Standalone) impl_->reinsert(*c.object);
  }
}

bool PhysicsWorld::getIgnoreLayerCollision(int layerA, int layerB) const {
  return impl_->layerMatrix.ignores(layerA, layerB);
}

std::optional<RaycastHit> PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, std::uint32_t layerMask,
                                                QueryTriggers triggers) const {
  const float length = glm::length(direction);
  const float distance = std::min(maxDistance, kMaxRayDistance);
  // Written as a negated comparison so that a NaN distance is refused as well as zero and negative
  // ones.
  if (length <= 0.0f || !(distance > 0.0f)) return std::nullopt;
  const btVector3 from = toBt(origin);
  // The direction need not have unit length. With (0, 0, 2) and distance 10 the factor is 5, and
  // the ray ends 10 away from the origin.
  const btVector3 to = toBt(origin + direction * (distance / length));
  Impl::RayCallback callback(*impl_, from, to, layerMask, triggers);
  impl_->dynamics->rayTest(from, to, callback);
  if (!callback.hasHit() || callback.hit_ == kNone) return std::nullopt;
  RaycastHit hit;
  hit.point = toGlm(callback.m_hitPointWorld);
  hit.normal = glm::normalize(toGlm(callback.m_hitNormalWorld));
  // The fraction runs along the shortened ray, so it is scaled by the capped distance: 0.25 of 10
  // is 2.5.
  hit.distance = callback.m_closestHitFraction * distance;
  hit.collider = impl_->colliders[static_cast<std::size_t>(callback.hit_)].collider;
  return hit;
}

int PhysicsWorld::overlapSphereNonAlloc(const glm::vec3& centre, float radius, Collider** results,
                                        int capacity, std::uint32_t layerMask, QueryTriggers triggers) const {
  // Answers from the bounds and poses of the last sync. The result is the number written, at most
  // `capacity`; which ones are kept when there are more depends on the order of the trees.
  if (results == nullptr || capacity <= 0 || radius < 0.0f) return 0;
  Impl& impl = *impl_;
  Impl::OverlapCollector collector(impl, toBt(centre), radius, results, capacity, layerMask, triggers);
  // The broadphase keeps moving and resting objects in two trees, and an object is in one of them
  // at a time. The stack and the probe are shared, so despite being const this must not run on two
  // threads at once.
  for (const btDbvt& tree : impl.broadphase->m_sets) {
    if (!collector.full()) collector.walk(tree, impl.queryStack);
  }
  return collector.count_;
}

void PhysicsWorld::syncTransforms() {
  // Does what a step does before simulating, including requested moves and joints, so that queries
  // see transforms changed since.
  impl_->sync(impl_->fixedStep);
}

void PhysicsWorld::staticColliders(std::vector<Collider*>& out) const {
  // Appends to `out` without clearing it. Triggers and colliders owned by a body are left out.
  for (const ColliderEntry& c : impl_->colliders) {
    if (c.collider != nullptr && !c.parked && c.membership == Membership::Standalone && c.owner == kNone &&
        !c.trigger)
      out.push_back(c.collider);
  }
}

int PhysicsWorld::bodyCount() const {
  return static_cast<int>(std::count_if(impl_->bodies.begin(), impl_->bodies.end(),
                                        [](const BodyEntry& b) { return b.body != nullptr && !b.parked; }));
}

int PhysicsWorld::colliderCount() const {
  return static_cast<int>(
      std::count_if(impl_->colliders.begin(), impl_->colliders.end(),
                    [](const ColliderEntry& c) { return c.collider != nullptr && !c.parked; }));
}

int PhysicsWorld::contactPairCount() const {
  return static_cast<int>(impl_->contacts.size());
}

// --- membership -------------------------------------------------------------------------------

void PhysicsWorld::addCollider(Collider& collider) {
  // A second call for a collider already in a world does nothing.
  if (collider.physics_ != nullptr) return;
  Impl& impl = *impl_;
  collider.physics_ = this;
  // Its slot, shape and object were kept here when it left, so it takes them up again.
  if (collider.kept_ == this) {
    collider.kept_ = nullptr;
    impl.unparkCollider(collider.slot_);
    return;
  }
  const std::int32_t slot = allocateSlot(impl.colliders, impl.freeColliders);
  ColliderEntry& c = impl.colliders[static_cast<std::size_t>(slot)];
  c.collider = &collider;
  // Sets this collider apart from the slot's former user for contacts that are still queued.
  ++c.generation;
  c.dirty = true;
  collider.slot_ = slot;
  impl.attach(slot, impl.findOwner(collider));
}

void PhysicsWorld::removeCollider(Collider& collider, bool deliverExits) {
  if (collider.physics_ != this) return;
  Impl& impl = *impl_;
  const std::int32_t slot = collider.slot_;
  // Parked before its contacts are dropped, so an enter or stay queued earlier is already out of
  // date. Its slot still holds the collider, which the exits queued next need.
  impl.parkCollider(slot);
  impl.forgetContacts(slot);
  // Cleared before exits are delivered, so that a callback finds the collider already out.
  collider.physics_ = nullptr;
  collider.kept_ = this;
  // At exit nobody hears of the colliders going.
  if (deliverExits && !world_.isQuitting()) {
    impl.deliverPending();
  } else if (!impl.delivering) {
    impl.pending_.clear();
  }
}

void PhysicsWorld::releaseCollider(Collider& collider) {
  // Takes the collider out if it is still in and does nothing if it is already parked. No exits
  // are delivered on the spot.
  removeCollider(collider, false);
  if (collider.kept_ != this) return;
  Impl& impl = *impl_;
  const std::int32_t slot = collider.slot_;
  // A parked collider may still be part of a parked body or sit in the broadphase. Both have to
  // let go before its shape and object are freed below.
  impl.detach(slot);
  ColliderEntry& c = impl.colliders[static_cast<std::size_t>(slot)];
  c.collider = nullptr;
  c.parked = false;
  c.shape.reset();
  c.object.reset();
  // The generation is not reset, so contacts queued for this collider cannot match the next user
  // of the slot.
  impl.freeColliders.push_back(slot);
  collider.kept_ = nullptr;
  collider.slot_ = -1;
}

void PhysicsWorld::colliderChanged(Collider& collider) {
  // The collider must have a slot here, in play or parked; a slot of -1 would index outside the
  // table.
  impl_->applyColliderChange(collider.slot_);
}

void PhysicsWorld::addBody(Rigidbody& body) {
  if (body.physics_ != nullptr) return;
  Impl& impl = *impl_;
  body.physics_ = this;
  if (body.kept_ == this) {
    body.kept_ = nullptr;
    impl.unparkBody(body.slot_);
  } else {
    // May grow the table, so references to body entries are taken only after this.
    body.slot_ = impl.newBody(body);
  }
  const std::int32_t slot = body.slot_;
  // Colliders on its object and below now belong to it.
  impl.scratch.clear();
  body.gameObject().getComponentsInChildren<Collider>(impl.scratch);
  for (Collider* collider : impl.scratch) {
    if (collider->physics_ != this) continue;
    const ColliderEntry& c = impl.colliders[static_cast<std::size_t>(collider->slot_)];
    // A collider below a nearer body keeps that one, since findOwner stops at the first it meets.
    if (impl.findOwner(*collider) != c.owner) impl.reattach(collider->slot_);
  }
  impl.scratch.clear();
  // Done even if no collider changed hands: kept parts may have moved or changed layer, and a new
  // body has no mask yet.
  impl.rebuildBodyShape(slot);
  BodyEntry& b = impl.bodies[static_cast<std::size_t>(slot)];
  // A returning body still has its broadphase entry and only has to be woken. A new one is
  // inserted now that its shape is complete.
  if (b.rigid->getBroadphaseHandle()) {
    impl.bringBack(*b.rigid, b.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  } else {
    impl.insert(*b.rigid);
  }
  // Any joint may have been waiting for this body at either end, so each is looked at again on the
  // next sync.
  for (JointEntry& j : impl.joints) j.dirty = true;
}

void PhysicsWorld::removeBody(Rigidbody& body) {
  if (body.physics_ != this) return;
  Impl& impl = *impl_;
  const std::int32_t slot = body.slot_;
  BodyEntry& b = impl.bodies[static_cast<std::size_t>(slot)];
  for (JointEntry& j : impl.joints) {
    // A constraint must not go on acting on a body that is out of the simulation. The joint stays
    // registered and holds again once both bodies are back.
    if (j.constraint != nullptr && (j.bodyA == slot || j.bodyB == slot)) impl.release(j);
  }
  // Set before members are placed again, so that findOwner passes over this body.
  b.parked = true;
  impl.putAside(*b.rigid);
  body.physics_ = nullptr;
  body.kept_ = this;
  // Colliders that stay in play go back to wherever they belong without it (from the back: that
  // takes them out of this list); those going out with it stay its parts, to come back with it.
  for (std::size_t i = b.members.size(); i-- > 0;) {
    const std::int32_t member = b.members[i];
    const ColliderEntry& c = impl.colliders[static_cast<std::size_t>(member)];
    if (!c.parked && c.collider->isActiveAndEnabled() && !c.collider->isDestroyed()) impl.reattach(member);
  }
}

// Ends the body's stay for good. It is parked first if needed, so what follows deals with one
// state only.
void PhysicsWorld::releaseBody(Rigidbody& body) {
  removeBody(body);
  if (body.kept_ != this) return;
  Impl& impl = *impl_;
  const std::int32_t slot = body.slot_;
  BodyEntry& b = impl.bodies[static_cast<std::size_t>(slot)];
  b.body = nullptr;
  b.parked = false;
  // The list holds a pointer to the body's transform, which may be about to go.
  impl.bodyTransformsDirty = true;
  b.parts.clear();
  // Placing a member elsewhere never adds to this body's lists: it is no longer an owner.
  for (std::int32_t member : b.members) {
    ColliderEntry& c = impl.colliders[static_cast<std::size_t>(member)];
    if (c.membership == Membership::Standalone && c.object->getBroadphaseHandle()) impl.withdraw(*c.object);
    // Undone by hand and not by detach, which would erase from the list being walked and rebuild a
    // body that is about to disappear. Parked members become orphans and are placed afresh on
    // their return.
    c.membership = Membership::Orphan;
    c.owner = kNone;
    if (!c.parked && c.collider->isActiveAndEnabled() && !c.collider->isDestroyed())
      impl.attach(member, impl.findOwner(*c.collider));
  }
  b.members.clear();
  if (b.rigid->getBroadphaseHandle()) impl.withdraw(*b.rigid);
  // The Bullet body points at the compound, so it goes first.
  b.rigid.reset();
  b.compound.reset();
  impl.freeBodies.push_back(slot);
  body.kept_ = nullptr;
  body.slot_ = -1;
}

void PhysicsWorld::bodySettingsChanged(Rigidbody& body) {
  // Applied at once and not at the next step, so velocities and sleep state read afterwards
  // already reflect it.
  impl_->applySettings(impl_->bodies[static_cast<std::size_t>(body.slot_)], impl_->fixedStep);
}

void PhysicsWorld::addJoint(FixedJoint& joint) {
  if (joint.physics_ != nullptr) return;
  Impl& impl = *impl_;
  const std::int32_t slot = allocateSlot(impl.joints, impl.freeJoints);
  JointEntry& j = impl.joints[static_cast<std::size_t>(slot)];
  j.joint = &joint;
  // Only marks the joint. The constraint is made by the next sync, and the pose the bodies have
  // then is the one it keeps.
  j.dirty = true;
  joint.physics_ = this;
  joint.slot_ = slot;
}

void PhysicsWorld::removeJoint(FixedJoint& joint) {
  if (joint.physics_ != this) return;
  Impl& impl = *impl_;
  JointEntry& j = impl.joints[static_cast<std::size_t>(joint.slot_)];
  // Before the joint pointer is cleared, because release still reads the joint's name for the
  // trace.
  if (j.constraint != nullptr) impl.release(j);
  j.joint = nullptr;
  impl.freeJoints.push_back(joint.slot_);
  joint.physics_ = nullptr;
  joint.slot_ = -1;
}

void PhysicsWorld::jointChanged(FixedJoint& joint) {
  impl_->joints[static_cast<std::size_t>(joint.slot_)].dirty = true;
}

// --- body state ---------------------------------------------------------------------------------

glm::vec3 PhysicsWorld::velocityOf(const Rigidbody& body) const {
  return toGlm(impl_->rigidOf(body).getLinearVelocity());
}

void PhysicsWorld::setVelocityOf(Rigidbody& body, const glm::vec3& velocity) {
  if (body.isKinematic()) return;
  btRigidBody& rigid = impl_->rigidOf(body);
  // Frozen axes are masked here, since setting a velocity does not apply the factor by itself.
  // With y frozen, (3, 4, 0) becomes (3, 0, 0).
  rigid.setLinearVelocity(toBt(velocity) * rigid.getLinearFactor());
  rigid.activate(true);
}

glm::vec3 PhysicsWorld::angularVelocityOf(const Rigidbody& body) const {
  return toGlm(impl_->rigidOf(body).getAngularVelocity());
}

void PhysicsWorld::setAngularVelocityOf(Rigidbody& body, const glm::vec3& velocity) {
  if (body.isKinematic()) return;
  btRigidBody& rigid = impl_->rigidOf(body);
  rigid.setAngularVelocity(toBt(velocity) * rigid.getAngularFactor());
  rigid.activate(true);
}

glm::vec3 PhysicsWorld::positionOf(const Rigidbody& body) const {
  // The pose in the simulation, which differs from the transform while a change by hand has not
  // been synced.
  return toGlm(impl_->rigidOf(body).getWorldTransform().getOrigin());
}

glm::quat PhysicsWorld::rotationOf(const Rigidbody& body) const {
  return toGlm(impl_->rigidOf(body).getWorldTransform().getRotation());
}

void PhysicsWorld::applyForce(Rigidbody& body, const glm::vec3& force, ForceMode mode) {
  // Ignored for kinematic bodies, which have no mass in Bullet. For mass 2 and step 0.02, a value
  // of 10 adds a speed of 0.1 as Force, 0.2 as Acceleration, 5 as Impulse and 10 as
  // VelocityChange. The first two act during the next step, the others at once.
  if (body.isKinematic()) return;
  btRigidBody& rigid = impl_->rigidOf(body);
  switch (mode) {
    case ForceMode::Force:
      rigid.applyCentralForce(toBt(force));
      break;
    case ForceMode::Acceleration:
      // Multiplied by the mass because Bullet divides by it again, which leaves the acceleration
      // the same for light and heavy bodies.
      rigid.applyCentralForce(toBt(force * body.mass()));
      break;
    case ForceMode::Impulse:
      rigid.applyCentralImpulse(toBt(force));
      break;
    case ForceMode::VelocityChange:
      rigid.applyCentralImpulse(toBt(force * body.mass()));
      break;
  }
  rigid.activate(true);
}

void PhysicsWorld::applyTorque(Rigidbody& body, const glm::vec3& torque, ForceMode mode) {
  if (body.isKinematic()) return;
  btRigidBody& rigid = impl_->rigidOf(body);
  const btVector3 t = toBt(torque);
  switch (mode) {
    case ForceMode::Force:
      rigid.applyTorque(t);
      break;
    case ForceMode::Acceleration:
      // Bypasses the inertia by changing the velocity directly, one step's worth at once: 10 about
      // y with a step of 0.02 adds 0.2. The factor keeps frozen axes still.
      rigid.setAngularVelocity(rigid.getAngularVelocity() + t * rigid.getAngularFactor() * impl_->fixedStep);
      break;
    case ForceMode::Impulse:
      rigid.applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      rigid.setAngularVelocity(rigid.getAngularVelocity() + t * rigid.getAngularFactor());
      break;
  }
  rigid.activate(true);
}

void PhysicsWorld::movePositionOf(Rigidbody& body, const glm::vec3& position) {
  BodyEntry& b = impl_->bodies[static_cast<std::size_t>(body.slot_)];
  // Only noted here; syncBody carries it out on the next sync. A later call before that replaces
  // the target.
  b.movePosition = position;
  b.movingPosition = true;
}

void PhysicsWorld::moveRotationOf(Rigidbody& body, const glm::quat& rotation) {
  BodyEntry& b = impl_->bodies[static_cast<std::size_t>(body.slot_)];
  // Normalised because the value goes straight into the transform and into Bullet, both of which
  // treat it as a pure rotation.
  b.moveRotation = glm::normalize(rotation);
  b.movingRotation = true;
}

void PhysicsWorld::setSleeping(Rigidbody& body, bool sleeping) {
  if (body.isKinematic()) return;
  btRigidBody& rigid = impl_->rigidOf(body);
  if (!sleeping) {
    rigid.activate(true);
    return;
  }
  // A body put to sleep with speed left would move on with it when woken.
  rigid.setLinearVelocity(btVector3(0, 0, 0));
  rigid.setAngularVelocity(btVector3(0, 0, 0));
  rigid.setActivationState(ISLAND_SLEEPING);
}

bool PhysicsWorld::isSleeping(const Rigidbody& body) const {
  const BodyEntry& b = impl_->bodies[static_cast<std::size_t>(body.slot_)];
  // Kinematic bodies are kept from deactivating, so they never count as asleep.
  return !b.kinematic && b.rigid->getActivationState() == ISLAND_SLEEPING;
}

bool PhysicsWorld::isHolding(const FixedJoint& joint) const {
  // The joint must be registered here. The constraint exists only between hold and release, so its
  // presence is the answer.
  return impl_->joints[static_cast<std::size_t>(joint.slot_)].constraint != nullptr;
}

}  // namespace engine
