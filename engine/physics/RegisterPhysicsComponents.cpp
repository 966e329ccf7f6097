/*
 * Passes the physics component types one by one to the shared ComponentFactory instance. Nothing
 * is discovered automatically here, so a new type needs its own registerType call before this
 * function makes it known to the factory.
 */
#include "engine/physics/RegisterPhysicsComponents.h"

#include "engine/core/ComponentFactory.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void RegisterPhysicsComponents() {
  ComponentFactory& factory = ComponentFactory::instance();
  factory.registerType<Rigidbody>();
  factory.registerType<SphereCollider>();
  factory.registerType<CapsuleCollider>();
  factory.registerType<BoxCollider>();
  factory.registerType<MeshCollider>();
  factory.registerType<FixedJoint>();
}

}  // namespace engine
