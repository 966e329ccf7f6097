#pragma once

#include "engine/core/FieldVisitor.h"
#include "game/core/QXBehaviour.h"
#include "game/world/TemplatePlaceholder.h"

namespace Quorvex {

// A placeholder that level designers put in a step: when created it places its enemy template in
// its stead, then moves under the new enemy and switches itself off.
class GenerateEnemy : public QXBehaviour, public TemplatePlaceholder {
  ENGINE_COMPONENT(GenerateEnemy)

 public:
  engine::AssetRef enemy;
  // The speed of the new enemy's navigation agent; -1 keeps the template's.
  float agentSpeed = -1.0f;
  bool hasArmor = false;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
  const std::string& PlacedTemplate() const override { return enemy.name; }

 private:
  void setSpeed(engine::GameObject& spawned) const;
};

}  // namespace Quorvex
