/*
 * Draws a repeatable stream of random numbers from four words of state and shapes it into floats,
 * ints and points. The shaping methods all reach the stream through next(), so the same seed and
 * the same order of calls give the same results, and an extra draw shifts all later ones.
 */
#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {
std::uint32_t splitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}
// k must lie in 1 to 31, since shifting 32 bits by 32 is undefined.
std::uint32_t rotl(std::uint32_t x, int k) {
  return (x << k) | (x >> (32 - k));
}
}  // namespace

void Random::setSeed(std::uint32_t seed) {
  std::uint64_t x = seed;
  // x advances with each word, so even seed 0 fills the state with differing words.
  for (auto& s : state_) s = splitMix(x);
}

// xoshiro128**
std::uint32_t Random::next() {
  const std::uint32_t result = rotl(state_[1] * 5, 7) * 9;
  const std::uint32_t t = state_[1] << 9;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = rotl(state_[3], 11);
  return result;
}

float Random::value() {
  // Keeps 24 bits, which a float holds exactly; the largest draw divides to exactly 1.0.
  return static_cast<float>(next() >> 8) / static_cast<float>((1u << 24) - 1);
}

float Random::range(float min, float max) {
  return min + (max - min) * value();
}

int Random::range(int min, int max) {
  if (max <= min) return min;
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Scales the draw by span and keeps the high half: for range(3, 7), a draw of 0x80000000 gives
  // 2, so 5; the largest draw gives 6.
  return static_cast<int>(min + static_cast<std::int64_t>((static_cast<std::uint64_t>(next()) * span) >> 32));
}

bool Random::chance(float probability) {
  return value() < probability;
}

glm::vec3 Random::onUnitSphere() {
  // Equal slices of height cover equal areas of a sphere, so a uniform z spreads points evenly.
  const float z = range(-1.0f, 1.0f);
  const float a = range(0.0f, 2.0f * std::numbers::pi_v<float>);
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(a), r * std::sin(a), z};
}

glm::vec3 Random::insideUnitSphere() {
  // Volume grows with the cube of the radius, so a draw of 0.125 maps to radius 0.5.
  return onUnitSphere() * std::cbrt(value());
}

glm::vec2 Random::insideUnitCircle() {
  const float a = range(0.0f, 2.0f * std::numbers::pi_v<float>);
  // The square root keeps points from crowding the centre: a quarter of them fall within radius
  // 0.5.
  const float r = std::sqrt(value());
  return {r * std::cos(a), r * std::sin(a)};
}

}  // namespace engine
