#pragma once

#include <cstdint>

namespace engine {

class TimerManager;

// Names a started timer; it can stop it and tell whether it is still waiting.
class TimerHandle {
 public:
  TimerHandle() = default;
  TimerHandle(TimerManager* manager, std::uint32_t index, std::uint32_t generation)
      : manager_(manager), index_(index), generation_(generation) {}

  bool isRunning() const;
  void cancel();
  explicit operator bool() const { return isRunning(); }

 private:
  TimerManager* manager_ = nullptr;
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace engine
