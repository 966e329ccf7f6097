/*
 * Runs one level from its start to the win. awake counts the steps and subscribes to the game
 * state, start puts the player and his character back at the starting point, and the change to
 * Playing picks the running step and activates its enemies. From there NextStep advances
 * _actualStep, and update compares it with _nbOfSteps to schedule Win once they are equal. Enemy
 * searches look only at the running step, so they find nothing until play has begun.
 */
#include "game/world/Map.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/animation/Animator.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "game/core/DataManager.h"
#include "game/enemies/Enemy.h"
#include "game/player/ActionHands.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/ui/CoinDisplay.h"
#include "game/world/Step.h"

namespace Quorvex {

namespace {
constexpr float kNextStepDelay = 1.5f;
constexpr float kWinDelay = 1.0f;
const glm::vec3 kPlayerStart{0.0f, 0.5f, 0.0f};
}  // namespace

void Map::reflect(engine::FieldVisitor& visitor) {
  visitor.field("excludedBonus", excludedBonus);
}

void Map::awake() {
  QXBehaviour::awake();
  if (transform().childCount() > 0) {
    _nbOfSteps = static_cast<int>(transform().child(0).childCount());
    _steps.reserve(static_cast<std::size_t>(_nbOfSteps));
    std::size_t mostPlaced = 0;
    for (const engine::Transform* step : transform().child(0).children())
      mostPlaced = std::max(mostPlaced, step->childCount());
    _stepEnemies.reserve(mostPlaced);
  }
  if (Game* g = game()) {
    // The callback holds a bare this, so the token is kept for OnDestroyNotQuitting to end the
    // subscription before the map is gone.
    _stateToken = g->onStateChanged.subscribe([this](Game::States state) { Game_onStateChanged(state); });
  }
  engine::Trace::event("map_created").str("name", name()).integer("steps", _nbOfSteps);
}

void Map::start() {
  ShowMenuGame();
  Player* ninja = player();
  if (ninja == nullptr) return;
  // The ninja outlives maps: a jump to a step of the last one may still be under way (its last
  // enemies fell before he got there and the level was won meanwhile). It ends here, or it would
  // carry him off this map's ground, out of his enemies' reach and his jutsu's.
  if (auto* tweens = world()->findSystem<engine::TweenManager>()) tweens->kill(ninja->transform());
  ninja->SetControl(true, 0.0f);
  const glm::quat upright(1.0f, 0.0f, 0.0f, 0.0f);
  ninja->transform().setPosition(kPlayerStart);
  ninja->transform().setLocalRotation(upright);
  Character* character = ninja->Character();
  if (character != nullptr) {
    character->transform().setPosition(kPlayerStart);
    character->transform().setLocalRotation(upright);
  }
  ninja->skillName.clear();
  if (engine::Animator* animator = character != nullptr ? character->animator() : nullptr) animator->rebind();
  if (character != nullptr) character->HoldSkillTemplates();
  // The old buttons must go before SetSigns runs; in the other order, any it adds to the panel
  // would be destroyed as well.
  RemoveSigns();
  ninja->SetSigns();
}

void Map::RemoveSigns() const {
  const Game* g = game();
  const MenuGame* overlay = g != nullptr ? g->menuGame.get() : nullptr;
  const engine::Transform* panel = overlay != nullptr ? overlay->ActionsPanel.get() : nullptr;
  if (panel == nullptr) return;
  for (engine::Transform* child : panel->children()) {
    if (child->gameObject().getComponent<ActionHands>() != nullptr) world()->destroy(child->gameObject());
  }
}

// _winScheduled latches on the first match, as the condition stays true on later frames and would
// otherwise queue a new Win on each of them until the state changes.
void Map::update() {
  Game* g = game();
  if (_winScheduled || g == nullptr || _actualStep != _nbOfSteps || g->state() != Game::States::Playing)
    return;
  _winScheduled = true;
  InvokeCallback(kWinDelay, [this] { Win(); });
}

void Map::OnDestroyNotQuitting() {
  if (Game* g = game()) g->onStateChanged.unsubscribe(_stateToken);
  _stateToken = 0;
}

void Map::Game_onStateChanged(Game::States state) {
  if (state != Game::States::Playing) return;
  _runningStep = gameObject().getComponentInChildren<Step>();
  if (Step* step = _runningStep.get()) step->ActivateEnemies();
}

void Map::ShowMenuGame() const {
  Game* g = game();
  MenuGame* overlay = g != nullptr ? g->menuGame.get() : nullptr;
  if (overlay == nullptr) return;
  const DataManager* data = dataManager();
  if (engine::Transform* finger = overlay->fingerTuto.get())
    finger->gameObject().setActive(data != nullptr && data->GetLevel() == 2);
  if (CoinDisplay* coins = overlay->coinDisplay.get()) coins->DisplayCoins();
}

const std::vector<Step*>& Map::ActiveSteps() const {
  _steps.clear();
  gameObject().getComponentsInChildren<Step>(_steps);
  return _steps;
}

// With three steps, all active, the first two calls bring _actualStep to 1 and 2 and play steps[1]
// and steps[2]. The third makes it 3, past the end, so the last step stays the running one and
// update finds 3 == _nbOfSteps.
void Map::NextStep() {
  ++_actualStep;
  engine::Trace::event("map_next_step").integer("actualStep", _actualStep).integer("nbOfSteps", _nbOfSteps);
  const std::vector<Step*>& steps = ActiveSteps();
  if (_actualStep >= static_cast<int>(steps.size())) return;
  _runningStep = steps[static_cast<std::size_t>(_actualStep)];
  // _runningStep has already changed, so enemy searches see the next step during the delay, before
  // PlayStep runs. The callback keeps a Ref because the step may be destroyed meanwhile; get()
  // then gives null.
  InvokeCallback(kNextStepDelay, [next = _runningStep] {
    if (Step* step = next.get()) step->PlayStep();
  });
}

std::vector<Enemy*> Map::GetAllEnemiesOnStep() const {
  std::vector<Enemy*> enemies;
  GetAllEnemiesOnStep(enemies);
  return enemies;
}

void Map::GetAllEnemiesOnStep(std::vector<Enemy*>& out) const {
  out.clear();
  if (Step* step = _runningStep.get()) step->GetEnemies(out);
}

Enemy* Map::GetClosestAliveEnemy(const glm::vec3& point, bool includeCharmed, const Enemy* asking) const {
  Enemy* closest = nullptr;
  float best = 0.0f;
  GetAllEnemiesOnStep(_stepEnemies);
  for (Enemy* enemy : _stepEnemies) {
    if (enemy == asking || !enemy->isAlive || (enemy->isCharmed && !includeCharmed)) continue;
    const float distance = glm::distance(point, enemy->transform().position());
    // best means nothing until closest is set, hence the null test first.
    if (closest != nullptr && distance >= best) continue;
    closest = enemy;
    best = distance;
  }
  return closest;
}

// The state is tested again here because the player may have lost during kWinDelay; the loss then
// stands.
void Map::Win() {
  Game* g = game();
  if (g == nullptr || g->state() == Game::States::Lose) {
    engine::Trace::event("map_win").str("result", "guarded");
    return;
  }
  engine::Trace::event("map_win").str("result", "requested");
  g->setState(Game::States::Win);
}

}  // namespace Quorvex
