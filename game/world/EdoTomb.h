#pragma once

#include "game/core/QXBehaviour.h"

namespace Quorvex {

// The tomb of the summoning special skill: it rises to the character's height, then raises a
// fighter facing the way the character faces and crumbles away.
class EdoTomb : public QXBehaviour {
  ENGINE_COMPONENT(EdoTomb)

 public:
  static constexpr float RISE_DURATION = 1.0f;
  static constexpr float SUMMON_DELAY = 0.5f;

  void start() override;

 private:
  void Summon();
};

}  // namespace Quorvex
