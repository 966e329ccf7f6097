#pragma once

#include <glm/vec2.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FrameSystem.h"

namespace engine {

// What the player's finger and keys did, one frame at a time. The window (mouse and touch both
// act as the one finger) or a scripted source feeds events between frames; the Input phase turns
// them into this frame's state, which stays the same for the whole frame.
// Positions are window pixels with the origin at the top left. Keys are named as SDL names them
// ("A", "O", "Escape", "Return", "Space").
class Input final : public FrameSystem {
 public:
  // Event feed, used by the window and by scripted input.
  void pointerDown(glm::vec2 position);
  void pointerMove(glm::vec2 position);
  void pointerUp(glm::vec2 position);
  void keyDown(std::string_view name);
  void keyUp(std::string_view name);

  // This frame's state.
  bool fingerDown() const;     // went down this frame
  bool fingerHeld() const;     // down now (including the frame it went down)
  bool fingerUp() const;       // lifted this frame
  glm::vec2 fingerPosition() const;
  glm::vec2 fingerDelta() const;  // movement since the previous frame
  bool getKeyDown(std::string_view name) const;
  bool getKey(std::string_view name) const;
  bool getKeyUp(std::string_view name) const;

  void tick(World& world, FramePhase phase) override;

 private:
  struct Event;
  // Implementation detail: the queue of fed events and the frame state built from it.
  std::vector<Event>* pending_ = nullptr;
};

}  // namespace engine
