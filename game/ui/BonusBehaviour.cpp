#include "game/ui/BonusBehaviour.h"

#include <string>

#include "engine/core/Trace.h"
#include "game/player/Player.h"
#include "game/ui/BonusManager.h"

namespace Quorvex {

BonusBehaviour::BonusBehaviour(const BonusBehaviour& other) : QXBehaviour(other) {}

void BonusBehaviour::start() {
  if (Game* g = game()) _stateToken = g->onStateChanged.subscribe([this](Game::States state) { Launch(state); });
}

void BonusBehaviour::OnDestroyNotQuitting() {
  if (Game* g = game()) g->onStateChanged.unsubscribe(_stateToken);
  _stateToken = 0;
}

void BonusBehaviour::Launch(Game::States states) {
  if (states != Game::States::Playing) return;
  SetBonusesBehaviours();
}

void BonusBehaviour::SetBonusesBehaviours() {
  ReadFlags();
  ShowSkillButtons();
  Summon();
}

void BonusBehaviour::ReadFlags() {
  const Game* g = game();
  const BonusManager* registry = g != nullptr ? g->bonusManager.get() : nullptr;
  const auto held = [registry](BonusManager::Bonus bonus) {
    return registry != nullptr && registry->GetBonus(bonus);
  };
  _iceBall = held(BonusManager::Bonus::IceBall);
  _meteor = held(BonusManager::Bonus::Meteor);
  _dog = held(BonusManager::Bonus::Dog);
  _bear = held(BonusManager::Bonus::Bear);
  _gift = held(BonusManager::Bonus::Gift);
  _edoTensei = held(BonusManager::Bonus::EdoTensei);
  _tnTurkey = held(BonusManager::Bonus::TnTurkey);
  _monkeys = held(BonusManager::Bonus::MonkeyGang);
  _moskito = held(BonusManager::Bonus::Moskito);
  _chains = held(BonusManager::Bonus::Chains);
}

void BonusBehaviour::ShowSkillButtons() const {
  const Game* g = game();
  MenuGame* overlay = g != nullptr ? g->menuGame.get() : nullptr;
  if (overlay == nullptr) return;
  overlay->SetMeteor(_meteor);
  overlay->SetIceBall(_iceBall);
  overlay->SetGift(_gift);
  overlay->SetEdoTensei(_edoTensei);
  overlay->SetChains(_chains);
}

void BonusBehaviour::Summon() const {}

}  // namespace Quorvex
