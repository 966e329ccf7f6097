#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/assets/ContentError.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class Animator;
class Template;
class GameObject;
class Transform;
}  // namespace engine

namespace Quorvex {

class Enemy;

// An enemy that throws bombs from where it stands. Once its step's fight is on it waits `delay`
// seconds, then starts a throw; its throw animation releases a bomb that flies in one arc onto the
// ninja in `travelTime` seconds and blows up there, losing the level unless the bomber died
// meanwhile. A bomb already blown up on its way (shot down) harms nobody. The next throw starts
// `fireRate` seconds after the bomber re-arms, 2 s after each release.
class Bomber : public QXBehaviour {
  ENGINE_COMPONENT(Bomber)

 public:
  static constexpr float DEFAULT_TRAVEL_TIME = 5.0f;
  static constexpr float REARM_DELAY = 2.0f;
  static constexpr float ARC_HEIGHT = 4.0f;
  // Where a bomb lands, from the ninja's feet, in world axes.
  static constexpr glm::vec3 TARGET_OFFSET{0.0f, 1.5f, 2.0f};
  // The size the bomb's box collider grows to during its flight.
  static constexpr glm::vec3 BOMB_BOX_SIZE{2.0f, 2.0f, 2.0f};

  // Set on the templates.
  float travelTime = DEFAULT_TRAVEL_TIME;
  float delay = 0.0f;
  float fireRate = 0.0f;
  // The bomb in the bomber's hand; shrunk to nothing on the first frame, the animations show it.
  engine::Ref<engine::GameObject> _pfToThrow;
  // The thrown bomb: a TNT with a rigid body and a box collider.
  engine::AssetRef _pfToInstant;
  // Where the thrown bomb appears.
  engine::Ref<engine::Transform> _tntPos;

  static constexpr const char* NO_ENEMY = "a Bomber needs an Enemy on its object";
  static constexpr const char* NO_BOX = "the thrown bomb needs a BoxCollider on its root";

  // The faults of the bombers of `made` (read from `file`): one without an Enemy beside it, or
  // whose thrown bomb has no box collider on its root.
  static std::vector<engine::ContentError> Check(const engine::Template& made, const std::string& file);

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
  void start() override;
  void update() override;
  const engine::OperationTable& operations() const override;

  // Starts the throw animation and forbids another throw until the bomber re-arms.
  void Throw();
  // Releases a bomb at the ninja; called by the throw animation.
  void LaunchToThrow();
  // Allows a throw, `fireRate` seconds from now.
  void PrepareToThrow();

  float frTimer() const { return _frTimer; }
  bool canThrow() const { return _canThrow; }

 private:
  bool alive() const;
  bool fighting() const;
  // Whether the thrown bomb (when one is set) has its box collider.
  bool bombHasBox() const;
  void fly(engine::GameObject& bomb);
  // Blows up a bomb that arrives whole; the ninja loses when its thrower still lives.
  static void land(engine::GameObject& bomb, const Bomber* thrower);

  engine::Ref<Enemy> _enemy;
  engine::Ref<engine::Animator> _animator;
  float _frTimer = 0.0f;
  bool _start = false;
  bool _canThrow = false;
};

}  // namespace Quorvex
