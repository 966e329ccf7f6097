#pragma once

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class Animator;
}

namespace Quorvex {

// An explosive barrel. A jutsu, a mutated creature or a bumper touching it blows it up (unless it
// is unbreakable); the bomber's throw and the kamikaze turkey call Explode directly. What the blast
// harms is the barrel's explosion content, played by its animation.
class TNT : public QXBehaviour {
  ENGINE_COMPONENT(TNT)

 public:
  static constexpr float DESTROY_DELAY = 0.5f;

  bool unbreakable = false;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
  void onTriggerEnter(engine::Collider& other) override;
  void onCollisionEnter(const engine::Collision& collision) override;
  const engine::OperationTable& operations() const override;

  // Only the first call does anything.
  void Explode();
  // Destroys the barrel at once.
  void Delete();
  bool boom() const { return _boom; }

 private:
  void OnContact(const engine::GameObject& other);
  void PlayExplosionSound();

  bool _boom = false;
  engine::Ref<engine::Animator> _animator;
};

}  // namespace Quorvex
