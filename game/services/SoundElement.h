#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/InplaceFunction.h"
#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace Quorvex::Plumory {

// One reusable sound player of the sound manager: a child object with an audio source that plays
// every request of one sound key, and the repeat guard of that key.
class SoundElement : public QXBehaviour {
  ENGINE_COMPONENT(SoundElement)

 public:
  SoundElement() = default;
  // A copy starts without a destroy action.
  SoundElement(const SoundElement& other);

  void reflect(engine::FieldVisitor& visitor) override;
  void OnDestroyNotQuitting() override;

  engine::Ref<engine::AudioSource> audioSource;
  // Game time before which the same key may not play again.
  double time = 0.0;
  // Called once when the element is destroyed.
  engine::Action onDestroyAction;
};

}  // namespace Quorvex::Plumory
