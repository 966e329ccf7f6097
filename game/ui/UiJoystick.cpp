/*
 * Turns a pan gesture into joystick movement. awake registers a recogniser, OnPan records where
 * the finger started and where it is now, and UpdateUI moves the base and knob and sends the
 * offset through `onMove`. Positions are kept in window units and converted only when images are
 * placed.
 */
#include "game/ui/UiJoystick.h"

#include <glm/geometric.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/GestureService.h"
#include "engine/input/PanGestureRecognizer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Quorvex {

namespace {
// The length test also keeps a zero vector away from the division.
glm::vec2 ClampLength(glm::vec2 v, float max) {
  const float length = glm::length(v);
  return length > max ? v * (max / length) : v;
}
}  // namespace

UiJoystick::UiJoystick() = default;

// Written by hand because the recogniser is held by a unique_ptr, which can't be copied. Listeners
// of the source's events aren't carried over.
UiJoystick::UiJoystick(const UiJoystick& other)
    : QXBehaviour(other), isStatic(other.isStatic), iBg(other.iBg), iPoint(other.iPoint) {}

// Defined here because destroying the unique_ptr needs the full recogniser type, which the header
// only declares.
UiJoystick::~UiJoystick() = default;

void UiJoystick::reflect(engine::FieldVisitor& visitor) {
  visitor.field("isStatic", isStatic);
  visitor.field("iBg", iBg, "Image");
  visitor.field("iPoint", iPoint, "Image");
}

void UiJoystick::awake() {
  QXBehaviour::awake();
  if (engine::Image* bg = iBg.get()) bg->gameObject().setActive(false);
  _pan = std::make_unique<engine::PanGestureRecognizer>();
  _pan->onStateChanged.subscribe([this](engine::PanGestureRecognizer& gesture) { OnPan(gesture); });
  engine::GestureService* gestures = engine::GestureService::of(*world());
  if (gestures != nullptr && !_pan->isRegistered()) gestures->registerRecognizer(*_pan);
}

void UiJoystick::OnPan(const engine::PanGestureRecognizer& gesture) {
  if (!gameObject().activeInHierarchy()) return;
  switch (gesture.state()) {
    case engine::PanGestureRecognizer::State::Began:
      _isPan = true;
      _startPos = gesture.focus();
      _pos = gesture.focus();
      UpdateUI(e_Action::BEGAN);
      break;
    case engine::PanGestureRecognizer::State::Executing:
      _pos = gesture.focus();
      UpdateUI(e_Action::EXECUTING);
      break;
    case engine::PanGestureRecognizer::State::Ended:
      // An end with no recorded start is dropped. The position isn't read again, so ENDED carries
      // the last known offset rather than zero.
      if (!_isPan) break;
      _isPan = false;
      UpdateUI(e_Action::ENDED);
      break;
    case engine::PanGestureRecognizer::State::Possible:
      break;
  }
}

void UiJoystick::UpdateUI(e_Action action) {
  if (engine::Image* bg = iBg.get()) bg->gameObject().setActive(_isPan);
  const float scale = ScreenScaleH();
  const float maxDistance = MAX_DISTANCE * scale;
  // At scale 1, with the base at x 0 and the finger at 300, the base is pulled to 100 and the
  // offset sent is 1. A static base stays at 0, the knob stops at 200 and the offset sent is 1.5.
  if (!isStatic && glm::distance(_pos, _startPos) > maxDistance)
    _startPos = _pos + ClampLength(_startPos - _pos, maxDistance);
  Place(iBg.get(), _startPos);
  Place(iPoint.get(), _startPos + ClampLength(_pos - _startPos, maxDistance));
  onMove.invoke((_pos - _startPos) / scale / MAX_DISTANCE, action);
}

// Dividing by the canvas scale turns window units into the canvas units that anchored positions
// use.
void UiJoystick::Place(engine::Image* image, glm::vec2 windowPoint) {
  if (image == nullptr) return;
  if (engine::RectTransform* rect = image->gameObject().getComponent<engine::RectTransform>())
    rect->anchoredPosition = windowPoint / engine::Canvas::scaleFactor();
}

}  // namespace Quorvex
