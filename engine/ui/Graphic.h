#pragma once

#include <glm/vec4.hpp>

#include "engine/core/Behaviour.h"

namespace engine {

class DrawList2D;
class RectTransform;

// Something the UI draws in its object's RectTransform. Disabled graphics draw nothing and are
// not hit. `raycastTarget` graphics stop a tap: the topmost one under the finger receives it.
class Graphic : public Behaviour {
 public:
  void reflect(FieldVisitor& visitor) override;

  glm::vec4 color{1.0f};
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  // Appends this graphic's quads, tinted by `tint` (a button's pressed or disabled look).
  virtual void draw(DrawList2D& list, const glm::vec4& tint, const glm::vec4& clip) const = 0;
};

}  // namespace engine
