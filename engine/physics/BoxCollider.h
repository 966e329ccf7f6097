#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A box of `size` (full lengths along the object's axes) around `center`.
class BoxCollider final : public Collider {
  ENGINE_COMPONENT(BoxCollider)

 public:
  void reflect(FieldVisitor& visitor) override;
  ColliderShape shape() const override;

  const glm::vec3& size() const { return size_; }
  void setSize(const glm::vec3& size);

 private:
  glm::vec3 size_{1.0f};
};

}  // namespace engine
