#pragma once

namespace engine {

class ComponentFactory;

// Registers Camera, CameraShake, MeshRenderer, Light, RenderSettings, ParticleSystem and
// LineRenderer, so content can place them by type name.
void registerRenderComponents(ComponentFactory& factory);

}  // namespace engine
