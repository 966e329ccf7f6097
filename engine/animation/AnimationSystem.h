#pragma once

#include <vector>

#include "engine/core/FrameSystem.h"

namespace engine {

class Animator;

// Plays the animators of a world: register it in the world's Animation phase,
//   world.addSystem(FramePhase::Animation, animation);
// and every enabled animator on an active object advances once per frame, after the tweens, by
// the frame's scaled time times its speed. Animators enlist themselves while enabled; they are
// played in the order they were enabled.
class AnimationSystem final : public FrameSystem {
 public:
  AnimationSystem() = default;
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  void tick(World& world, FramePhase phase) override;

  // Called by Animator when it is enabled and disabled.
  static void enlist(Animator& animator);
  static void release(Animator& animator);

 private:
  static std::vector<Animator*>& enlisted();
  std::vector<Animator*> playing_;  // this frame's animators, reused every frame
};

}  // namespace engine
