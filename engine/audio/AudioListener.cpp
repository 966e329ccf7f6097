/*
 * Makes a listener the current one of its world's audio system when enabled and withdraws it when
 * disabled; without a system, nothing happens.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace engine {

void AudioListener::onEnable() {
  if (World* w = world()) {
    if (AudioSystem* s = AudioSystem::of(*w)) s->setListener(this);
  }
}

void AudioListener::onDisable() {
  if (World* w = world()) {
    if (AudioSystem* s = AudioSystem::of(*w)) s->removeListener(*this);
  }
}

}  // namespace engine
