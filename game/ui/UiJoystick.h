#pragma once

#include <glm/vec2.hpp>
#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class Image;
class PanGestureRecognizer;
}  // namespace engine

namespace Quorvex {

// An on-screen joystick driven by a pan gesture: the base appears where the finger went down, the
// knob follows the finger up to MAX_DISTANCE (on the reference screen) from it, and the base is
// dragged along when the finger goes further, unless the joystick is static. `iBg` and `iPoint`
// are anchored at the top left of a full-screen parent.
class UiJoystick : public QXBehaviour {
  ENGINE_COMPONENT(UiJoystick)

 public:
  enum class e_Action { BEGAN = 0, EXECUTING = 1, ENDED = 2 };
  static constexpr float MAX_DISTANCE = 200.0f;

  UiJoystick();
  // A copy (template instantiation) gets a recogniser of its own when it is created.
  UiJoystick(const UiJoystick& other);
  ~UiJoystick() override;

  bool isStatic = false;
  engine::Ref<engine::Image> iBg;
  engine::Ref<engine::Image> iPoint;
  // The finger's offset from the base, in maximum distances (not clamped), with the gesture's phase.
  engine::Event<glm::vec2, e_Action> onMove;
  engine::Event<glm::vec2, e_Action> onMoveV3;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;

  const engine::PanGestureRecognizer* pan() const { return _pan.get(); }

 private:
  void OnPan(const engine::PanGestureRecognizer& gesture);
  void UpdateUI(e_Action action);
  static void Place(engine::Image* image, glm::vec2 windowPoint);

  std::unique_ptr<engine::PanGestureRecognizer> _pan;
  bool _isPan = false;
  glm::vec2 _startPos{0.0f};
  glm::vec2 _pos{0.0f};
};

}  // namespace Quorvex
