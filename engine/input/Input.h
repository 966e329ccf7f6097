#pragma once

#include <array>
#include <cstddef>
#include <glm/vec2.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FrameSystem.h"

namespace engine {

// What the player's fingers and keys did, one frame at a time. The window (the mouse is one
// finger, each touch another) or a scripted source feeds events between frames; the Input phase
// turns them into this frame's state, which stays the same for the whole frame.
// Fingers are told apart by the id their feeder gives them: the mouse and a script's first finger
// are kFirstFinger, and each touch of the window has an id of its own while it lasts. Up to
// kMaxFingers are down at once; a press beyond them is left out with its moves and release.
// Positions are window pixels with the origin at the top left. Keys are named as SDL names them
// ("A", "O", "Escape", "Return", "Space"); names compare without regard to letter case.
// A press and a release of one finger or of one key fed for the same frame are both seen: the
// press in this frame and the release in the next, so every press lasts at least one frame. Later
// events of that finger or key wait with it; a key that is already down ignores its repeats. Each
// finger's events wait on their own: another finger's press in the same frame is not held back.
class Input final : public FrameSystem {
 public:
  using FingerId = int;
  static constexpr FingerId kFirstFinger = 0;
  static constexpr std::size_t kMaxFingers = 10;

  Input();

  // A finger that is down this frame, or was lifted in it.
  struct Finger {
    FingerId id = kFirstFinger;
    glm::vec2 position{0.0f};
    glm::vec2 frameStart{0.0f};  // where it was when the frame began, or went down
    bool down = false;           // went down this frame
    bool held = false;           // down now (including the frame it went down)
    bool up = false;             // lifted this frame
    // A system in front of the game's readers (the UI, over a button) has taken this touch:
    // gestures leave it alone until it lifts.
    bool claimed = false;
    glm::vec2 delta() const { return position - frameStart; }  // movement since the previous frame
  };

  // Event feed, used by the window and by scripted input. A move or release of a finger that is
  // not down is ignored.
  void pointerDown(glm::vec2 position, FingerId finger = kFirstFinger);
  void pointerMove(glm::vec2 position, FingerId finger = kFirstFinger);
  void pointerUp(glm::vec2 position, FingerId finger = kFirstFinger);
  void keyDown(std::string_view name);
  void keyUp(std::string_view name);
  // The window stopped being the one the player uses (another window, the phone's home screen).
  void focusLost();

  // This frame's fingers, in the order they went down.
  std::span<const Finger> fingers() const { return {fingers_.data(), fingerCount_}; }
  // This frame's finger of that id, or null when it is neither down nor lifted this frame.
  const Finger* finger(FingerId id) const;
  // Marks this frame's finger `id` as taken (see Finger::claimed); nothing when there is none.
  void claim(FingerId id);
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
    FingerId finger = kFirstFinger;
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
  // Whether events of that finger or key wait for the next frame; marks them so when `block`.
  bool blocked(const Event& event, bool block);
  Finger* findFinger(FingerId id);
  KeyState& keyState(std::string_view name);
  const KeyState* findKey(std::string_view name) const;

  std::vector<Event> pending_;
  std::vector<Event> deferred_;
  std::vector<KeyState> keys_;
  std::array<Finger, kMaxFingers> fingers_{};
  std::size_t fingerCount_ = 0;
  std::array<bool, kMaxFingers> fingerBlocked_{};  // by slot: an event of it waits for the next frame
  bool lostFocus_ = false;
};

}  // namespace engine
