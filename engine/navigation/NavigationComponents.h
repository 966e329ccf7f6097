#pragma once

namespace engine {

// Registers the navigation component types (NavMeshAgent) with the ComponentFactory.
void RegisterNavigationComponents();

}  // namespace engine
