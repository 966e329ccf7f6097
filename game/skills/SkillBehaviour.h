#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class Rigidbody;
}

namespace Quorvex {

// A generic explosive skill object: it flies straight once launched and, on contact (or when
// destroyed), replaces itself with an explosion of the catalogue, at once with a chance or after
// a delay.
class SkillBehaviour : public QXBehaviour {
  ENGINE_COMPONENT(SkillBehaviour)

 public:
  // The delay that means "explode at once, with the chance roll".
  static constexpr float IMMEDIATE = -1.0f;

  bool onContact = true;
  bool onDeathExplosion = false;
  float speed = 3.0f;
  float delay = IMMEDIATE;
  // An explosion happens when a random integer from 0 to chance - 1 is 0; 0 or 1 mean always.
  int chance = 0;
  std::string explosionName;
  std::vector<std::string> triggerTags;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
  void fixedUpdate() override;
  void onTriggerEnter(engine::Collider& other) override;
  void onCollisionEnter(const engine::Collision& collision) override;
  void OnDestroyNotQuitting() override;

  // Starts straight-line motion along `direction` at `speed`.
  void LaunchForward(const glm::vec3& direction);
  // Explodes now: the explosion takes this object's place, which is destroyed.
  void Explode();

  bool canExplode() const { return _canExplode; }

 private:
  // Schedules the explosion after `delay`, or rolls the chance and explodes at once.
  void Trigger();
  bool RollChance();

  bool _canExplode = false;
  bool _move = false;
  glm::vec3 _forward{0.0f};
  engine::Ref<engine::Rigidbody> _rigidbody;
  // Set by the first explosion: the destruction it causes does not explode the object again.
  bool _exploded = false;
};

}  // namespace Quorvex
