#include "engine/ui/UiSystem.h"

namespace engine {

void UiSystem::tick(World&, FramePhase) {}

Graphic* UiSystem::hit(World&, glm::vec2) const {
  return nullptr;
}

std::optional<glm::vec2> UiSystem::screenCentreOf(World&, std::string_view) const {
  return std::nullopt;
}

}  // namespace engine
