#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class Transform;
}

namespace Quorvex {

// A spike trap: every capsule collider under it is a spike that shoots up when the trap fires and
// sinks back a second later.
class Spike : public QXBehaviour {
  ENGINE_COMPONENT(Spike)

 public:
  void awake() override;
  const engine::OperationTable& operations() const override;

  void Activate();
  const std::vector<engine::Ref<engine::Transform>>& spikes() const { return _spikes; }

 private:
  std::vector<engine::Ref<engine::Transform>> _spikes;
};

}  // namespace Quorvex
