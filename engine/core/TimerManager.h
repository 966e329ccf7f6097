#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/InplaceFunction.h"
#include "engine/core/Object.h"
#include "engine/core/OperationArg.h"
#include "engine/core/TimerHandle.h"

namespace engine {

class Behaviour;
class Time;

// Delayed actions of a world. Each timer has an owner behaviour (or only a guard object) and
// waits in scaled or unscaled time. A timer never fires in the frame it was started, never after
// its owner or guard is destroyed, and never while its owner's object is inactive: timers bound to
// activation are cancelled on deactivation; delayed calls by name wait until it is active again.
// Slots are reused, so steady play allocates nothing.
class TimerManager {
 public:
  TimerHandle start(Behaviour* owner, ObjectHandle guard, float delay, Action action, bool unscaled,
                    bool cancelOnDeactivate);
  void startNamed(Behaviour& owner, std::string_view operation, float delay, const OperationArg& arg);

  // Fires every due timer; timers started while firing wait for a later frame.
  void tick(const Time& time);

  void cancel(std::uint32_t index, std::uint32_t generation);
  bool isRunning(std::uint32_t index, std::uint32_t generation) const;
  void cancelOwned(Behaviour& owner, bool onlyActivationBound);
  void cancelNamed(Behaviour& owner, std::string_view operation);
  bool isInvoking(const Behaviour& owner, std::string_view operation) const;
  void clear();
  std::size_t liveCount() const { return liveCount_; }

 private:
  struct Timer {
    Behaviour* owner = nullptr;
    ObjectHandle ownerHandle;
    ObjectHandle guard;
    double due = 0.0;
    std::int64_t startFrame = 0;
    Action action;
    std::string operation;  // non-empty for a delayed call by name
    OperationArg arg;
    std::uint32_t generation = 1;
    bool live = false;
    bool unscaled = false;
    bool cancelOnDeactivate = false;
  };

  Timer& allocate();
  void release(std::uint32_t index);
  bool ownerGone(const Timer& t) const;

  std::vector<Timer> timers_;
  std::vector<std::uint32_t> free_;
  std::size_t liveCount_ = 0;
  const Time* time_ = nullptr;
  friend class World;
};

}  // namespace engine
