#include "engine/input/Input.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

bool sameName(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters of b as a has. The
  // casts matter because std::tolower is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

// Room for the events of a few frames of every finger, so that queueing them does not allocate.
Input::Input() {
  pending_.reserve(4 * kMaxFingers);
  deferred_.reserve(4 * kMaxFingers);
}

bool Input::isPointer(EventKind kind) {
  return kind == EventKind::PointerDown || kind == EventKind::PointerMove || kind == EventKind::PointerUp;
}

void Input::pointerDown(glm::vec2 position, FingerId finger) {
  pending_.push_back({EventKind::PointerDown, position, finger, {}});
}

void Input::pointerMove(glm::vec2 position, FingerId finger) {
  pending_.push_back({EventKind::PointerMove, position, finger, {}});
}

void Input::pointerUp(glm::vec2 position, FingerId finger) {
  pending_.push_back({EventKind::PointerUp, position, finger, {}});
}

void Input::keyDown(std::string_view name) {
  if (!name.empty()) pending_.push_back({EventKind::KeyDown, {}, kFirstFinger, std::string(name)});
}

void Input::keyUp(std::string_view name) {
  if (!name.empty()) pending_.push_back({EventKind::KeyUp, {}, kFirstFinger, std::string(name)});
}

void Input::focusLost() {
  pending_.push_back({EventKind::FocusLost, {}, kFirstFinger, {}});
}

const Input::Finger* Input::finger(FingerId id) const {
  for (const Finger& f : fingers()) {
    if (f.id == id) return &f;
  }
  return nullptr;
}

Input::Finger* Input::findFinger(FingerId id) {
  for (std::size_t i = 0; i < fingerCount_; ++i) {
    if (fingers_[i].id == id) return &fingers_[i];
  }
  return nullptr;
}

void Input::claim(FingerId id) {
  if (Finger* f = findFinger(id)) f->claimed = true;
}

bool Input::getKeyDown(std::string_view name) const {
  const KeyState* key = findKey(name);
  return key != nullptr && key->down;
}

bool Input::getKey(std::string_view name) const {
  const KeyState* key = findKey(name);
  return key != nullptr && key->held;
}

bool Input::getKeyUp(std::string_view name) const {
  const KeyState* key = findKey(name);
  return key != nullptr && key->up;
}

void Input::tick(World&, FramePhase phase) {
  if (phase != FramePhase::Input) return;
  beginFrame();
  deferred_.clear();
  for (Event& event : pending_) {
    if (event.kind == EventKind::FocusLost) {
      lostFocus_ = true;
      continue;
    }
    if (!blocked(event, false) && apply(event)) continue;
    blocked(event, true);
    deferred_.push_back(std::move(event));
  }
  pending_.swap(deferred_);
}

// Fingers lifted in the last frame are gone; the others start the frame where they are.
void Input::beginFrame() {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < fingerCount_; ++i) {
    if (fingers_[i].up) continue;
    Finger& f = fingers_[kept++];
    f = fingers_[i];
    f.frameStart = f.position;
    f.down = false;
  }
  fingerCount_ = kept;
  fingerBlocked_.fill(false);
  lostFocus_ = false;
  for (KeyState& key : keys_) {
    key.down = false;
    key.up = false;
    key.blocked = false;
  }
}

// An event that waits always belongs to a finger of this frame: only a finger's press, release or
// move after its release or press can wait.
bool Input::blocked(const Event& event, bool block) {
  if (!isPointer(event.kind)) {
    bool& flag = keyState(event.key).blocked;
    flag = flag || block;
    return flag;
  }
  const Finger* f = findFinger(event.finger);
  if (f == nullptr) return false;
  bool& flag = fingerBlocked_[static_cast<std::size_t>(f - fingers_.data())];
  flag = flag || block;
  return flag;
}

bool Input::apply(const Event& event) {
  return isPointer(event.kind) ? applyPointer(event) : applyKey(event);
}

bool Input::applyPointer(const Event& event) {
  Finger* f = findFinger(event.finger);
  if (f == nullptr) {
    // A move or release of a finger that is not down means nothing; a press beyond the fingers
    // that can be told apart is left out.
    if (event.kind != EventKind::PointerDown || fingerCount_ == kMaxFingers) return true;
    fingers_[fingerCount_++] = {event.finger, event.position, event.position, true, true, false, false};
    return true;
  }
  if (f->up) return event.kind == EventKind::PointerUp;  // a second release is nothing to end
  if (event.kind == EventKind::PointerUp) {
    if (f->down) return false;
    f->held = false;
    f->up = true;
  }
  f->position = event.position;
  return true;
}

bool Input::applyKey(const Event& event) {
  KeyState& key = keyState(event.key);
  if (event.kind == EventKind::KeyDown) {
    if (key.held) return true;  // auto-repeat of a key already down
    if (key.up) return false;
    key.held = true;
    key.down = true;
    return true;
  }
  if (!key.held) return true;
  if (key.down) return false;
  key.held = false;
  key.up = true;
  return true;
}

Input::KeyState& Input::keyState(std::string_view name) {
  for (KeyState& key : keys_) {
    if (sameName(key.name, name)) return key;
  }
  keys_.push_back({std::string(name)});
  return keys_.back();
}

const Input::KeyState* Input::findKey(std::string_view name) const {
  for (const KeyState& key : keys_) {
    if (sameName(key.name, name)) return &key;
  }
  return nullptr;
}

}  // namespace engine
