#pragma once

#include "engine/core/Event.h"
#include "game/core/Game.h"
#include "game/core/QXBehaviour.h"

namespace Quorvex {

// Turns the held bonuses into effects when a level starts: the chest's pending bonuses are
// registered, the special-skill buttons of the bonuses not held are hidden and the held allies are
// summoned.
class BonusBehaviour : public QXBehaviour {
  ENGINE_COMPONENT(BonusBehaviour)

 public:
  BonusBehaviour() = default;
  // A copy (template instantiation) starts unsubscribed, with no flags read.
  BonusBehaviour(const BonusBehaviour& other);

  void start() override;
  void OnDestroyNotQuitting() override;

  // On Playing: the chest's bonuses, then SetBonusesBehaviours.
  void Launch(Game::States states);
  // Reads the held bonuses and applies them to the overlay and the player.
  void SetBonusesBehaviours();

 private:
  void ReadFlags();
  void ShowSkillButtons() const;
  void Summon() const;
  void TraceApplied() const;

  engine::SubscriptionToken _stateToken = 0;
  bool _iceBall = false;
  bool _meteor = false;
  bool _dog = false;
  bool _bear = false;
  bool _gift = false;
  bool _edoTensei = false;
  bool _tnTurkey = false;
  bool _monkeys = false;
  bool _moskito = false;
  bool _chains = false;
};

}  // namespace Quorvex
