/*
 * Listens for game state changes and, on Playing, applies the bonuses held. Control runs from
 * Launch through the chest to ReadFlags, which copies the registry into member flags. The button,
 * summoning and trace steps then work from those flags alone, so ReadFlags has to come first. Each
 * step tolerates a missing game, overlay or player by doing nothing, or by treating the bonuses as
 * not held.
 */
#include "game/ui/BonusBehaviour.h"

#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Trace.h"
#include "game/player/Player.h"
#include "game/ui/BonusManager.h"

namespace Quorvex {

// Copies only the base: sharing the source's token would let this object cancel a subscription it
// does not own.
BonusBehaviour::BonusBehaviour(const BonusBehaviour& other) : QXBehaviour(other) {}

void BonusBehaviour::start() {
  if (Game* g = game())
    _stateToken = g->onStateChanged.subscribe([this](Game::States state) { Launch(state); });
}

void BonusBehaviour::OnDestroyNotQuitting() {
  // The subscribed callback holds a raw pointer to this object, so it has to be removed before the
  // object goes away.
  if (Game* g = game()) g->onStateChanged.unsubscribe(_stateToken);
  _stateToken = 0;
}

void BonusBehaviour::Launch(Game::States states) {
  if (states != Game::States::Playing) return;
  const Game* g = game();
  // The chest must register its bonuses before the flags are read, or those just won would be
  // missed in this level.
  if (MenuChest* chest = g != nullptr ? g->menuChest.get() : nullptr) chest->SetBonuses();
  SetBonusesBehaviours();
}

void BonusBehaviour::SetBonusesBehaviours() {
  ReadFlags();
  ShowSkillButtons();
  Summon();
  TraceApplied();
}

void BonusBehaviour::ReadFlags() {
  const Game* g = game();
  const BonusManager* registry = g != nullptr ? g->bonusManager.get() : nullptr;
  // A missing registry reads as nothing held, which clears flags left from an earlier level.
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
  // The setters receive false as well as true, so a button shown for an earlier level is updated
  // when its bonus is gone.
  overlay->SetMeteor(_meteor);
  overlay->SetIceBall(_iceBall);
  overlay->SetGift(_gift);
  overlay->SetEdoTensei(_edoTensei);
  overlay->SetChains(_chains);
}

void BonusBehaviour::Summon() const {
  Player* ninja = player();
  if (ninja == nullptr) return;
  if (_moskito) ninja->CreateMoskito();
  if (_monkeys) ninja->CreateMonkeyGang();
  if (_dog) ninja->CreateDog();
  if (_bear) ninja->CreateBear();
  if (_tnTurkey) ninja->CreateTurkey();
}

void BonusBehaviour::TraceApplied() const {
  const std::pair<bool, std::string_view> flags[] = {
      {_meteor, "Meteor"}, {_iceBall, "IceBall"},  {_gift, "Gift"},          {_edoTensei, "EdoTensei"},
      {_chains, "Chains"}, {_moskito, "Moskito"},  {_monkeys, "MonkeyGang"}, {_dog, "Dog"},
      {_bear, "Bear"},     {_tnTurkey, "TnTurkey"}};
  std::string names;
  for (const auto& [held, name] : flags) {
    if (!held) continue;
    // The comma goes before every name but the first: Meteor and Dog give "Meteor,Dog". With
    // nothing held the event is still traced, with an empty list.
    if (!names.empty()) names += ',';
    names += name;
  }
  engine::Trace::event("bonus_applied").str("bonuses", names);
}

}  // namespace Quorvex
