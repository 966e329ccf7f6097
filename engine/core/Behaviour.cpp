/*
 * Keeps a behaviour's enabled flag and passes lifecycle changes, timers and delayed calls on to
 * its world. Without a world, requests for timers and delayed calls do nothing, whereas time and
 * random need one.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/OperationTable.h"
#include "engine/core/World.h"

namespace engine {

Behaviour::Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}

Behaviour::~Behaviour() = default;

// Resets by hand what the copy constructor leaves to the member initializers; otherwise a reused
// object would keep the flags and list slots of its former life.
Behaviour& Behaviour::operator=(const Behaviour& other) {
  Component::operator=(other);
  enabled_ = other.enabled_;
  awoken_ = false;
  started_ = false;
  enableNotified_ = false;
  liveIndex_ = -1;
  pendingStartIndex_ = -1;
  ownedTimers_ = 0;
  return *this;
}

void Behaviour::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  World* w = world();
  // Before awake or on an inactive object only the flag changes, and the world is not told.
  if (w == nullptr || !awoken_ || !gameObject().activeInHierarchy()) return;
  if (enabled) {
    w->enableBehaviour(*this);
  } else {
    w->disableBehaviour(*this);
  }
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && world() != nullptr && gameObject().activeInHierarchy();
}

const OperationTable& Behaviour::operations() const {
  return OperationTable::empty();
}

// The virtual operations() picks the table of the concrete class; the default table is empty.
bool Behaviour::callOperation(std::string_view name, const OperationArg& arg) {
  return operations().call(*this, name, arg);
}

// Returns an empty handle, and drops the action, when there is no world or destruction was already
// requested.
TimerHandle Behaviour::startTimer(float delay, Action action, bool unscaled) {
  World* w = world();
  if (w == nullptr || isDestroyed()) return {};
  return w->timers().start(this, handle(), delay, std::move(action), unscaled, true);
}

void Behaviour::invoke(std::string_view operation, float delay, const OperationArg& arg) {
  World* w = world();
  if (w == nullptr || isDestroyed()) return;
  w->timers().startNamed(*this, operation, delay, arg);
}

void Behaviour::cancelInvoke(std::string_view operation) {
  if (World* w = world()) w->timers().cancelNamed(*this, operation);
}

void Behaviour::cancelInvoke() {
  if (World* w = world()) w->timers().cancelNamed(*this, {});
}

bool Behaviour::isInvoking(std::string_view operation) const {
  const World* w = world();
  return w != nullptr && w->timers().isInvoking(*this, operation);
}

void Behaviour::cancelTimers() {
  if (World* w = world()) w->timers().cancelOwned(*this, false);
}

// Dereferences the world unchecked, so call it only once the object belongs to one.
const Time& Behaviour::time() const {
  return world()->time();
}

Random& Behaviour::random() const {
  return world()->random();
}

}  // namespace engine
