#pragma once

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class FixedJoint;
}

namespace Quorvex {

// A kunai of the rain: it sticks to the first body it hits by a joint (and falls when that body
// goes), or sticks in place in anything without a body.
class Kunai : public QXBehaviour {
  ENGINE_COMPONENT(Kunai)

 public:
  void onCollisionEnter(const engine::Collision& collision) override;
  void update() override;
  void OnDestroyNotQuitting() override;

  engine::FixedJoint* joint() const;

 private:
  engine::Ref<engine::FixedJoint> _joint;
};

}  // namespace Quorvex
