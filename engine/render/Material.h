#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>

namespace engine {

// How a surface looks: its colour (alpha below 1 blends it over what is behind), the light it
// gives off whatever the lighting, and whether it ignores the lights altogether.
struct Material {
  std::string name;
  glm::vec4 colour{1.0f};
  glm::vec3 emission{0.0f};
  bool unlit = false;
};

}  // namespace engine
