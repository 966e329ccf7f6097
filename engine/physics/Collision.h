#pragma once

#include <array>
#include <glm/vec3.hpp>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// One point where two colliders touch: on the surface of the other collider, with the normal
// pointing from the other collider towards the one that hears of it.
struct ContactPoint {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float separation = 0.0f;  // negative when the two overlap
};

// What Behaviour::onCollisionEnter hears: the other collider, its body, their relative velocity
// (the other's minus this one's) and up to four contact points.
struct Collision {
  static constexpr int kMaxContacts = 4;

  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  glm::vec3 relativeVelocity{0.0f};
  std::array<ContactPoint, kMaxContacts> contacts{};
  int contactCount = 0;

  // The object of the other collider.
  GameObject& gameObject() const;
  Transform& transform() const;
};

}  // namespace engine
