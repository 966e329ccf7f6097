#pragma once

namespace engine {

class ComponentFactory;

// Registers Animator with `factory`, so content can place it by type name.
void registerAnimationComponents(ComponentFactory& factory);

}  // namespace engine
