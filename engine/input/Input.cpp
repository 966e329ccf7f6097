#include "engine/input/Input.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

bool Input::isPointer(EventKind kind) {
  return kind == EventKind::PointerDown || kind == EventKind::PointerMove || kind == EventKind::PointerUp;
}

void Input::pointerDown(glm::vec2 position) {
  pending_.push_back({EventKind::PointerDown, position, {}});
}

void Input::pointerMove(glm::vec2 position) {
  pending_.push_back({EventKind::PointerMove, position, {}});
}

void Input::pointerUp(glm::vec2 position) {
  pending_.push_back({EventKind::PointerUp, position, {}});
}

void Input::keyDown(std::string_view name) {
  if (!name.empty()) pending_.push_back({EventKind::KeyDown, {}, std::string(name)});
}

void Input::keyUp(std::string_view name) {
  if (!name.empty()) pending_.push_back({EventKind::KeyUp, {}, std::string(name)});
}

void Input::focusLost() {
  pending_.push_back({EventKind::FocusLost, {}, {}});
}

bool Input::fingerDown() const {
  return down_;
}

bool Input::fingerHeld() const {
  return held_;
}

bool Input::fingerUp() const {
  return up_;
}

glm::vec2 Input::fingerPosition() const {
  return position_;
}

glm::vec2 Input::fingerDelta() const {
  return position_ - frameStart_;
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
    bool& blocked = blockedFlag(event);
    if (!blocked && apply(event)) continue;
    blocked = true;
    deferred_.push_back(std::move(event));
  }
  pending_.swap(deferred_);
}

void Input::beginFrame() {
  frameStart_ = position_;
  down_ = false;
  up_ = false;
  pointerBlocked_ = false;
  lostFocus_ = false;
  for (KeyState& key : keys_) {
    key.down = false;
    key.up = false;
    key.blocked = false;
  }
}

bool& Input::blockedFlag(const Event& event) {
  return isPointer(event.kind) ? pointerBlocked_ : keyState(event.key).blocked;
}

bool Input::apply(const Event& event) {
  return isPointer(event.kind) ? applyPointer(event) : applyKey(event);
}

bool Input::applyPointer(const Event& event) {
  switch (event.kind) {
    case EventKind::PointerDown:
      if (up_) return false;
      if (!held_) {
        held_ = true;
        down_ = true;
        frameStart_ = event.position;
      }
      break;
    case EventKind::PointerUp:
      if (!held_) return true;  // a release without a press: nothing to end
      if (down_) return false;
      held_ = false;
      up_ = true;
      break;
    default:
      if (up_) return false;
      break;
  }
  position_ = event.position;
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
