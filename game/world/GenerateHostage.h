#pragma once

#include <vector>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"
#include "game/world/TemplatePlaceholder.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Quorvex {

// A placeholder that places its hostage template in its stead when created, hands the hostage its
// captors and run spot, then moves under the hostage and switches itself off.
class GenerateHostage : public QXBehaviour, public TemplatePlaceholder {
  ENGINE_COMPONENT(GenerateHostage)

 public:
  engine::AssetRef prefab;
  // The captors (usually enemy placeholders, which end up under their enemies).
  std::vector<engine::Ref<engine::GameObject>> enemies;
  // Where the freed hostage runs to; none keeps the template's run spot.
  engine::Ref<engine::Transform> spot;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
  const std::string& PlacedTemplate() const override { return prefab.name; }
};

}  // namespace Quorvex
