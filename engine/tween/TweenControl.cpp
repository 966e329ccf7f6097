/*
 * Implements the options and controls that tween and sequence handles share. Setters look up the
 * live slot on each call and write into it, so a handle whose item has ended changes nothing.
 * Stopping goes through TweenManager::end() instead, because it runs callbacks and frees the slot.
 */
#include "engine/tween/TweenControl.h"

#include <algorithm>

#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenSlot.h"

namespace engine {

// The pointer is meant for immediate use: once the item ends, its slot can be given to another
// tween.
template <class Self>
TweenSlot* TweenControl<Self>::slot() const {
  return manager_ != nullptr ? manager_->find(id_) : nullptr;
}

template <class Self>
Self& TweenControl<Self>::delay(float seconds) {
  if (TweenSlot* s = slot()) s->delay = std::max(0.0f, seconds);
  return self();
}

template <class Self>
Self& TweenControl<Self>::loops(int count, LoopType type) {
  if (TweenSlot* s = slot()) {
    // Any negative count is stored as -1 and 0 becomes 1, so loops(-5) is endless and loops(0)
    // plays once.
    s->loops = count < 0 ? -1 : std::max(1, count);
    s->loopType = type;
  }
  return self();
}

template <class Self>
Self& TweenControl<Self>::unscaled(bool ignoreTimeScale) {
  if (TweenSlot* s = slot()) s->unscaled = ignoreTimeScale;
  return self();
}

template <class Self>
Self& TweenControl<Self>::onComplete(Action action) {
  if (TweenSlot* s = slot()) s->onComplete = std::move(action);
  return self();
}

template <class Self>
Self& TweenControl<Self>::onUpdate(Action action) {
  if (TweenSlot* s = slot()) s->onUpdate = std::move(action);
  return self();
}

template <class Self>
Self& TweenControl<Self>::onKill(Action action) {
  if (TweenSlot* s = slot()) s->onKill = std::move(action);
  return self();
}

// A pause set during the delay also stops the waiting.
template <class Self>
Self& TweenControl<Self>::pause() {
  if (TweenSlot* s = slot()) s->paused = true;
  return self();
}

template <class Self>
Self& TweenControl<Self>::play() {
  if (TweenSlot* s = slot()) s->paused = false;
  return self();
}

template <class Self>
void TweenControl<Self>::kill(bool complete) {
  if (manager_ != nullptr) manager_->end(id_, complete);
}

template <class Self>
void TweenControl<Self>::complete() {
  if (manager_ != nullptr) manager_->end(id_, true);
}

template <class Self>
bool TweenControl<Self>::isActive() const {
  return slot() != nullptr;
}

template <class Self>
bool TweenControl<Self>::isPlaying() const {
  const TweenSlot* s = slot();
  return s != nullptr && !s->paused;
}

template <class Self>
float TweenControl<Self>::elapsed() const {
  const TweenSlot* s = slot();
  return s != nullptr ? static_cast<float>(s->elapsed) : 0.0f;
}

template <class Self>
float TweenControl<Self>::duration() const {
  const TweenSlot* s = slot();
  return s != nullptr ? s->duration : 0.0f;
}

// The member bodies live in this source file, so both handle types must be instantiated here for
// other files to link against them.
template class TweenControl<Tween>;
template class TweenControl<Sequence>;

}  // namespace engine
