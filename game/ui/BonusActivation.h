#pragma once

#include "game/core/QXBehaviour.h"
#include "game/ui/BonusManager.h"

namespace Quorvex {

// On each offer button of the bonus panel: the bonus the button grants.
class BonusActivation : public QXBehaviour {
  ENGINE_COMPONENT(BonusActivation)

 public:
  BonusManager::Bonus bonus = BonusManager::Bonus::None;

  void reflect(engine::FieldVisitor& visitor) override;
};

}  // namespace Quorvex
