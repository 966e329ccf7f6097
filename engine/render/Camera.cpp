#include "engine/render/Camera.h"

#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

namespace {

constexpr std::array<std::string_view, 2> kClearNames{"Sky", "DepthOnly"};

float aspect() {
  return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

}  // namespace

void Camera::reflect(FieldVisitor& visitor) {
  visitor.field("fieldOfView", fieldOfView);
  visitor.field("nearClip", nearClip);
  visitor.field("farClip", farClip);
  visitor.field("depth", depth);
  visitor.field("clear", clear, kClearNames);
  visitor.field("nearFade", nearFade);
  // Content writes the mask as a signed int: -1 is every layer.
  int mask = static_cast<int>(cullingMask);
  visitor.field("cullingMask", mask);
  cullingMask = static_cast<std::uint32_t>(mask);
}

void Camera::onEnable() {
  RenderRegistry::add(*this);
}

void Camera::onDisable() {
  RenderRegistry::remove(*this);
}

// The camera's position with the view offset applied.
glm::vec3 Camera::eye() const {
  const Transform& t = transform();
  return t.position() + t.rotation() * glm::vec3(viewOffset, 0.0f);
}

// The engine looks down +z with +x to the right; OpenGL's eye space looks down -z, so the view
// mirrors z after undoing the camera's pose (scale is ignored).
glm::mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  const glm::mat4 pose = glm::translate(glm::mat4(1.0f), eye()) * glm::mat4_cast(t.rotation());
  return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(pose);
}

glm::mat4 Camera::projectionMatrix() const {
  return glm::perspective(glm::radians(fieldOfView), aspect(), nearClip, farClip);
}

// The ray starts on the near plane.
Camera::Ray Camera::viewportPointToRay(glm::vec2 viewport) const {
  const float halfHeight = std::tan(glm::radians(fieldOfView) * 0.5f);
  const glm::vec2 ndc = viewport * 2.0f - 1.0f;
  const glm::vec3 local{ndc.x * halfHeight * aspect(), ndc.y * halfHeight, 1.0f};
  const Transform& t = transform();
  Ray ray;
  ray.direction = glm::normalize(t.rotation() * local);
  ray.origin = eye() + t.rotation() * (local * nearClip);
  return ray;
}

Camera::Ray Camera::screenPointToRay(glm::vec2 pixel) const {
  const glm::vec2 size{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  return viewportPointToRay({pixel.x / size.x, 1.0f - pixel.y / size.y});
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
  const Transform& t = transform();
  const float distance = (glm::inverse(t.rotation()) * (world - eye())).z;
  const glm::vec4 clip = projectionMatrix() * viewMatrix() * glm::vec4(world, 1.0f);
  const glm::vec2 ndc = glm::vec2(clip) / (std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f);
  const glm::vec2 size{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  return {(ndc.x + 1.0f) * 0.5f * size.x, (1.0f - ndc.y) * 0.5f * size.y, distance};
}

}  // namespace engine
