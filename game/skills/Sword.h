#pragma once

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class FixedJoint;
}

namespace Quorvex {

// A sword of the ultimate's pack: it trembles in the air, then drops hard, sticks in what it
// hits and shrinks away a few seconds later.
class Sword : public QXBehaviour {
  ENGINE_COMPONENT(Sword)

 public:
  static constexpr float SHAKE_TIME = 1.0f;
  static constexpr float SHAKE_STRENGTH = 20.0f;
  static constexpr int SHAKE_VIBRATO = 10;
  static constexpr float SHAKE_RANDOMNESS = 5.0f;
  static constexpr float DROP_SPEED = 25.0f;
  static constexpr float SHRINK_DELAY = 5.0f;
  static constexpr float SHRINK_SCALE = 0.1f;
  static constexpr float SHRINK_TIME = 2.0f;

  void start() override;
  void onCollisionEnter(const engine::Collision& collision) override;
  void OnDestroyNotQuitting() override;

  engine::FixedJoint* joint() const;

 private:
  void Drop();
  void Shrink();

  engine::Ref<engine::FixedJoint> _joint;
};

}  // namespace Quorvex
