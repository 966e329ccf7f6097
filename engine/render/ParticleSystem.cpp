/*
 * Simulates particles in a fixed-size buffer whose first count_ entries are the live ones. Each
 * frame update() passes the frame time to simulate(), which ages and moves the live particles,
 * then lets advanceCycle() emit new ones while playing. Bursts, the steady rate and outside calls
 * all go through emit(), which caps the number at the free room. Emission comes after movement, so
 * a new particle first moves in the next step.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;
}  // namespace

void ParticleSystem::reflect(FieldVisitor& visitor) {
  visitor.field("capacity", capacity);
  visitor.field("duration", duration);
  visitor.field("looping", looping);
  visitor.field("playOnAwake", playOnAwake);
  visitor.field("rate", rate);
  visitor.field("burstTimes", burstTimes);
  visitor.field("burstCounts", burstCounts);
  visitor.field("lifetime", lifetime);
  visitor.field("speed", speed);
  visitor.field("size", size);
  visitor.field("spread", spread);
  visitor.field("gravity", gravity);
  visitor.field("colourStart", colourStart);
  visitor.field("colourEnd", colourEnd);
  visitor.field("seed", seed);
}

void ParticleSystem::awake() {
  // Seeded before play(), whose bursts at time 0 already draw random numbers.
  random_.setSeed(static_cast<std::uint32_t>(seed));
  if (playOnAwake) play();
}

void ParticleSystem::onEnable() {
  RenderRegistry::add(*this);
}

void ParticleSystem::onDisable() {
  RenderRegistry::remove(*this);
}

void ParticleSystem::update() {
  simulate(time().deltaTime());
}

void ParticleSystem::reserveBuffer() {
  const std::size_t wanted = static_cast<std::size_t>(std::max(capacity, 0));
  // Resizes only when capacity has changed. Shrinking drops the live particles beyond the new end,
  // and a negative capacity counts as 0.
  if (buffer_.size() != wanted) buffer_.resize(wanted);
  count_ = std::min(count_, static_cast<int>(wanted));
}

void ParticleSystem::play() {
  reserveBuffer();
  // Playing again while already playing does not restart the cycle.
  if (playing_) return;
  playing_ = true;
  cycleTime_ = 0.0f;
  emitDebt_ = 0.0f;
  // Bursts at time 0 go out at once.
  for (std::size_t i = 0; i < burstTimes.size() && i < burstCounts.size(); ++i) {
    if (burstTimes[i] <= 0.0f) emit(burstCounts[i]);
  }
}

void ParticleSystem::stop(bool clearParticles) {
  playing_ = false;
  if (clearParticles) count_ = 0;
}

int ParticleSystem::emit(int count) {
  reserveBuffer();
  const int room = static_cast<int>(buffer_.size()) - count_;
  // reserveBuffer() has kept count_ within the buffer, so room is never negative and the clamp's
  // range is valid.
  const int n = std::clamp(count, 0, room);
  for (int i = 0; i < n; ++i) emitOne();
  return n;
}

void ParticleSystem::emitOne() {
  const Transform& t = transform();
  const float half = glm::radians(std::clamp(spread, 0.0f, 180.0f));
  // A direction inside the cone around +z, uniform over the cap's area.
  const float cosAngle = 1.0f - random_.value() * (1.0f - std::cos(half));
  const float sinAngle = std::sqrt(std::max(0.0f, 1.0f - cosAngle * cosAngle));
  const float around = random_.value() * glm::two_pi<float>();
  const glm::vec3 local{sinAngle * std::cos(around), sinAngle * std::sin(around), cosAngle};
  Particle& p = buffer_[static_cast<std::size_t>(count_++)];
  p.position = t.position();
  p.velocity = t.rotation() * local * random_.range(speed.x, speed.y);
  p.age = 0.0f;
  // The floor keeps the age / lifetime divisions from dividing by zero.
  p.lifetime = std::max(1e-3f, random_.range(lifetime.x, lifetime.y));
}

void ParticleSystem::advanceCycle(float dt) {
  const float before = cycleTime_;
  cycleTime_ += dt;
  for (std::size_t i = 0; i < burstTimes.size() && i < burstCounts.size(); ++i) {
    // Open at the start and closed at the end, so a burst on a step boundary fires once, not in
    // both steps.
    if (burstTimes[i] > before && burstTimes[i] <= cycleTime_) emit(burstCounts[i]);
  }
  // Carries fractions of a particle between steps. At rate 20 and 0.016 s each step adds 0.32; the
  // fourth reaches 1.28, emits one and keeps 0.28.
  emitDebt_ += rate * dt;
  const int due = static_cast<int>(emitDebt_);
  emitDebt_ -= static_cast<float>(due);
  emit(due);
  if (cycleTime_ < duration) return;
  if (!looping) {
    playing_ = false;
    return;
  }
  // The next cycle keeps the time that ran past the end of this one.
  cycleTime_ = duration > 0.0f ? std::fmod(cycleTime_ - duration, duration) : 0.0f;
  for (std::size_t i = 0; i < burstTimes.size() && i < burstCounts.size(); ++i) {
    if (burstTimes[i] <= cycleTime_) emit(burstCounts[i]);
  }
}

void ParticleSystem::simulate(float dt) {
  if (dt <= 0.0f) return;
  const glm::vec3 fall{0.0f, -kGravity * gravity * dt, 0.0f};
  for (int i = 0; i < count_;) {
    Particle& p = buffer_[static_cast<std::size_t>(i)];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last live particle fills the gap, and i stays put so that particle is aged in this
      // step too. Order is not kept.
      p = buffer_[static_cast<std::size_t>(--count_)];
      continue;
    }
    // Velocity changes before position, so this step's fall already counts in the move.
    p.velocity += fall;
    p.position += p.velocity * dt;
    ++i;
  }
  if (playing_) advanceCycle(dt);
}

void ParticleSystem::setColourOverLifetime(const glm::vec4& start, const glm::vec4& end) {
  colourStart = start;
  colourEnd = end;
}

float ParticleSystem::particleSize(const Particle& p) const {
  const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  return size.x + (size.y - size.x) * t;
}

glm::vec4 ParticleSystem::particleColour(const Particle& p) const {
  const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  return colourStart + (colourEnd - colourStart) * t;
}

}  // namespace engine
