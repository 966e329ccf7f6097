#pragma once

#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/Game.h"
#include "game/core/QXBehaviour.h"
#include "game/world/Step.h"

namespace Quorvex {

class Enemy;

// The level instance in the scene: its first child holds the steps, played in sibling order.
class Map : public QXBehaviour {
  ENGINE_COMPONENT(Map)

 public:
  // Bonuses this map does not offer, by their number.
  std::vector<int> excludedBonus;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
  void start() override;
  void update() override;
  void OnDestroyNotQuitting() override;

  int actualStep() const { return _actualStep; }
  Step* runningStep() const { return _runningStep.get(); }
  int nbOfSteps() const { return _nbOfSteps; }

  void NextStep();
  // The enemies of the running step; empty before play starts.
  std::vector<Enemy*> GetAllEnemiesOnStep() const;
  // The same into `out`, which is cleared first.
  void GetAllEnemiesOnStep(std::vector<Enemy*>& out) const;
  // The enemy of the running step nearest to `point` (the first in child order on a tie) among
  // those that can be fought: alive, not `asking` itself, and not charmed unless `includeCharmed`.
  Enemy* GetClosestAliveEnemy(const glm::vec3& point, bool includeCharmed,
                              const Enemy* asking = nullptr) const;
  void Win();

 private:
  void Game_onStateChanged(Game::States state);
  // The tutorial finger on level 2 only, and the in-game coins as stored.
  void ShowMenuGame() const;
  // Destroys the hand-sign buttons of the in-game menu's ActionsPanel.
  void RemoveSigns() const;
  // The active steps in hierarchy order, in a buffer the next call refills.
  const std::vector<Step*>& ActiveSteps() const;

  int _actualStep = 0;
  int _nbOfSteps = 999;
  engine::Ref<Step> _runningStep;
  // Reused by the searches of the running step's enemies, which ask every frame.
  mutable std::vector<Enemy*> _stepEnemies;
  mutable std::vector<Step*> _steps;
  engine::SubscriptionToken _stateToken = 0;
  bool _winScheduled = false;
};

}  // namespace Quorvex
