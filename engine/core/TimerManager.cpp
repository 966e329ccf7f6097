/*
 * Runs delayed actions from a pool of reusable slots. Starting a timer claims a slot and stamps it
 * with a due time and the current frame; tick walks the slots in index order, drops timers whose
 * owner or guard is gone, and fires those that are due. Firing and cancelling both end in release,
 * which recycles the slot and makes old handles stale. Each owner counts its live timers, so its
 * cancels and queries can return early. time_ must be set before a timer is started.
 */
#include "engine/core/TimerManager.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

bool TimerHandle::isRunning() const {
  return manager_ != nullptr && manager_->isRunning(index_, generation_);
}

void TimerHandle::cancel() {
  if (manager_ != nullptr) manager_->cancel(index_, generation_);
}

// The returned reference holds only until the next allocation, which may move the whole pool.
TimerManager::Timer& TimerManager::allocate() {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(timers_.size());
    timers_.emplace_back();
  }
  Timer& t = timers_[index];
  t.live = true;
  ++liveCount_;
  return t;
}

void TimerManager::release(std::uint32_t index) {
  Timer& t = timers_[index];
  // Makes a second release harmless, so a slot never enters the free list twice; clear() relies on
  // this for idle slots.
  if (!t.live) return;
  // The owner may already be destroyed, so its counter is touched only while the handle still
  // resolves to the same object.
  if (t.owner != nullptr && Object::resolve(t.ownerHandle) == t.owner && t.owner->ownedTimers_ > 0) {
    --t.owner->ownedTimers_;
  }
  t.live = false;
  // A handle made with generation 1 no longer matches once this becomes 2, even when the slot is
  // live again.
  ++t.generation;
  t.action = nullptr;
  // An empty name marks a plain action, and start() does not set it, so it must be cleared here.
  t.operation.clear();
  t.owner = nullptr;
  free_.push_back(index);
  --liveCount_;
}

TimerHandle TimerManager::start(Behaviour* owner, ObjectHandle guard, float delay, Action action,
                                bool unscaled, bool cancelOnDeactivate) {
  Timer& t = allocate();
  t.owner = owner;
  t.ownerHandle = owner != nullptr ? owner->handle() : ObjectHandle{};
  t.guard = guard;
  t.unscaled = unscaled;
  // The due time is fixed on the chosen clock: at time 10.0, a delay of 1.5 is due at 11.5.
  t.due = (unscaled ? time_->unscaledTime() : time_->time()) + static_cast<double>(delay);
  t.startFrame = time_->frameCount();
  t.action = std::move(action);
  t.cancelOnDeactivate = cancelOnDeactivate;
  if (owner != nullptr) ++owner->ownedTimers_;
  const auto index = static_cast<std::uint32_t>(&t - timers_.data());
  return {this, index, t.generation};
}

void TimerManager::startNamed(Behaviour& owner, std::string_view operation, float delay,
                              const OperationArg& arg) {
  Timer& t = allocate();
  t.owner = &owner;
  t.ownerHandle = owner.handle();
  t.guard = owner.handle();
  t.unscaled = false;
  t.due = time_->time() + static_cast<double>(delay);
  t.startFrame = time_->frameCount();
  t.operation.assign(operation);
  t.arg = arg;
  t.cancelOnDeactivate = false;
  ++owner.ownedTimers_;
}

bool TimerManager::ownerGone(const Timer& t) const {
  if (Object::resolve(t.guard) == nullptr) return true;
  if (t.owner == nullptr) return false;
  // The handle is checked before the owner pointer is followed, as that pointer may dangle.
  if (Object::resolve(t.ownerHandle) != t.owner) return true;
  return t.owner->isDestroyed() || t.owner->gameObject().isDestroyed();
}

void TimerManager::tick(const Time& time) {
  // Slots added by a callback lie past this count; a reused slot inside it is held back by its
  // start frame.
  const std::size_t count = timers_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Timer& t = timers_[i];
    if (!t.live || t.startFrame >= time.frameCount()) continue;
    if (ownerGone(t)) {
      release(static_cast<std::uint32_t>(i));
      continue;
    }
    if (!t.unscaled && time.timeScale() <= 0.0f) continue;  // a frozen clock holds every scaled wait
    const double now = t.unscaled ? time.unscaledTime() : time.time();
    if (now < t.due) continue;
    if (t.owner != nullptr && !t.owner->gameObject().activeInHierarchy()) {
      // Without this flag the timer keeps its due time, so an overdue call fires on the first tick
      // that finds the owner active.
      if (t.cancelOnDeactivate) release(static_cast<std::uint32_t>(i));
      continue;
    }
    // Take what to run out of the slot first: running it may start timers and grow the pool.
    Behaviour* owner = t.owner;
    if (!t.operation.empty()) {
      std::string operation = std::move(t.operation);
      OperationArg arg = std::move(t.arg);
      // Released before the call, so the operation sees itself as no longer waiting and may start
      // itself again, even in this slot.
      release(static_cast<std::uint32_t>(i));
      owner->callOperation(operation, arg);
    } else {
      Action action = std::move(t.action);
      release(static_cast<std::uint32_t>(i));
      if (action) action();
    }
  }
}

void TimerManager::cancel(std::uint32_t index, std::uint32_t generation) {
  if (isRunning(index, generation)) release(index);
}

bool TimerManager::isRunning(std::uint32_t index, std::uint32_t generation) const {
  return index < timers_.size() && timers_[index].live && timers_[index].generation == generation;
}

void TimerManager::cancelOwned(Behaviour& owner, bool onlyActivationBound) {
  if (owner.ownedTimers_ == 0) return;
  for (std::size_t i = 0; i < timers_.size(); ++i) {
    const Timer& t = timers_[i];
    if (t.live && t.owner == &owner && (!onlyActivationBound || t.cancelOnDeactivate)) {
      // Releasing never resizes the pool, so the index loop stays valid.
      release(static_cast<std::uint32_t>(i));
    }
  }
}

// An empty operation cancels all the owner's calls by name; timers made by start() have no name
// and are left alone.
void TimerManager::cancelNamed(Behaviour& owner, std::string_view operation) {
  if (owner.ownedTimers_ == 0) return;
  for (std::size_t i = 0; i < timers_.size(); ++i) {
    const Timer& t = timers_[i];
    if (t.live && t.owner == &owner && !t.operation.empty() &&
        (operation.empty() || t.operation == operation)) {
      release(static_cast<std::uint32_t>(i));
    }
  }
}

bool TimerManager::isInvoking(const Behaviour& owner, std::string_view operation) const {
  if (owner.ownedTimers_ == 0) return false;
  for (const Timer& t : timers_) {
    if (t.live && t.owner == &owner && !t.operation.empty() &&
        (operation.empty() || t.operation == operation)) {
      return true;
    }
  }
  return false;
}

void TimerManager::clear() {
  // Slots and their generations are kept, so handles from before the clear stay stale.
  for (std::size_t i = 0; i < timers_.size(); ++i) release(static_cast<std::uint32_t>(i));
}

}  // namespace engine
