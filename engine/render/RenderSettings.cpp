/*
 * Exposes the sky and fog values as named fields and keeps the component on the RenderRegistry
 * list from onEnable() to onDisable(), where the renderer finds it.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/FieldVisitor.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

void RenderSettings::reflect(FieldVisitor& visitor) {
  visitor.field("skyTop", skyTop);
  visitor.field("skyHorizon", skyHorizon);
  visitor.field("fog", fog);
  visitor.field("fogColour", fogColour);
  visitor.field("fogStart", fogStart);
  visitor.field("fogEnd", fogEnd);
}

void RenderSettings::onEnable() {
  RenderRegistry::add(*this);
}

void RenderSettings::onDisable() {
  RenderRegistry::remove(*this);
}

}  // namespace engine
