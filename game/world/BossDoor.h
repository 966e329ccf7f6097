#pragma once

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class GameObject;
}

namespace Quorvex {

// The boss gate of a boss step: its padlock turns and drops, the wings swing open, then the whole
// gate leaves the step (so the step can be cleared) and is destroyed a little later.
class BossDoor : public QXBehaviour {
  ENGINE_COMPONENT(BossDoor)

 public:
  engine::Ref<engine::GameObject> lockModel;
  engine::Ref<engine::GameObject> doorLeft;
  engine::Ref<engine::GameObject> doorRight;

  void reflect(engine::FieldVisitor& visitor) override;
  void Unlock();

 private:
  void SwingOpen();
  void LeaveStep();

  bool _unlocking = false;
};

}  // namespace Quorvex
