#pragma once

namespace engine {

// Registers Rigidbody, the colliders and FixedJoint with the ComponentFactory, so content can
// place them by type name.
void RegisterPhysicsComponents();

}  // namespace engine
