#pragma once

#include "game/core/QXBehaviour.h"

namespace Quorvex {

// The ring that bursts from the hands: it grows from `m_StartScale` to `m_EndScale` over
// `m_Duration` seconds facing the camera, its shock rising and falling once, then it goes.
class Firewave : public QXBehaviour {
  ENGINE_COMPONENT(Firewave)

 public:
  float m_StartScale = 0.0f;
  float m_EndScale = 1.0f;
  float m_Intensity = 0.5f;
  float m_Duration = 0.5f;
  float m_Time = 0.0f;

  void reflect(engine::FieldVisitor& visitor) override;
  void start() override;
  void update() override;
};

}  // namespace Quorvex
