#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/InplaceFunction.h"
#include "engine/core/OperationArg.h"
#include "engine/core/TimerHandle.h"

namespace engine {

class Collider;
class OperationTable;
class Time;
class Random;
struct Collision;

// A component with an enabled flag and the lifecycle hooks the world calls:
//   awake       once, when its object is first active in the hierarchy (even if disabled)
//   onEnable    each time it becomes enabled and active
//   start       once, before its first fixed step or update, only while enabled
//   fixedUpdate each fixed step, update each frame, lateUpdate each frame after animation
//   onDisable   each time it stops being enabled and active, and before destruction
//   onDestroy   once, at the end of the frame its destruction was requested, if it was awoken
//   onApplicationQuit  on every awoken behaviour before anything is destroyed at exit
// and the contact hooks the physics module calls after a fixed step, on the behaviours of a
// collider's object and of its rigid body's object (see engine/physics/PhysicsWorld.h):
//   onTriggerEnter / onTriggerStay / onTriggerExit  with the other collider, when one side is a trigger
//   onCollisionEnter  when two solid colliders start touching
class Behaviour : public Component {
 public:
  Behaviour() = default;
  Behaviour(const Behaviour& other);
  ~Behaviour() override;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled and on an object active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool isAwake() const { return awoken_; }

  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void fixedUpdate() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onApplicationQuit() {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerStay(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  virtual void onCollisionEnter(const Collision&) {}

  // The named operations of this class (animation events, delayed calls by name).
  virtual const OperationTable& operations() const;
  // Calls the named operation if this class has one taking `arg`'s kind; false when it has none.
  bool callOperation(std::string_view name, const OperationArg& arg = {});

  // Runs `action` once after `delay` seconds of game time (or real time when `unscaled`), at a
  // later frame even for a delay of 0. Cancelled when this behaviour's object is deactivated or
  // destroyed.
  TimerHandle startTimer(float delay, Action action, bool unscaled = false);
  // Calls the named operation after `delay` seconds of game time; it waits while the object is
  // inactive and dies with the behaviour.
  void invoke(std::string_view operation, float delay, const OperationArg& arg = {});
  void cancelInvoke(std::string_view operation);
  void cancelInvoke();
  bool isInvoking(std::string_view operation) const;
  // Stops every timer and delayed call this behaviour owns.
  void cancelTimers();

  const Time& time() const;
  Random& random() const;

 protected:
  // What the copy constructor does: only `enabled` is copied, the rest starts over.
  Behaviour& operator=(const Behaviour& other);

 private:
  friend class World;
  friend class TimerManager;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableNotified_ = false;  // onEnable has been called without a matching onDisable
  std::int32_t liveIndex_ = -1;  // slot in the world's update list, -1 when not in it
  std::int32_t pendingStartIndex_ = -1;
  std::uint32_t ownedTimers_ = 0;
};

}  // namespace engine
