#pragma once

#include "engine/core/FieldVisitor.h"
#include "game/core/QXBehaviour.h"
#include "game/world/TemplatePlaceholder.h"

namespace Quorvex {

// A placeholder that places its box template in its stead when created, then removes itself.
class GenerateBox : public QXBehaviour, public TemplatePlaceholder {
  ENGINE_COMPONENT(GenerateBox)

 public:
  engine::AssetRef prefab;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
  const std::string& PlacedTemplate() const override { return prefab.name; }
};

}  // namespace Quorvex
