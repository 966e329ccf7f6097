#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/Layers.h"

namespace engine {

class Collider;
class FixedJoint;
class LayerCollisionMatrix;
class Rigidbody;
enum class ForceMode : std::uint8_t;

// Whether a query reports trigger colliders.
enum class QueryTriggers : std::uint8_t { Ignore, Collide };

struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;

  // The body of the collider hit, or null for static geometry.
  Rigidbody* rigidbody() const;
};

// The rigid-body simulation of one world. It registers itself in the FixedStep phase and must
// not outlive its world; components find it with World::findSystem<PhysicsWorld>() when they
// are enabled (colliders and bodies already enabled when it is made join it then).
//
// Each fixed step it pushes the poses of kinematic bodies, static colliders and triggers from
// their transforms (and teleports dynamic bodies whose transform was set by hand), steps the
// simulation once by the fixed delta, writes the poses of moving dynamic
// bodies back to their transforms, and then delivers contacts:
//   - trigger pairs (one side or both a trigger): onTriggerEnter on the first step they touch,
//     onTriggerStay on every later step they still touch, onTriggerExit on the first step they
//     no longer do, or at once when either collider is disabled, deactivated or destroyed;
//   - solid pairs with at least one dynamic body: onCollisionEnter on the first step they touch.
// A pair needs a Rigidbody on at least one side (a kinematic one is enough: two kinematic
// bodies get trigger contacts), neither side's layer may ignore the other's, and two colliders
// of the same body never pair (pairs() below states the rule). So a trigger without a body never
// hears static level geometry: whatever must find it there carries a body. Each side hears of it on the
// behaviours of the collider's object and, when different, of its body's object; only enabled behaviours
// hear. An object whose destruction was requested makes no new contacts and hears nothing more; the contacts
// it had end with an exit to the other side when it goes. Contacts are traced as "trigger_enter",
// "trigger_exit" and "collision" with the names of both objects; fixed joints as "joint_hold" and
// "joint_release".
//
// Queries see the poses of the last fixed step (syncTransforms pushes transforms moved since).
class PhysicsWorld final : public FrameSystem {
 public:
  static constexpr float kMaxRayDistance = 10000.0f;

  // One side of a pair as the pair rule above reads it.
  struct PairSide {
    const Rigidbody* body = nullptr;  // the body the collider belongs to; null for static geometry
    std::uint32_t layers = 0;         // its layers, as bits
    std::uint32_t collidesWith = 0;   // the layers that collide with them, as bits
    bool trigger = false;
    bool dynamic = false;  // its body is not kinematic
  };
  // The pair rule: whether colliders seen as `a` and `b` make contacts when they touch. Every
  // step applies it; content checks ask it of objects that are in no world yet.
  static bool pairs(const PairSide& a, const PairSide& b);
  // How the rule sees `collider` as its objects stand now (its body the nearest enabled Rigidbody
  // on its object or an ancestor), in a world whose layers collide as `layers` says.
  static PairSide pairSideOf(const Collider& collider, const LayerCollisionMatrix& layers);

  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The physics world of `world`, or null.
  static PhysicsWorld* of(const World& world);

  void tick(World& world, FramePhase phase) override;

  glm::vec3 gravity() const;
  void setGravity(const glm::vec3& gravity);

  // Layers that ignore each other make no contacts and their bodies pass through each other.
  void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool getIgnoreLayerCollision(int layerA, int layerB) const;

  // The nearest collider on a layer of `layerMask` that the ray from `origin` along `direction`
  // (any length) meets within `maxDistance` (at most kMaxRayDistance).
  std::optional<RaycastHit> raycast(const glm::vec3& origin, const glm::vec3& direction,
                                    float maxDistance = std::numeric_limits<float>::infinity(),
                                    std::uint32_t layerMask = Layers::kAll,
                                    QueryTriggers triggers = QueryTriggers::Ignore) const;
  // Fills `results` with up to `capacity` distinct colliders on a layer of `layerMask` that
  // overlap the sphere, and returns how many it wrote. Allocates nothing. It stops looking once
  // the buffer is full: a full buffer holds the first colliders met in the simulation's own
  // spatial order, which is neither the nearest first nor the order they joined, and the rest are
  // left out. A caller that must see every collider gives room for more than it can meet (a
  // count equal to the capacity means some may be missing).
  int overlapSphereNonAlloc(const glm::vec3& centre, float radius, Collider** results, int capacity,
                            std::uint32_t layerMask = Layers::kAll,
                            QueryTriggers triggers = QueryTriggers::Ignore) const;

  // Pushes the transforms of every body and collider to the simulation now, as a fixed step
  // does before it simulates.
  void syncTransforms();

  // Appends every enabled collider that is static level geometry (no Rigidbody on its object or
  // an ancestor), in the order they joined. With Collider::worldTriangles this is what the
  // navigation mesh is built from; filter by their objects' layers as needed.
  void staticColliders(std::vector<Collider*>& out) const;

  int bodyCount() const;
  int colliderCount() const;
  // Pairs of colliders touching after the last step (trigger and solid).
  int contactPairCount() const;

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class FixedJoint;
  struct Impl;

  // Membership, called by the components when they are enabled and disabled. A collider or body
  // taken out keeps its Bullet shape and object here (left in the broadphase, with no pairs, no
  // simulation and unseen by queries and rays), and adding it again puts them back in play, so a
  // pooled object switched off and on allocates nothing; they are released with the component.
  // The broadphase knows the pairs of each object, so taking one out (or reshaping it) costs as
  // much as the pairs it had, however many other pairs the world holds.
  void addCollider(Collider& collider);
  // Exits of its contacts are told at once, unless `deliverExits` is false (a collider being
  // destroyed without having been disabled).
  void removeCollider(Collider& collider, bool deliverExits = true);
  void releaseCollider(Collider& collider);
  void colliderChanged(Collider& collider);
  void addBody(Rigidbody& body);
  void removeBody(Rigidbody& body);
  void releaseBody(Rigidbody& body);
  void bodySettingsChanged(Rigidbody& body);
  void addJoint(FixedJoint& joint);
  void removeJoint(FixedJoint& joint);
  void jointChanged(FixedJoint& joint);

  // Body state, for Rigidbody.
  glm::vec3 velocityOf(const Rigidbody& body) const;
  void setVelocityOf(Rigidbody& body, const glm::vec3& velocity);
  glm::vec3 angularVelocityOf(const Rigidbody& body) const;
  void setAngularVelocityOf(Rigidbody& body, const glm::vec3& velocity);
  glm::vec3 positionOf(const Rigidbody& body) const;
  glm::quat rotationOf(const Rigidbody& body) const;
  void applyForce(Rigidbody& body, const glm::vec3& force, ForceMode mode);
  void applyTorque(Rigidbody& body, const glm::vec3& torque, ForceMode mode);
  void movePositionOf(Rigidbody& body, const glm::vec3& position);
  void moveRotationOf(Rigidbody& body, const glm::quat& rotation);
  void setSleeping(Rigidbody& body, bool sleeping);
  bool isSleeping(const Rigidbody& body) const;
  bool isHolding(const FixedJoint& joint) const;

  World& world_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
