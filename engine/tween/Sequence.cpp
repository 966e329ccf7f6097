/*
 * Passes the building calls of a sequence handle to its TweenManager, which keeps the timeline;
 * the handle itself holds no layout. Each call names the sequence by id together with the item and
 * a placement. Call order matters: an append lands after everything placed so far, and a join
 * lands where the last item went. Without a manager, as in a default handle, a call does nothing
 * and still returns the handle.
 */
#include "engine/tween/Sequence.h"

#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace engine {

Sequence& Sequence::append(const Tween& tween) {
  if (manager_ != nullptr) manager_->place(id_, tween.id(), TweenManager::Placement::Append, 0.0f);
  return *this;
}

Sequence& Sequence::append(const Sequence& sequence) {
  if (manager_ != nullptr) manager_->place(id_, sequence.id(), TweenManager::Placement::Append, 0.0f);
  return *this;
}

Sequence& Sequence::join(const Tween& tween) {
  if (manager_ != nullptr) manager_->place(id_, tween.id(), TweenManager::Placement::Join, 0.0f);
  return *this;
}

Sequence& Sequence::join(const Sequence& sequence) {
  if (manager_ != nullptr) manager_->place(id_, sequence.id(), TweenManager::Placement::Join, 0.0f);
  return *this;
}

Sequence& Sequence::insert(float time, const Tween& tween) {
  if (manager_ != nullptr) manager_->place(id_, tween.id(), TweenManager::Placement::At, time);
  return *this;
}

Sequence& Sequence::insert(float time, const Sequence& sequence) {
  if (manager_ != nullptr) manager_->place(id_, sequence.id(), TweenManager::Placement::At, time);
  return *this;
}

Sequence& Sequence::appendInterval(float seconds) {
  if (manager_ != nullptr) manager_->placeInterval(id_, seconds);
  return *this;
}

// The action becomes an entry of zero length, so it adds no time to the sequence.
Sequence& Sequence::appendCallback(Action action) {
  if (manager_ != nullptr)
    manager_->placeCallback(id_, TweenManager::Placement::Append, 0.0f, std::move(action));
  return *this;
}

Sequence& Sequence::insertCallback(float time, Action action) {
  if (manager_ != nullptr) manager_->placeCallback(id_, TweenManager::Placement::At, time, std::move(action));
  return *this;
}

}  // namespace engine
