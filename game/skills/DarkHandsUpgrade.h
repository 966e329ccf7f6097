#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class GameObject;
class MeshRenderer;
class ParticleSystem;
}  // namespace engine

namespace Quorvex {

// The look of the "DarkHands" level: the hands take the level's colour, the particle systems
// the level's colour over lifetime, and levels 1 and 2 add their extra effects.
class DarkHandsUpgrade : public QXBehaviour {
  ENGINE_COMPONENT(DarkHandsUpgrade)

 public:
  std::vector<engine::Ref<engine::MeshRenderer>> renderers;
  std::vector<engine::Ref<engine::ParticleSystem>> particleSystems;
  // One colour per level, as r, g, b, a.
  std::vector<float> handsColor;
  // One colour over lifetime per level, as the start r, g, b, a then the end r, g, b, a.
  std::vector<float> fxColors;
  engine::Ref<engine::GameObject> fxUp2;
  engine::Ref<engine::GameObject> fxUp3;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
};

}  // namespace Quorvex
