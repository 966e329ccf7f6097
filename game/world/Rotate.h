#pragma once

#include "game/core/QXBehaviour.h"

namespace Quorvex {

// Turns its object about one of its axes, a full turn every `_rotateRate` seconds, for ever.
class Rotate : public QXBehaviour {
  ENGINE_COMPONENT(Rotate)

 public:
  enum class Axis { X = 0, Y = 1, Z = 2 };

  void reflect(engine::FieldVisitor& visitor) override;
  void start() override;
  const engine::OperationTable& operations() const override;

  void StartRotate();
  // Kills every tween of the object's transform.
  void StopRotate();

 private:
  Axis _axis = Axis::Y;
  float _rotateRate = 2.0f;
  bool _onStartRotate = false;
};

}  // namespace Quorvex
