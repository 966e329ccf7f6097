/*
 * Holds one emitter's settings and turns them into gains, leaving the voices themselves to the
 * audio system. Play requests look up the world's system on each call, drop out when a guard fails
 * and are otherwise handed over. The system calls gainAt back whenever it starts or refreshes a
 * voice, so changed settings reach sounds that are already playing.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {
constexpr float kMinPitch = 0.01f;
// Setters hold both distances at or above this, because customGain divides by maxDistance_ and
// rolloffGain by a distance no smaller than minDistance_.
constexpr float kMinDistance = 0.01f;
}  // namespace

void AudioSource::reflect(FieldVisitor& v) {
  v.field("volume", volume_);
  v.field("pitch", pitch_);
  v.field("loop", loop_);
  v.field("spatialBlend", spatialBlend_);
  v.field("minDistance", minDistance_);
  v.field("maxDistance", maxDistance_);
  v.field("rolloffMode", rolloffMode_, kRolloffNames);
  v.field("customRolloff", customRolloff_);
}

void AudioSource::onDisable() {
  stop();
}

void AudioSource::setVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::setPitch(float pitch) {
  pitch_ = std::max(pitch, kMinPitch);
}

void AudioSource::setSpatialBlend(float blend) {
  spatialBlend_ = std::clamp(blend, 0.0f, 1.0f);
}

void AudioSource::setMinDistance(float distance) {
  minDistance_ = std::max(distance, kMinDistance);
}

void AudioSource::setMaxDistance(float distance) {
  maxDistance_ = std::max(distance, kMinDistance);
}

AudioSystem* AudioSource::system() const {
  World* w = world();
  return w != nullptr ? AudioSystem::of(*w) : nullptr;
}

bool AudioSource::canPlay() const {
  return isActiveAndEnabled() && !isDestroyed();
}

void AudioSource::play() {
  AudioSystem* s = system();
  if (s == nullptr || clip_ == nullptr || !canPlay()) return;
  s->play(*this, clip_);
}

void AudioSource::playOneShot(const AudioClipPtr& clip, float volumeScale) {
  AudioSystem* s = system();
  if (s == nullptr || clip == nullptr || !canPlay()) return;
  s->playOneShot(*this, clip, std::max(volumeScale, 0.0f));
}

void AudioSource::stop() {
  if (AudioSystem* s = system()) s->stop(*this);
}

bool AudioSource::isPlaying() const {
  return playingVoiceCount() > 0;
}

int AudioSource::playingVoiceCount() const {
  const AudioSystem* s = system();
  return s != nullptr ? s->voiceCountOf(*this) : 0;
}

float AudioSource::customGain(float distance) const {
  if (customRolloff_.empty()) return 1.0f;
  if (customRolloff_.size() == 1) return std::clamp(customRolloff_.front(), 0.0f, 1.0f);
  const float segments = static_cast<float>(customRolloff_.size() - 1);
  const float at = std::clamp(distance / maxDistance_, 0.0f, 1.0f) * segments;
  // At maxDistance `at` equals the segment count, so the cap keeps index + 1 inside the vector and
  // lets t reach 1. With gains {1, 0.5, 0} and maxDistance 500, distance 375 gives at 1.5, index
  // 1, t 0.5 and gain 0.25.
  const auto index = std::min(static_cast<std::size_t>(at), customRolloff_.size() - 2);
  const float t = at - static_cast<float>(index);
  const float gain = customRolloff_[index] + (customRolloff_[index + 1] - customRolloff_[index]) * t;
  return std::clamp(gain, 0.0f, 1.0f);
}

float AudioSource::rolloffGain(float distance) const {
  switch (rolloffMode_) {
    case AudioRolloff::Custom:
      return customGain(distance);
    case AudioRolloff::Logarithmic:
      break;
  }
  // The inner max keeps the bounds ordered, as std::clamp requires, when minDistance_ exceeds
  // maxDistance_; the gain is then 1 at every distance.
  const float clamped = std::clamp(distance, minDistance_, std::max(minDistance_, maxDistance_));
  return minDistance_ / clamped;
}

// Blends from no fade at spatialBlend_ 0 to the full rolloff at 1. Volume 0.5, scale 1, rolloff
// 0.25 and blend 0.5 give a fade of 0.625 and a gain of 0.3125.
float AudioSource::gainAt(float distance, float volumeScale) const {
  const float fade = 1.0f + (rolloffGain(distance) - 1.0f) * spatialBlend_;
  return volume_ * volumeScale * fade;
}

}  // namespace engine
