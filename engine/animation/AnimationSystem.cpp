#include "engine/animation/AnimationSystem.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/World.h"

namespace engine {

std::vector<Animator*>& AnimationSystem::enlisted() {
  static std::vector<Animator*> animators;
  return animators;
}

void AnimationSystem::enlist(Animator& animator) {
  std::vector<Animator*>& all = enlisted();
  if (std::find(all.begin(), all.end(), &animator) == all.end()) all.push_back(&animator);
}

void AnimationSystem::release(Animator& animator) {
  std::erase(enlisted(), &animator);
}

void AnimationSystem::tick(World& world, FramePhase phase) {
  if (phase != FramePhase::Animation) return;
  // An event may switch animators on or off; those switched on now play from the next frame.
  // Objects are destroyed only at the end of a frame, so the pointers stay good meanwhile.
  playing_.clear();
  for (Animator* animator : enlisted()) {
    if (animator->world() == &world) playing_.push_back(animator);
  }
  const float delta = world.time().deltaTime();
  for (Animator* animator : playing_) {
    if (animator->isActiveAndEnabled()) animator->advance(delta);
  }
}

}  // namespace engine
