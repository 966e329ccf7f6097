/*
 * Makes one registerType call per animation component type, so a new type needs its own line here.
 */
#include "engine/animation/RegisterAnimationComponents.h"

#include "engine/animation/Animator.h"
#include "engine/animation/PositionConstraint.h"
#include "engine/core/ComponentFactory.h"

namespace engine {

void registerAnimationComponents(ComponentFactory& factory) {
  factory.registerType<Animator>();
  factory.registerType<PositionConstraint>();
}

}  // namespace engine
