#pragma once

#include "game/core/QXBehaviour.h"

namespace Quorvex {

// The laser of the "Laser" level, from its skill data: the beam (the first line in its
// children) is `colliderHeight`[L] times as long as authored, and the first capsule collider in
// its children takes the radius `colliderSize`[L].
class LaserUpgrade : public QXBehaviour {
  ENGINE_COMPONENT(LaserUpgrade)

 public:
  void awake() override;
};

}  // namespace Quorvex
