#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/FrameSystem.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class AudioListener;
class AudioSource;

// The sound of one world: it owns the device and its voices, starts the voices that audio
// sources ask for, and in the Audio phase of every frame moves positional voices with their
// objects, applies volume, pitch and the distance fade, and frees the voices that finished. When
// every voice is busy, a new sound takes the voice of the oldest one-shot (or, failing that, of
// the oldest sound). It counts what it played, per clip name. It registers itself with its world
// and must not outlive it.
class AudioSystem final : public FrameSystem {
 public:
  explicit AudioSystem(World& world, AudioDevice::Mode mode = AudioDevice::Mode::Silent,
                       int voiceCount = AudioDevice::kDefaultVoices);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The audio system of `world`, or null when it has none.
  static AudioSystem* of(const World& world);

  void tick(World& world, FramePhase phase) override;

  AudioDevice& device() { return *device_; }
  const AudioDevice& device() const { return *device_; }

  // Called by AudioSource and AudioListener.
  void play(AudioSource& source, const AudioClipPtr& clip);
  void playOneShot(AudioSource& source, const AudioClipPtr& clip, float volumeScale);
  void stop(const AudioSource& source);
  int voiceCountOf(const AudioSource& source) const;
  void setListener(AudioListener* listener);
  void removeListener(const AudioListener& listener);

  // Holds every sound playing now where it is (a pause of the game); sounds started while they
  // are held play as usual. resumeAll lets the held ones go on from where they were.
  void pauseAll();
  void resumeAll();

  // Sounds started since the system was made, in all and per clip name.
  std::uint64_t playCount() const { return playCount_; }
  int playCount(std::string_view clipName) const;
  // Sounds cut short to free a voice for a newer one.
  std::uint64_t stolenCount() const { return stolenCount_; }
  int activeVoiceCount() const;

 private:
  struct Voice {
    ObjectHandle source;  // empty when the voice is free
    float volumeScale = 1.0f;
    bool own = false;         // the source's own voice (play), else a one-shot
    std::uint64_t order = 0;  // start order, to find the oldest
  };

  int allocateVoice();
  int ownVoiceOf(const AudioSource& source) const;
  void startVoice(int index, AudioSource& source, const AudioClipPtr& clip, float volumeScale, bool own);
  void freeVoice(int index);
  VoiceSettings settingsFor(const AudioSource& source, const Voice& voice) const;
  void updateListener();

  World& world_;
  std::unique_ptr<AudioDevice> device_;
  std::vector<Voice> voices_;
  Ref<AudioListener> listener_;
  glm::vec3 listenerPosition_{0.0f};
  std::map<std::string, int, std::less<>> playsByClip_;
  std::uint64_t playCount_ = 0;
  std::uint64_t stolenCount_ = 0;
  std::uint64_t nextOrder_ = 0;
};

}  // namespace engine
