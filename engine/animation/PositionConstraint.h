#pragma once

#include <cstddef>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {

class Transform;

// Keeps its object where its sources are: every late update (after tweens and animators), while
// `constraintActive`, the object's world position becomes the mean world position of the sources
// that still exist, plus `translationOffset` in world axes. Rotation and scale are its own. With
// no source left the object stays where it is.
class PositionConstraint final : public Behaviour {
  ENGINE_COMPONENT(PositionConstraint)

 public:
  std::vector<Ref<Transform>> sources;
  glm::vec3 translationOffset{0.0f};
  bool constraintActive = true;

  void reflect(FieldVisitor& visitor) override;
  void lateUpdate() override;

  // Points source `index` at `source`, adding empty sources up to it when there are fewer.
  void setSource(std::size_t index, Transform& source);
};

}  // namespace engine
