/*
 * Plays clips on a fixed set of numbered voices, through OpenAL when an output opens and otherwise
 * silently, with a clock standing in for the sound. Each voice has a bookkeeping entry in
 * `voices_`, and with OpenAL a source at the same index. Calls update the entry first and then, if
 * there is an output, the source. `advance` moves the clocks; in silent mode that is what ends a
 * voice that does not loop, while with OpenAL the state of the source decides. Clip data is
 * uploaded on first play and reused while somebody still holds the clip.
 */
#include "engine/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace engine {

namespace {

// Floor for both the pitch given to OpenAL and the silent clock, so a pitch of 0 or below still
// moves forward and the two agree on speed.
constexpr float kMinPitch = 0.01f;

// OpenAL is right-handed with -z ahead; the engine is left-handed with +z ahead.
glm::vec3 toOpenAl(const glm::vec3& v) {
  // (1, 2, 3) becomes (1, 2, -3). Positions and listener directions must all go through this flip,
  // or left and right or front and back would swap.
  return {v.x, v.y, -v.z};
}

}  // namespace

// The OpenAL side of a device that found an output: one source per voice and one buffer per clip
// that has been played.
struct AudioDevice::OpenAl {
  struct Buffer {
    // Weak, so that the cache does not keep a clip alive; its expiry is what marks the buffer for
    // deletion.
    std::weak_ptr<const AudioClip> clip;
    const AudioClip* key = nullptr;
    ALuint id = 0;
  };

  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  std::vector<ALuint> sources;
  std::vector<Buffer> buffers;
  bool reportedError = false;

  OpenAl(ALCdevice* d, ALCcontext* c) : device(d), context(c) {}
  OpenAl(const OpenAl&) = delete;
  OpenAl& operator=(const OpenAl&) = delete;

  // The order matters: a buffer cannot be deleted while a source uses it, so sources are stopped,
  // detached and deleted first. The context must no longer be current when it is destroyed, and
  // the device is closed last.
  ~OpenAl() {
    makeCurrent();
    for (ALuint s : sources) {
      alSourceStop(s);
      alSourcei(s, AL_BUFFER, 0);
    }
    if (!sources.empty()) alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
    for (const Buffer& b : buffers) alDeleteBuffers(1, &b.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
  }

  // The current context is shared by the whole process, so each entry point that issues AL calls
  // makes its own context current first.
  void makeCurrent() const {
    if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
  }

  // Stops at the first refusal, so `sources` can end up shorter than `count`. The `alGetError`
  // before each attempt clears an older error that would otherwise be taken for a failure here.
  void createSources(int count) {
    for (int i = 0; i < count; ++i) {
      ALuint s = 0;
      alGetError();
      alGenSources(1, &s);
      if (alGetError() != AL_NO_ERROR) break;
      sources.push_back(s);
    }
  }

  // Buffers of clips that nobody holds any more are no longer attached to a source (a stopped
  // voice lets go of its buffer), so they can be deleted.
  void dropUnusedBuffers() {
    std::erase_if(buffers, [](const Buffer& b) {
      if (!b.clip.expired()) return false;
      alDeleteBuffers(1, &b.id);
      return true;
    });
  }

  // Returns the cached buffer of the clip or uploads its samples, and returns 0 if the upload
  // fails. Expired entries must go before the search: a new clip can be allocated at the address
  // of a dead one, and comparing `key` would then find the old sound.
  ALuint bufferFor(const AudioClipPtr& clip) {
    dropUnusedBuffers();
    for (const Buffer& b : buffers) {
      if (b.key == clip.get()) return b.id;
    }
    ALuint id = 0;
    alGetError();
    alGenBuffers(1, &id);
    const ALenum format = clip->channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    const auto bytes = static_cast<ALsizei>(clip->samples().size() * sizeof(std::int16_t));
    alBufferData(id, format, clip->samples().data(), bytes, clip->sampleRate());
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &id);
      reportOnce("cannot hand the clip \"" + clip->name() + "\" to the sound output");
      return 0;
    }
    buffers.push_back({clip, clip.get(), id});
    return id;
  }

  void apply(ALuint s, const VoiceSettings& v) const {
    // A voice that is not positional sits at the origin relative to the listener, so it stays with
    // the listener wherever that moves.
    const glm::vec3 p = v.positional ? toOpenAl(v.position) : glm::vec3(0.0f);
    alSourcef(s, AL_GAIN, std::max(v.gain, 0.0f));
    alSourcef(s, AL_PITCH, std::max(v.pitch, kMinPitch));
    alSourcei(s, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
    alSourcei(s, AL_SOURCE_RELATIVE, v.positional ? AL_FALSE : AL_TRUE);
    alSource3f(s, AL_POSITION, p.x, p.y, p.z);
  }

  // One flag covers the whole device: after the first message, later failures are not logged, even
  // for other clips.
  void reportOnce(const std::string& message) {
    if (reportedError) return;
    reportedError = true;
    Log::error("audio: " + message);
  }
};

std::unique_ptr<AudioDevice> AudioDevice::open(Mode mode, int voiceCount) {
  const auto silent = [voiceCount](std::string why) {
    Trace::event("audio_device").str("backend", "silent").str("reason", why);
    return std::unique_ptr<AudioDevice>(new AudioDevice(nullptr, "silent: " + why, voiceCount));
  };
  if (mode == Mode::Silent) return silent("asked for");

  ALCdevice* device = alcOpenDevice(nullptr);
  if (device == nullptr) return silent("no sound output could be opened");
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
    if (context != nullptr) alcDestroyContext(context);
    alcCloseDevice(device);
    return silent("the sound output refused a context");
  }
  // From here `openAl` owns the device and context, so the early return below releases both
  // through its destructor.
  auto openAl = std::make_unique<OpenAl>(device, context);
  openAl->createSources(voiceCount);
  if (openAl->sources.empty()) return silent("the sound output has no voices");
  // Distance attenuation is computed by the audio system; OpenAL only places the voices.
  alDistanceModel(AL_NONE);
  const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
  std::string description = name != nullptr ? name : "OpenAL";
  // The output may grant fewer sources than asked for. With 32 requested and 16 granted, the
  // device has 16 voices, which keeps `voices_` and `sources` the same length; the silent device
  // keeps the full count.
  const int voices = static_cast<int>(openAl->sources.size());
  Trace::event("audio_device").str("backend", "openal").str("name", description).integer("voices", voices);
  return std::unique_ptr<AudioDevice>(new AudioDevice(std::move(openAl), std::move(description), voices));
}

AudioDevice::AudioDevice(std::unique_ptr<OpenAl> openAl, std::string description, int voiceCount)
    : openAl_(std::move(openAl)),
      description_(std::move(description)),
      voices_(static_cast<std::size_t>(voiceCount)) {}

// Defined here because destroying `openAl_` needs the complete `OpenAl` type.
AudioDevice::~AudioDevice() = default;

bool AudioDevice::isSilent() const {
  return openAl_ == nullptr;
}

void AudioDevice::start(int voice, const AudioClipPtr& clip, const VoiceSettings& settings) {
  Voice& v = voices_.at(static_cast<std::size_t>(voice));
  // `playing` is set only with a clip, which is why `advance` can use `v.clip` without a null
  // check.
  v = Voice{clip, settings, 0.0f, clip != nullptr};
  if (openAl_ == nullptr || clip == nullptr) return;
  openAl_->makeCurrent();
  const ALuint s = openAl_->sources[static_cast<std::size_t>(voice)];
  // OpenAL refuses to change the buffer of a playing source, so it is stopped first.
  alSourceStop(s);
  const ALuint buffer = openAl_->bufferFor(clip);
  alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
  openAl_->apply(s, settings);
  // After a failed upload the source is not started, so `isPlaying` reports false for this voice.
  if (buffer != 0) alSourcePlay(s);
}

void AudioDevice::update(int voice, const VoiceSettings& settings) {
  Voice& v = voices_.at(static_cast<std::size_t>(voice));
  // Stored even without an output, since `advance` reads the pitch and loop flag from here.
  v.settings = settings;
  if (openAl_ == nullptr || !v.playing) return;
  openAl_->makeCurrent();
  openAl_->apply(openAl_->sources[static_cast<std::size_t>(voice)], settings);
}

void AudioDevice::stop(int voice) {
  voices_.at(static_cast<std::size_t>(voice)) = Voice{};
  if (openAl_ == nullptr) return;
  openAl_->makeCurrent();
  const ALuint s = openAl_->sources[static_cast<std::size_t>(voice)];
  alSourceStop(s);
  alSourcei(s, AL_BUFFER, 0);
}

// A paused voice counts as playing. With OpenAL, `v.playing` stays true after a clip runs out, so
// the source itself is asked.
bool AudioDevice::isPlaying(int voice) const {
  const Voice& v = voices_.at(static_cast<std::size_t>(voice));
  if (!v.playing) return false;
  if (openAl_ == nullptr || v.paused) return true;
  openAl_->makeCurrent();
  ALint state = AL_STOPPED;
  alGetSourcei(openAl_->sources[static_cast<std::size_t>(voice)], AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

void AudioDevice::pause(int voice) {
  Voice& v = voices_.at(static_cast<std::size_t>(voice));
  if (!v.playing || v.paused) return;
  v.paused = true;
  if (openAl_ == nullptr) return;
  openAl_->makeCurrent();
  alSourcePause(openAl_->sources[static_cast<std::size_t>(voice)]);
}

void AudioDevice::resume(int voice) {
  Voice& v = voices_.at(static_cast<std::size_t>(voice));
  if (!v.paused) return;
  v.paused = false;
  if (openAl_ == nullptr) return;
  openAl_->makeCurrent();
  // Playing a paused source continues from where it was paused.
  alSourcePlay(openAl_->sources[static_cast<std::size_t>(voice)]);
}

void AudioDevice::setListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) {
  if (openAl_ == nullptr) return;
  openAl_->makeCurrent();
  const glm::vec3 p = toOpenAl(position);
  const glm::vec3 f = toOpenAl(forward);
  const glm::vec3 u = toOpenAl(up);
  const ALfloat orientation[6] = {f.x, f.y, f.z, u.x, u.y, u.z};
  alListener3f(AL_POSITION, p.x, p.y, p.z);
  alListenerfv(AL_ORIENTATION, orientation);
}

void AudioDevice::advance(float seconds) {
  for (Voice& v : voices_) {
    if (!v.playing || v.paused) continue;
    const float length = v.clip->length();
    // Counts seconds of the clip, not of real time: a step of 1 s at pitch 0.5 adds 0.5.
    v.elapsed += seconds * std::max(v.settings.pitch, kMinPitch);
    if (v.elapsed < length) continue;
    // A loop keeps the remainder: 2.3 s into a 2 s clip becomes 0.3. The length test keeps `fmod`
    // from a zero divisor, whose NaN would stay in `elapsed`; a looping clip of no length ends in
    // silent mode instead.
    if (v.settings.loop && length > 0.0f)
      v.elapsed = std::fmod(v.elapsed, length);
    else if (openAl_ == nullptr)
      v.playing = false;
  }
  if (openAl_ != nullptr) {
    openAl_->makeCurrent();
    openAl_->dropUnusedBuffers();
  }
}

}  // namespace engine
