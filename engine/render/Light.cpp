/*
 * Keeps the light in RenderRegistry while it is enabled. The direction is read from the transform
 * on each call, so turning the object turns the light.
 */
#include "engine/render/Light.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

void Light::reflect(FieldVisitor& visitor) {
  visitor.field("colour", colour);
  visitor.field("intensity", intensity);
  visitor.field("ambient", ambient);
}

void Light::onEnable() {
  RenderRegistry::add(*this);
}

void Light::onDisable() {
  RenderRegistry::remove(*this);
}

glm::vec3 Light::direction() const {
  return transform().forward();
}

}  // namespace engine
