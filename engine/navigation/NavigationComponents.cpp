/*
 * Adds NavMeshAgent to the shared ComponentFactory; nothing is registered until the function is
 * called.
 */
#include "engine/navigation/NavigationComponents.h"

#include "engine/core/ComponentFactory.h"
#include "engine/navigation/NavMeshAgent.h"

namespace engine {

void RegisterNavigationComponents() {
  ComponentFactory::instance().registerType<NavMeshAgent>();
}

}  // namespace engine
