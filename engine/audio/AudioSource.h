#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace engine {

class AudioSystem;

// How a positional sound fades with distance from the listener.
//   Logarithmic  minDistance / distance, held at 1 inside minDistance and at its value beyond
//                maxDistance.
//   Custom       the gains of `customRolloff`, spread evenly from distance 0 to maxDistance and
//                joined by straight lines; beyond maxDistance the last gain. The default curve
//                {1, 0} fades linearly to silence at maxDistance.
enum class AudioRolloff { Logarithmic, Custom };

// A sound player on a game object. `play` plays its clip on its own voice (looping when asked),
// restarting it; `playOneShot` plays any clip on a fresh voice, so overlapping one-shots mix. Every
// voice of the source follows its volume, pitch and, when positional (spatial blend above 0), the
// position of its object, each frame. Disabling or destroying the source stops its voices. It
// plays through the AudioSystem of its world; without one it stays silent.
class AudioSource final : public Behaviour {
  ENGINE_REUSED_COMPONENT(AudioSource)

 public:
  static constexpr std::array<std::string_view, 2> kRolloffNames{"Logarithmic", "Custom"};

  void reflect(FieldVisitor& visitor) override;
  void onDisable() override;

  const AudioClipPtr& clip() const { return clip_; }
  void setClip(AudioClipPtr clip) { clip_ = std::move(clip); }
  float volume() const { return volume_; }
  void setVolume(float volume);
  float pitch() const { return pitch_; }
  void setPitch(float pitch);
  bool loop() const { return loop_; }
  void setLoop(bool loop) { loop_ = loop; }
  // 0 sounds at the listener, 1 is fully positional.
  float spatialBlend() const { return spatialBlend_; }
  void setSpatialBlend(float blend);
  float minDistance() const { return minDistance_; }
  void setMinDistance(float distance);
  float maxDistance() const { return maxDistance_; }
  void setMaxDistance(float distance);
  AudioRolloff rolloffMode() const { return rolloffMode_; }
  void setRolloffMode(AudioRolloff mode) { rolloffMode_ = mode; }
  const std::vector<float>& customRolloff() const { return customRolloff_; }
  void setCustomRolloff(std::vector<float> gains) { customRolloff_ = std::move(gains); }

  // Plays the clip from its start on this source's own voice. Nothing without a clip, or while
  // the source is disabled or inactive.
  void play();
  // Plays `clip` once at `volumeScale` times the volume, mixed with whatever this source plays.
  void playOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);
  // Stops every voice of this source.
  void stop();
  bool isPlaying() const;
  // Voices playing for this source (its own voice and its one-shots).
  int playingVoiceCount() const;

  // Gain of the distance fade at `distance` metres from the listener.
  float rolloffGain(float distance) const;
  // Final gain of a voice of this source at `distance`, for a one-shot at `volumeScale`.
  float gainAt(float distance, float volumeScale) const;

 private:
  AudioSystem* system() const;
  bool canPlay() const;
  float customGain(float distance) const;

  AudioClipPtr clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  float spatialBlend_ = 0.0f;
  float minDistance_ = 1.0f;
  float maxDistance_ = 500.0f;
  AudioRolloff rolloffMode_ = AudioRolloff::Logarithmic;
  std::vector<float> customRolloff_{1.0f, 0.0f};
};

}  // namespace engine
