/*
 * Spins an object by handing its transform to the tween manager as one endlessly restarting turn.
 * The tween begins from start() when the field asks for it, or whenever the operation table calls
 * StartRotate. Nothing is kept about the running tween: StopRotate finds it again through the
 * transform.
 */
#include "game/world/Rotate.h"

#include <array>
#include <string_view>

#include "engine/core/FieldVisitor.h"
#include "engine/core/OperationTable.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"

namespace Quorvex {

namespace {
constexpr std::array<std::string_view, 3> kAxisNames{"X", "Y", "Z"};
constexpr float kFullTurn = 360.0f;
}  // namespace

void Rotate::reflect(engine::FieldVisitor& visitor) {
  visitor.field("_axis", _axis, kAxisNames);
  visitor.field("_rotateRate", _rotateRate);
  visitor.field("_onStartRotate", _onStartRotate);
}

void Rotate::start() {
  if (_onStartRotate) StartRotate();
}

void Rotate::StartRotate() {
  engine::TweenManager* tweens = world()->findSystem<engine::TweenManager>();
  if (tweens == nullptr) return;
  glm::vec3 turn{0.0f};
  // The enum values double as vector indices, so Y gives a turn of (0, 360, 0). Reordering Axis
  // would also break kAxisNames, which is indexed the same way.
  turn[static_cast<int>(_axis)] = kFullTurn;
  tweens->rotateBy(transform(), turn, _rotateRate)
      .ease(engine::Ease::Flash)
      .loops(-1, engine::LoopType::Restart);
  engine::Trace::event("rotate").str("name", name()).str("axis", kAxisNames[static_cast<std::size_t>(_axis)]);
}

void Rotate::StopRotate() {
  if (engine::TweenManager* tweens = world()->findSystem<engine::TweenManager>()) tweens->kill(transform());
  engine::Trace::event("rotate_stopped").str("name", name());
}

const engine::OperationTable& Rotate::operations() const {
  // Built on the first call and shared by all instances; it extends the base class's operations.
  static const engine::OperationTable table =
      engine::OperationTable::Builder<Rotate>(QXBehaviour::operations())
          .add("StartRotate", &Rotate::StartRotate)
          .add("StopRotate", &Rotate::StopRotate)
          .build();
  return table;
}

}  // namespace Quorvex
