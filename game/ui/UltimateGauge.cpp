/*
 * Charges the ultimate button from enemy deaths. Each frame of play, update has CountKills compare
 * the living enemies with the last count, then Refresh fills the ring and picks the state. The
 * state goes from Charging to Ready or Waiting, may swing between those two, and ends at Spent
 * after a click; Restart, run on enable, begins again.
 */
#include "game/ui/UltimateGauge.h"

#include <algorithm>
#include <string>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/Game.h"
#include "game/enemies/Enemy.h"
#include "game/player/Player.h"
#include "game/ui/AMenu.h"
#include "game/world/Map.h"
#include "game/world/Step.h"

namespace Quorvex {

namespace {

// The enemies of `step` still alive: those standing directly under it, as the step counts them.
int AliveEnemies(const Step& step) {
  int alive = 0;
  for (const engine::Transform* child : step.transform().children()) {
    const Enemy* enemy = child->gameObject().getComponent<Enemy>();
    if (enemy != nullptr && enemy->isAlive) ++alive;
  }
  return alive;
}

}  // namespace

void UltimateGauge::reflect(engine::FieldVisitor& visitor) {
  visitor.field("bUltimate", bUltimate, "Button");
  visitor.field("iCharge", iCharge, "Image");
  visitor.field("killsNeeded", killsNeeded);
}

// Refresh divides by `killsNeeded`, so it is raised to at least 1 here. The click listener is
// added here and not in onEnable, which can run many times and would add one each time.
void UltimateGauge::awake() {
  QXBehaviour::awake();
  if (killsNeeded < 1) {
    engine::Log::error(name() + ": UltimateGauge.killsNeeded " + std::to_string(killsNeeded) +
                       " is below 1; 1 is used");
    killsNeeded = 1;
  }
  if (engine::Button* button = bUltimate.get()) button->onClick.subscribe([this] { Spend(); });
}

void UltimateGauge::onEnable() {
  Restart();
}

void UltimateGauge::Restart() {
  _kills = 0;
  _alive = 0;
  // With no step remembered, the next count only sets a starting figure and adds no kills.
  _step = nullptr;
  // Assigned directly because SetAvailability does nothing when the state is unchanged, as on the
  // first run; the button and trace are therefore handled here.
  _availability = Availability::Charging;
  AMenu::SetShown(bUltimate.get(), true);
  if (engine::Button* button = bUltimate.get()) button->setInteractable(false);
  if (engine::Image* ring = iCharge.get()) ring->fillAmount = 0.0f;
  engine::Trace::event("ultimate_gauge").str("state", "charging").integer("needed", killsNeeded);
}

void UltimateGauge::update() {
  const Game* g = game();
  // CountKills uses the game without a check of its own and relies on this one.
  if (_availability == Availability::Spent || g == nullptr || g->state() != Game::States::Playing) return;
  CountKills();
  Refresh();
}

// Infers kills from drops in the living count. Counts of 5, 3, 4 and 3 within one step add 2, 0
// and 1, making 3 kills. A change of step only sets a new starting figure, and kills carry over
// between steps.
void UltimateGauge::CountKills() {
  const Map* map = game()->map();
  Step* step = map != nullptr ? map->runningStep() : nullptr;
  if (step == nullptr) return;
  const int alive = AliveEnemies(*step);
  // Enemies that join the step (clones, risen dead) raise the count without being kills.
  if (step == _step.get() && alive < _alive) _kills += _alive - alive;
  _step = step;
  _alive = alive;
}

// With 4 kills needed, 3 fill the ring to 0.75 and 5 are capped at 1. Once it is full, this runs
// each frame and follows the player's skill: a cooldown or current skill means Waiting, and no
// player counts as not busy.
void UltimateGauge::Refresh() {
  const float share = std::min(1.0f, static_cast<float>(_kills) / static_cast<float>(killsNeeded));
  if (engine::Image* ring = iCharge.get()) ring->fillAmount = share;
  if (_kills < killsNeeded) return;
  const Player* ninja = player();
  const bool busy = ninja != nullptr && (ninja->skillInCooldown || !ninja->currentSkill.empty());
  SetAvailability(busy ? Availability::Waiting : Availability::Ready);
}

void UltimateGauge::SetAvailability(Availability availability) {
  // Refresh asks every frame, so this limits button changes and trace events to real transitions.
  if (availability == _availability) return;
  _availability = availability;
  if (engine::Button* button = bUltimate.get()) button->setInteractable(availability == Availability::Ready);
  engine::Trace::event("ultimate_gauge")
      .str("state", AvailabilityName(availability))
      .integer("kills", _kills);
}

void UltimateGauge::Spend() {
  // A click that arrives in another state is ignored, so the charge can be used only once.
  if (_availability != Availability::Ready) return;
  SetAvailability(Availability::Spent);
  AMenu::SetShown(bUltimate.get(), false);
}

const char* UltimateGauge::AvailabilityName(Availability availability) {
  switch (availability) {
    case Availability::Charging:
      return "charging";
    case Availability::Ready:
      return "ready";
    case Availability::Waiting:
      return "waiting";
    case Availability::Spent:
      return "spent";
  }
  return "charging";
}

}  // namespace Quorvex
