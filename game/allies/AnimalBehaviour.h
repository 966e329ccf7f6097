#pragma once

#include <array>
#include <glm/vec3.hpp>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/InplaceFunction.h"
#include "engine/core/Ref.h"
#include "game/core/Game.h"
#include "game/core/QXBehaviour.h"
#include "game/services/SoundNames.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace Quorvex {

class Enemy;
class Step;

enum class Animals { Bear = 0, Dog = 1, Turkey = 2 };

// A summoned animal fighting beside the ninja. Placed at his side, it picks an enemy of the
// running step (the closest, or the farthest for one summoned to his left), turns to face it,
// leaps one unit in front of it and strikes; it follows the ninja to each new step and vanishes
// in a puff when the level ends.
class AnimalBehaviour : public QXBehaviour {
  ENGINE_COMPONENT(AnimalBehaviour)

 public:
  static constexpr float JUMP_SPEED = 18.0f;
  static constexpr float TURN_SPEED = 12.0f;
  static constexpr float ROTATION_SPEED = 220.0f;
  // Seconds between a landing (or the summoning) and the next target search.
  static constexpr float SEARCH_DELAY = 1.5f;
  // Seconds between two searches that found nothing to strike.
  static constexpr float RETRY_DELAY = 0.5f;
  // Added to a step's jump time before the animal follows the ninja onto it.
  static constexpr float FOLLOW_DELAY = 1.5f;
  // The leap to a target rises a fifth of its length.
  static constexpr float ARC_RATIO = 5.0f;
  // Degrees of heading left between the animal and its target when it leaps.
  static constexpr float TURN_GATE = 1.0f;
  // Where an animal stands beside the ninja: this far to his side and ahead.
  static constexpr float SIDE_OFFSET = 3.0f;
  static constexpr float FORWARD_OFFSET = 2.0f;
  static constexpr float PLAYER_ARC = 1.0f;

  static constexpr std::array<std::string_view, 3> ANIMAL_NAMES{"Bear", "Dog", "Turkey"};

  Animals animal = Animals::Bear;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
  void update() override;
  void OnDestroyNotQuitting() override;
  const engine::OperationTable& operations() const override;

  // Places the animal at the ninja's right (1) or left (-1) and starts its hunt.
  virtual void Init(float direction);
  virtual void Attack();
  virtual void AnimalSound();
  void SearchTarget();
  void JumpOnTarget();
  void JumpOnPlayer();
  // Removes the animal with a puff when the game enters Home, Lose or Win.
  void Settup(Game::States state);

  Enemy* target() const;
  bool closest() const { return _closest; }
  bool isRotating() const { return _isRotating; }
  bool isJumping() const { return _isJumping; }

 protected:
  void fireTrigger(std::string_view trigger) const;

 private:
  static const Plumory::SoundNames::Family& SoundFamily(Animals which);
  // The player's position moved to his side, `side` times to his right.
  glm::vec3 BesidePlayer(float side) const;
  void Leap(const glm::vec3& end, float height, float duration, engine::Action landed);

  bool _isRotating = false;
  bool _isJumping = false;
  bool _closest = true;
  int _oldStep = 0;
  engine::Ref<engine::Animator> _animator;
  std::vector<engine::Ref<Step>> _steps;
  std::vector<Enemy*> _alive;  // refilled by each search for a target
  engine::Ref<Enemy> _target;
  engine::SubscriptionToken _stateToken = 0;
};

}  // namespace Quorvex
