#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {

class RectTransform;

// A viewport (its own rect) that clips `content` and lets the finger drag it, vertically and/or
// horizontally, within the content's extent. A drag starts once the finger has moved past a
// small threshold; buttons under it are then not clicked.
class ScrollRect final : public Behaviour {
  ENGINE_COMPONENT(ScrollRect)

 public:
  void reflect(FieldVisitor& visitor) override;

  Ref<RectTransform> content;
  bool vertical = true;
  bool horizontal = false;
  // 0 at the start (top or left) of the content, 1 at its end.
  float verticalNormalizedPosition() const;
  void setVerticalNormalizedPosition(float value);
  // Moves the content by a drag of `delta` canvas units, clamped to its extent.
  void scrollBy(glm::vec2 delta);

  // How far past the press a finger must move, in canvas units, before it drags.
  static constexpr float kDragThreshold = 30.0f;
};

}  // namespace engine
