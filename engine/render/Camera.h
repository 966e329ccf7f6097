#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"

namespace engine {

// A view from its object's transform, looking down its forward axis (+z), y up. Enabled cameras
// draw in `depth` order, lower first; one that clears DepthOnly draws over the previous ones
// (the hands camera over the gameplay camera). Only objects whose layer is in `cullingMask` are
// drawn by it.
class Camera final : public Behaviour {
  ENGINE_COMPONENT(Camera)

 public:
  enum class Clear { Sky = 0, DepthOnly = 1 };
  struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
  };

  void reflect(FieldVisitor& visitor) override;
  void onEnable() override;
  void onDisable() override;

  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.1f;
  float farClip = 300.0f;
  int depth = 0;
  Clear clear = Clear::Sky;
  std::uint32_t cullingMask = 0xffffffffu;
  // Displaces the view sideways and up in the camera's own plane (metres) without moving the
  // camera: a shake effect writes it, the view and its rays follow it.
  glm::vec2 viewOffset{0.0f};
  // Surfaces and particles closer to the eye than x metres are not drawn and fade in up to y
  // metres, so that what passes through the viewer never fills the view; off when y <= x.
  glm::vec2 nearFade{0.0f};

  // Aspect is the screen's (Screen::width / Screen::height).
  glm::mat4 viewMatrix() const;
  glm::mat4 projectionMatrix() const;
  // A ray from the camera through a viewport point ((0, 0) bottom left, (1, 1) top right).
  Ray viewportPointToRay(glm::vec2 viewport) const;
  // The same through a window pixel (origin top left).
  Ray screenPointToRay(glm::vec2 pixel) const;
  // Window pixel (origin top left) and distance in front of the camera (negative behind it).
  glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
  // Where the view is seen from: the object's position moved by the view offset.
  glm::vec3 eye() const;
};

}  // namespace engine
