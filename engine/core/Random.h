#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

// The one random source of a world, seeded so that runs repeat exactly. Tests may derive from it
// and override next() to script the draws.
class Random {
 public:
  explicit Random(std::uint32_t seed = 1) { setSeed(seed); }
  virtual ~Random() = default;

  void setSeed(std::uint32_t seed);
  // The next 32 random bits.
  virtual std::uint32_t next();

  // A float in [0, 1].
  float value();
  // A float in [min, max] (inclusive).
  float range(float min, float max);
  // An int in [min, max) (exclusive max); min when max <= min.
  int range(int min, int max);
  bool chance(float probability);
  glm::vec3 insideUnitSphere();
  glm::vec3 onUnitSphere();
  glm::vec2 insideUnitCircle();

 private:
  std::uint32_t state_[4] = {};
};

}  // namespace engine
