#pragma once

#include <glm/vec4.hpp>

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"
#include "game/world/BtnEvent.h"

namespace engine {
class MeshRenderer;
class Transform;
}  // namespace engine

namespace Quorvex {

// A floor button a jutsu presses: its cap turns green and squashes, it fires `onInteract`, and,
// when it can reset, it turns red and pops back up a little later, ready to be pressed again.
class Btn : public QXBehaviour {
  ENGINE_COMPONENT(Btn)

 public:
  static constexpr float ANIMATION_DURATION = 0.5f;

  engine::Ref<engine::MeshRenderer> btn;
  engine::Ref<engine::Transform> scaler;
  bool canReset = false;
  float resetTimer = 1.0f;
  BtnEvent onInteract;

  void reflect(engine::FieldVisitor& visitor) override;
  void start() override;
  void onTriggerEnter(engine::Collider& other) override;
  const engine::OperationTable& operations() const override;

  // Fires `onInteract` and, when `canReset`, schedules the reset `resetTimer` seconds later.
  void Interact();
  bool activated() const { return _activated; }

 private:
  void Press();
  void Reset();
  void SpawnPressedEffect();
  void TweenCap(const glm::vec4& colour, float emissionDuration);
  void TweenScaler(float height, bool clearWhenDone);

  bool _activated = false;
};

}  // namespace Quorvex
