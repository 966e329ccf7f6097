/*
 * Tells the component factory about the render component types, with one registerType call for
 * each; a new render component that content should be able to place by name through this function
 * needs its own line here.
 */
#include "engine/render/RegisterRenderComponents.h"

#include "engine/core/ComponentFactory.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"

namespace engine {

void registerRenderComponents(ComponentFactory& factory) {
  factory.registerType<Camera>();
  factory.registerType<CameraShake>();
  factory.registerType<MeshRenderer>();
  factory.registerType<Light>();
  factory.registerType<RenderSettings>();
  factory.registerType<ParticleSystem>();
  factory.registerType<LineRenderer>();
}

}  // namespace engine
