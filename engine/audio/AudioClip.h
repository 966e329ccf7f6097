#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// A sound held in memory as interleaved 16-bit PCM, mono or stereo. Clips are shared: a voice
// keeps its clip alive while it plays.
class AudioClip {
 public:
  struct LoadResult {
    AudioClipPtr clip;  // null when the file could not be used
    std::string error;  // names the file and what is wrong with it
  };

  // `channels` is 1 or 2 and `sampleRate` above 0; `samples` are interleaved frames.
  AudioClip(std::string name, int channels, int sampleRate, std::vector<std::int16_t> samples);

  // Reads a WAV file of 16-bit PCM, mono or stereo. The clip is named after the file's stem.
  static LoadResult load(const std::filesystem::path& file);
  // Decodes the bytes of a WAV file; `file` names it in errors, its stem names the clip.
  static LoadResult decode(std::span<const std::byte> bytes, const std::filesystem::path& file);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  const std::vector<std::int16_t>& samples() const { return samples_; }
  std::size_t frameCount() const { return samples_.size() / static_cast<std::size_t>(channels_); }
  // Seconds at pitch 1.
  float length() const;

 private:
  std::string name_;
  int channels_;
  int sampleRate_;
  std::vector<std::int16_t> samples_;
};

}  // namespace engine
