/*
 * Averages the positions of the sources that still resolve and writes the result to the object
 * once per late update.
 */
#include "engine/animation/PositionConstraint.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Transform.h"

namespace engine {

void PositionConstraint::reflect(FieldVisitor& visitor) {
  visitor.field("sources", sources, "Transform");
  visitor.field("translationOffset", translationOffset);
  visitor.field("constraintActive", constraintActive);
}

void PositionConstraint::lateUpdate() {
  if (!constraintActive) return;
  glm::vec3 sum(0.0f);
  int count = 0;
  for (const Ref<Transform>& source : sources) {
    if (const Transform* at = source.get()) {
      sum += at->position();
      ++count;
    }
  }
  // Dividing by the resolved count keeps empty sources out of the mean: x values 2 and 6 beside
  // one empty source give 4, not 2.67.
  if (count > 0) transform().setPosition(sum / static_cast<float>(count) + translationOffset);
}

void PositionConstraint::setSource(std::size_t index, Transform& source) {
  if (sources.size() <= index) sources.resize(index + 1);
  sources[index] = &source;
}

}  // namespace engine
