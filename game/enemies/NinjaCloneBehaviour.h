#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace Quorvex {

class Enemy;

// A ninja that splits into copies of itself once its step is the one being fought: it waits
// `invokeDelay` seconds (plus the jump onto the step, for every step but the first), stops, plays
// its cloning animation, and that animation's event brings a copy out of a puff of smoke at each
// of its spots. Copies clone again only with `infiniteClones`.
class NinjaCloneBehaviour : public QXBehaviour {
  ENGINE_COMPONENT(NinjaCloneBehaviour)

 public:
  static constexpr float DEFAULT_INVOKE_DELAY = 1.0f;

  // Set on the templates.
  // Where the copies appear, one copy per spot.
  std::vector<engine::Ref<engine::Transform>> cloneSpot;
  // Seconds after the step becomes current before the cloning; the jump time is added to it once
  // the cloning is scheduled.
  float invokeDelay = DEFAULT_INVOKE_DELAY;
  bool infiniteClones = false;
  // The copy's template in the template catalogue.
  std::string cloneName;

  // The cloning has been scheduled, or this is a copy that may not clone.
  bool isCloned = false;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
  void update() override;
  const engine::OperationTable& operations() const override;

  // Stops the ninja for good and starts the cloning animation.
  void InvokeClone();
  // Creates the copies at the spots; called by the cloning animation.
  void CreateClone();

 private:
  // The index of the step holding the ninja among its siblings, or -1 outside a step.
  int StepIndex() const;
  bool alive() const;
  void Spawn(const engine::Transform& spot, engine::Transform* target);
  void Puff(const engine::Transform& spot);

  engine::Ref<engine::Animator> _animator;
  engine::Ref<Enemy> _enemy;
};

}  // namespace Quorvex
