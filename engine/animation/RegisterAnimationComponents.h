#pragma once

namespace engine {

class ComponentFactory;

// Registers Animator and PositionConstraint with `factory`, so content can place them by type name.
void registerAnimationComponents(ComponentFactory& factory);

}  // namespace engine
