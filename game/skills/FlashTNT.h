#pragma once

#include "game/core/QXBehaviour.h"

namespace Quorvex {

// A paralysing blast: every enemy it touches stops for a time set by the Paralysis level.
class FlashTNT : public QXBehaviour {
  ENGINE_COMPONENT(FlashTNT)

 public:
  static constexpr float TIME_LEVEL_1 = 10.0f;
  static constexpr float TIME_LEVEL_2 = 100.0f;
  static constexpr float TIME_OTHER = 5.0f;

  // The stun duration of a Paralysis level.
  static float StunTime(int skillLevel);

  void awake() override;
  void onTriggerEnter(engine::Collider& other) override;

  float stunTime() const { return _time; }
  int skillLevel() const { return _skillLevel; }

 private:
  float _time = TIME_OTHER;
  int _skillLevel = 0;
};

}  // namespace Quorvex
