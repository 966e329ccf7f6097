/*
 * Runs the destroy action from a local after taking it out of the member, and leaves it out of
 * copies, since it belongs to the element it was set on.
 */
#include "game/services/SoundElement.h"

#include "engine/core/FieldVisitor.h"

namespace Quorvex::Plumory {

SoundElement::SoundElement(const SoundElement& other)
    : QXBehaviour(other), audioSource(other.audioSource), time(other.time) {}

void SoundElement::reflect(engine::FieldVisitor& v) {
  v.field("audioSource", audioSource, "AudioSource");
}

void SoundElement::OnDestroyNotQuitting() {
  engine::Action action = std::move(onDestroyAction);
  if (action) action();
}

}  // namespace Quorvex::Plumory
