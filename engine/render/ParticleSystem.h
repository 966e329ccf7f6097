#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <span>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Random.h"

namespace engine {

// Sprays particles from its object's position along its forward axis, simulated on the CPU in
// world space and drawn as soft round quads facing the camera. A cycle lasts `duration` seconds:
// `rate` particles a second plus `burstCounts[i]` at `burstTimes[i]` seconds into it; a looping
// system starts the next cycle, another stops emitting at the end. Each particle lives a random
// time within `lifetime`, leaves at a random speed within `speed` inside a cone of half-angle
// `spread` degrees, falls with `gravity` times 9.81 m/s², and goes from `size.x` to `size.y`
// metres and from `colourStart` to `colourEnd` over its life. The buffer holds `capacity`
// particles, taken when the system first plays; emission beyond it is dropped, nothing is
// allocated afterwards. Draws come from its own random source (`seed`), so effects never change
// the game's random numbers.
class ParticleSystem final : public Behaviour {
  ENGINE_REUSED_COMPONENT(ParticleSystem)

 public:
  struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
  };

  void reflect(FieldVisitor& visitor) override;
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;

  int capacity = 256;
  float duration = 1.0f;
  bool looping = true;
  bool playOnAwake = true;
  float rate = 20.0f;
  std::vector<float> burstTimes;
  std::vector<int> burstCounts;
  glm::vec2 lifetime{1.0f, 1.0f};
  glm::vec2 speed{2.0f, 2.0f};
  glm::vec2 size{0.3f, 0.3f};
  float spread = 20.0f;
  float gravity = 0.0f;
  glm::vec4 colourStart{1.0f};
  glm::vec4 colourEnd{1.0f, 1.0f, 1.0f, 0.0f};
  int seed = 1;

  void play();
  // Stops emitting; live particles finish their lives unless `clear`.
  void stop(bool clear = false);
  void clear() { count_ = 0; }
  // Emits `count` particles now, as far as the buffer has room; returns how many were emitted.
  int emit(int count);
  // Moves the simulation on by `dt` seconds (update() does it with the frame time).
  void simulate(float dt);
  void setColourOverLifetime(const glm::vec4& start, const glm::vec4& end);

  bool isPlaying() const { return playing_; }
  // Playing, or particles still alive.
  bool isAlive() const { return playing_ || count_ > 0; }
  int particleCount() const { return count_; }
  std::span<const Particle> particles() const { return {buffer_.data(), static_cast<std::size_t>(count_)}; }
  float particleSize(const Particle& p) const;
  glm::vec4 particleColour(const Particle& p) const;

 private:
  void reserveBuffer();
  void emitOne();
  void advanceCycle(float dt);

  std::vector<Particle> buffer_;
  int count_ = 0;
  bool playing_ = false;
  float cycleTime_ = 0.0f;
  float emitDebt_ = 0.0f;
  Random random_;
};

}  // namespace engine
