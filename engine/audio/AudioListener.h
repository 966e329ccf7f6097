#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

// The ears of the scene, usually on the camera: positional sounds are heard from its object's
// position and facing. The most recently enabled listener of a world is the one that hears;
// without any, sounds are heard from the world origin facing +z.
class AudioListener final : public Behaviour {
  ENGINE_COMPONENT(AudioListener)

 public:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace engine
