#pragma once

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class GameObject;
class Rigidbody;
class Transform;
}  // namespace engine

namespace Quorvex {

// The shooting-balls projectile: thrown forward and a little up, it bursts on its first contact,
// its blast volume swelling for a moment before the ball goes.
class ExplosionBall : public QXBehaviour {
  ENGINE_COMPONENT(ExplosionBall)

 public:
  static constexpr float FORCE_FORWARD = 800.0f;
  static constexpr float FORCE_UP = 50.0f;
  static constexpr float BLAST_SCALE = 7.0f;
  static constexpr float BLAST_TIME = 0.1f;
  static constexpr float REMOVE_DELAY = 1.0f;

  engine::Ref<engine::Transform> fx;
  engine::Ref<engine::GameObject> model;
  engine::Ref<engine::Transform> Collider;
  engine::Ref<engine::Rigidbody> rb;

  void reflect(engine::FieldVisitor& visitor) override;
  void start() override;
  void onCollisionEnter(const engine::Collision& collision) override;
  void OnDestroyNotQuitting() override;
};

}  // namespace Quorvex
