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
// ("A", "O", "Escape", "Return", "Space"); names compare without regard to letter case.
// A press and a release of the finger or of one key fed for the same frame are both seen: the
// press in this frame and the release in the next, so every press lasts at least one frame. Later
// events of that finger or key wait with it; a key that is already down ignores its repeats.
class Input final : public FrameSystem {
 public:
  // Event feed, used by the window and by scripted input.
  void pointerDown(glm::vec2 position);
  void pointerMove(glm::vec2 position);
  void pointerUp(glm::vec2 position);
  void keyDown(std::string_view name);
  void keyUp(std::string_view name);
  // The window stopped being the one the player uses (another window, the phone's home screen).
  void focusLost();

  // This frame's state.
  bool fingerDown() const;  // went down this frame
  bool fingerHeld() const;  // down now (including the frame it went down)
  bool fingerUp() const;    // lifted this frame
  glm::vec2 fingerPosition() const;
  glm::vec2 fingerDelta() const;  // movement since the previous frame
  bool getKeyDown(std::string_view name) const;
  bool getKey(std::string_view name) const;
  bool getKeyUp(std::string_view name) const;
  // The window lost the player's focus in this frame.
  bool lostFocus() const { return lostFocus_; }

  void tick(World& world, FramePhase phase) override;

 private:
  enum class EventKind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, FocusLost };
  struct Event {
    EventKind kind;
    glm::vec2 position{0.0f};
    std::string key;
  };
  struct KeyState {
    std::string name;
    bool held = false;
    bool down = false;
    bool up = false;
    bool blocked = false;  // an event of this key waits for the next frame
  };

  static bool isPointer(EventKind kind);
  void beginFrame();
  // Applies `event` to this frame's state; false when it cannot happen in the same frame as what
  // already happened (a release after a press, or a press after a release), so it waits.
  bool apply(const Event& event);
  bool applyPointer(const Event& event);
  bool applyKey(const Event& event);
  bool& blockedFlag(const Event& event);
  KeyState& keyState(std::string_view name);
  const KeyState* findKey(std::string_view name) const;

  std::vector<Event> pending_;
  std::vector<Event> deferred_;
  std::vector<KeyState> keys_;
  glm::vec2 position_{0.0f};
  glm::vec2 frameStart_{0.0f};  // where the finger was when the frame began, or went down
  bool held_ = false;
  bool down_ = false;
  bool up_ = false;
  bool pointerBlocked_ = false;
  bool lostFocus_ = false;
};

}  // namespace engine
