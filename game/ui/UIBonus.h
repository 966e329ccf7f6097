#pragma once

#include "engine/core/FieldVisitor.h"
#include "game/core/QXBehaviour.h"

namespace Quorvex {

// A strip of level markers ending with a bonus marker. It builds its markers when it starts and
// stays hidden; every map load hides it again.
class UIBonus : public QXBehaviour {
  ENGINE_COMPONENT(UIBonus)

 public:
  UIBonus() = default;
  // A copy (template instantiation) builds its own markers when it starts.
  UIBonus(const UIBonus& other);

  // Distance between the centres of two markers.
  static constexpr float SPACING = 140.0f;

  int levelBeforeBonus = 0;
  engine::AssetRef levelPrefab;
  engine::AssetRef bonusPrefab;

  void reflect(engine::FieldVisitor& visitor) override;
  void start() override;

  // Hides the strip.
  void Reset();

 private:
  void CreateMarkers();
};

}  // namespace Quorvex
