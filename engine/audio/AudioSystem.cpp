/*
 * Maps the sounds of a world's audio sources onto the fixed voices of one device. Slot i of
 * voices_ describes device voice i, and a source handle of generation 0 marks the slot free, so
 * startVoice and freeVoice change slot and device together. Sources ask through play, playOneShot
 * and stop, while tick follows the listener, advances the device and then frees or refreshes each
 * voice in use. Slots hold handles rather than pointers, so a source that is gone resolves to null
 * and its voice is freed.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

namespace engine {

namespace {

std::vector<AudioSystem*>& registry() {
  static std::vector<AudioSystem*> systems;
  return systems;
}

AudioSource* resolveSource(ObjectHandle handle) {
  return dynamic_cast<AudioSource*>(Object::resolve(handle));
}

}  // namespace

AudioSystem::AudioSystem(World& world, AudioDevice::Mode mode, int voiceCount)
    : world_(world), device_(AudioDevice::open(mode, voiceCount)) {
  // Sized from what the device reports, not from the requested count, because one index serves
  // both arrays.
  voices_.resize(static_cast<std::size_t>(device_->voiceCount()));
  registry().push_back(this);
  world_.addSystem(FramePhase::Audio, *this);
  // Picks up a listener that was enabled before this system was made. Whether its object is active
  // is left to updateListener, which checks it each time.
  if (AudioListener* existing = world_.findObjectOfType<AudioListener>();
      existing != nullptr && existing->enabled())
    listener_ = existing;
}

AudioSystem::~AudioSystem() {
  // Stops the voices while device_ still exists; members are destroyed only after this body.
  for (std::size_t i = 0; i < voices_.size(); ++i) freeVoice(static_cast<int>(i));
  std::erase(registry(), this);
  world_.removeSystem(*this);
}

AudioSystem* AudioSystem::of(const World& world) {
  for (AudioSystem* s : registry()) {
    if (&s->world_ == &world) return s;
  }
  return nullptr;
}

// The order matters: settingsFor measures distance from the position updateListener stores, and
// advancing before the isPlaying check lets a sound that ends in this frame free its voice at
// once. Unscaled time keeps playback independent of the game's time scale.
void AudioSystem::tick(World& world, FramePhase) {
  updateListener();
  device_->advance(world.time().unscaledDeltaTime());
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    const Voice& voice = voices_[i];
    if (voice.source.generation == 0) continue;
    const int index = static_cast<int>(i);
    const AudioSource* source = resolveSource(voice.source);
    // A held voice counts as playing, so a pause does not lose its slot.
    if (source == nullptr || !device_->isPlaying(index)) {
      freeVoice(index);
      continue;
    }
    device_->update(index, settingsFor(*source, voice));
  }
}

// Reusing the source's own voice makes a second play restart the sound instead of layering it.
void AudioSystem::play(AudioSource& source, const AudioClipPtr& clip) {
  int index = ownVoiceOf(source);
  if (index < 0) index = allocateVoice();
  startVoice(index, source, clip, 1.0f, true);
}

void AudioSystem::playOneShot(AudioSource& source, const AudioClipPtr& clip, float volumeScale) {
  startVoice(allocateVoice(), source, clip, volumeScale, false);
}

void AudioSystem::stop(const AudioSource& source) {
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    if (voices_[i].source == source.handle()) freeVoice(static_cast<int>(i));
  }
}

// A finished sound keeps its slot until the next tick, so the device is asked as well.
int AudioSystem::voiceCountOf(const AudioSource& source) const {
  int count = 0;
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    if (voices_[i].source == source.handle() && device_->isPlaying(static_cast<int>(i))) ++count;
  }
  return count;
}

void AudioSystem::pauseAll() {
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    if (voices_[i].source.generation != 0) device_->pause(static_cast<int>(i));
  }
  Trace::event("audio").str("action", "pause_all");
}

void AudioSystem::resumeAll() {
  for (std::size_t i = 0; i < voices_.size(); ++i) device_->resume(static_cast<int>(i));
  Trace::event("audio").str("action", "resume_all");
}

void AudioSystem::setListener(AudioListener* listener) {
  listener_ = listener;
}

void AudioSystem::removeListener(const AudioListener& listener) {
  // Only the current listener is cleared, so an older one being disabled leaves a newer one in
  // place.
  if (listener_.get() == &listener) listener_.reset();
}

int AudioSystem::playCount(std::string_view clipName) const {
  const auto it = playsByClip_.find(clipName);
  return it != playsByClip_.end() ? it->second : 0;
}

int AudioSystem::activeVoiceCount() const {
  int count = 0;
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    if (voices_[i].source.generation != 0 && device_->isPlaying(static_cast<int>(i))) ++count;
  }
  return count;
}

// Returns a slot that is free, with its device voice stopped, cutting a sound short when none was.
int AudioSystem::allocateVoice() {
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    if (voices_[i].source.generation == 0) return static_cast<int>(i);
  }
  // All busy: the oldest one-shot gives way, else the oldest sound.
  const auto older = [](const Voice& a, const Voice& b) {
    // One-shots sort before own voices whatever their order: among own 2, one-shot 5 and one-shot
    // 9, one-shot 5 is taken.
    if (a.own != b.own) return !a.own;
    return a.order < b.order;
  };
  const auto victim = std::min_element(voices_.begin(), voices_.end(), older);
  const int index = static_cast<int>(victim - voices_.begin());
  // Resolved before freeVoice clears the handle; the source may already be gone, and then the
  // trace gets an empty name.
  const AudioSource* source = resolveSource(victim->source);
  Trace::event("audio").str("action", "stolen").str("source", source != nullptr ? source->name() : "");
  ++stolenCount_;
  freeVoice(index);
  return index;
}

int AudioSystem::ownVoiceOf(const AudioSource& source) const {
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    if (voices_[i].own && voices_[i].source == source.handle()) return static_cast<int>(i);
  }
  return -1;
}

void AudioSystem::startVoice(int index, AudioSource& source, const AudioClipPtr& clip, float volumeScale,
                             bool own) {
  Voice& voice = voices_[static_cast<std::size_t>(index)];
  // Filled in first because settingsFor reads volumeScale and own from it. The growing order
  // number ranks voices by age for allocateVoice.
  voice = Voice{source.handle(), volumeScale, own, nextOrder_++};
  // Sounds can start between ticks, so the listener is refreshed to keep the first gain from using
  // an outdated position.
  updateListener();
  device_->start(index, clip, settingsFor(source, voice));
  ++playCount_;
  if (auto it = playsByClip_.find(clip->name()); it != playsByClip_.end())
    ++it->second;
  else
    playsByClip_.emplace(clip->name(), 1);
  Trace::event("audio")
      .str("action", own ? "play" : "one_shot")
      .str("clip", clip->name())
      .str("source", source.name());
}

void AudioSystem::freeVoice(int index) {
  device_->stop(index);
  voices_[static_cast<std::size_t>(index)] = Voice{};
}

// Computes the settings afresh from the source, so changes to its volume, pitch or position reach
// voices already playing at the next tick. A blend of 0 gives distance 0, and any blend above 0
// uses the full distance.
VoiceSettings AudioSystem::settingsFor(const AudioSource& source, const Voice& voice) const {
  VoiceSettings s;
  s.positional = source.spatialBlend() > 0.0f;
  s.position = source.transform().position();
  const float distance = s.positional ? glm::distance(s.position, listenerPosition_) : 0.0f;
  s.gain = source.gainAt(distance, voice.volumeScale);
  s.pitch = source.pitch();
  // A one-shot never loops, even on a looping source, so it ends and gives its voice back.
  s.loop = voice.own && source.loop();
  return s;
}

// An inactive listener stays registered and is heard from again once active; until then the world
// origin facing +z stands in.
void AudioSystem::updateListener() {
  const AudioListener* listener = listener_.get();
  if (listener != nullptr && listener->isActiveAndEnabled()) {
    const Transform& t = listener->transform();
    listenerPosition_ = t.position();
    device_->setListener(listenerPosition_, t.forward(), t.up());
  } else {
    listenerPosition_ = glm::vec3(0.0f);
    device_->setListener(listenerPosition_, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f});
  }
}

}  // namespace engine
