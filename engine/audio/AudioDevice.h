#pragma once

#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// What one voice plays with: the final gain (volume and distance already applied), the pitch,
// looping, and where it sounds. A voice that is not positional sounds at the listener.
struct VoiceSettings {
  float gain = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool positional = false;
  glm::vec3 position{0.0f};
};

// The sound output: a fixed pool of voices that each play one clip. It opens the system's default
// output through OpenAL; when there is none (no sound card) or when asked for silence it becomes a
// silent device that accepts everything and only follows each voice's playback in time, so that
// headless runs behave as with a sound card. Opening never fails.
class AudioDevice {
 public:
  enum class Mode {
    Silent,  // never touches the sound library (headless runs, tests)
    System,  // the default output, or silence when it cannot be opened
  };
  static constexpr int kDefaultVoices = 32;

  static std::unique_ptr<AudioDevice> open(Mode mode, int voiceCount = kDefaultVoices);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  bool isSilent() const;
  // The output's name, or why the device is silent.
  const std::string& description() const { return description_; }
  int voiceCount() const { return static_cast<int>(voices_.size()); }

  // Starts `clip` on `voice` from its beginning, replacing what the voice played.
  void start(int voice, const AudioClipPtr& clip, const VoiceSettings& settings);
  void update(int voice, const VoiceSettings& settings);
  void stop(int voice);
  // A voice that is held counts as playing.
  bool isPlaying(int voice) const;
  // Holds `voice` where it is, its clip kept, until it is resumed (or stopped or started anew).
  void pause(int voice);
  void resume(int voice);
  bool isPaused(int voice) const { return voices_.at(static_cast<std::size_t>(voice)).paused; }
  // What `voice` was last started or updated with.
  const VoiceSettings& settings(int voice) const {
    return voices_.at(static_cast<std::size_t>(voice)).settings;
  }
  // The listener's pose in world space (y up, +z forward).
  void setListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up);
  // Follows playback of the voices that are not held by `seconds` of real time and lets go of the sound data
  // of clips that no voice plays and nobody holds any more.
  void advance(float seconds);

 private:
  struct OpenAl;
  struct Voice {
    AudioClipPtr clip;
    VoiceSettings settings;
    float elapsed = 0.0f;  // seconds of the clip played, at the voice's pitch
    bool playing = false;
    bool paused = false;
  };

  AudioDevice(std::unique_ptr<OpenAl> openAl, std::string description, int voiceCount);

  std::unique_ptr<OpenAl> openAl_;  // null when silent
  std::string description_;
  std::vector<Voice> voices_;
};

}  // namespace engine
