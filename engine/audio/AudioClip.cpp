/*
 * Turns the bytes of a RIFF/WAVE file into a clip of 16-bit samples held in memory. Loading reads
 * the whole file and passes it to decoding, which finds and checks the format chunk, then finds
 * the data chunk and copies its samples out. The first fault ends the work with a null clip and a
 * message that starts with the file's path.
 */
#include "engine/audio/AudioClip.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

namespace engine {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Little-endian reads from a byte span; every read is bounds-checked by the caller.
std::uint16_t u16(std::span<const std::byte> b, std::size_t at) {
  return static_cast<std::uint16_t>(std::to_integer<unsigned>(b[at]) |
                                    (std::to_integer<unsigned>(b[at + 1]) << 8));
}

// Joins two 16-bit halves, low half first: the bytes 44 AC 00 00 give 0xAC44, which is 44100.
std::uint32_t u32(std::span<const std::byte> b, std::size_t at) {
  return static_cast<std::uint32_t>(u16(b, at)) | (static_cast<std::uint32_t>(u16(b, at + 2)) << 16);
}

bool tagIs(std::span<const std::byte> b, std::size_t at, std::string_view tag) {
  return std::memcmp(b.data() + at, tag.data(), tag.size()) == 0;
}

// The body is a view into the bytes that were searched, so it must not outlive them.
struct Chunk {
  std::span<const std::byte> body;
  bool found = false;
};

struct Format {
  std::uint16_t tag = 0;
  std::uint16_t channels = 0;
  std::uint32_t sampleRate = 0;
  std::uint16_t bitsPerSample = 0;
};

// Finds the first chunk with this id after the RIFF header; a chunk running past the end of the
// file is cut to what is there (the caller reports it).
Chunk findChunk(std::span<const std::byte> bytes, std::string_view id, bool& truncated) {
  std::size_t at = 12;
  // Eight bytes are the id and size of a chunk; with fewer left there is no further chunk to read.
  while (at + 8 <= bytes.size()) {
    const std::uint32_t size = u32(bytes, at + 4);
    const std::size_t bodyAt = at + 8;
    const std::size_t available = bytes.size() - bodyAt;
    if (tagIs(bytes, at, id)) {
      truncated = size > available;
      return {bytes.subspan(bodyAt, truncated ? available : size), true};
    }
    // An unwanted chunk that claims more than is left has no successor to step to, so the search
    // ends as not found.
    if (size > available) break;
    // For example, a body of 5 bytes starting at 20 puts the next chunk at 26, not 25.
    at = bodyAt + size + (size & 1u);  // chunks are padded to an even size
  }
  return {};
}

std::optional<std::string> checkFormat(const Format& f) {
  if (f.tag != kFormatPcm) return "sample format " + std::to_string(f.tag) + " is not integer PCM";
  if (f.bitsPerSample != 16)
    return std::to_string(f.bitsPerSample) + "-bit samples (only 16-bit PCM is read)";
  if (f.channels != 1 && f.channels != 2)
    return std::to_string(f.channels) + " channels (only mono or stereo)";
  if (f.sampleRate == 0) return std::string("a sample rate of 0");
  return std::nullopt;
}

// Needs a body of at least 16 bytes, which decode() checks first. An extensible format too short
// to hold its sub-format keeps its tag, and checkFormat() then refuses it.
Format readFormat(std::span<const std::byte> body) {
  Format f;
  f.tag = u16(body, 0);
  f.channels = u16(body, 2);
  f.sampleRate = u32(body, 4);
  f.bitsPerSample = u16(body, 14);
  // WAVE_FORMAT_EXTENSIBLE keeps the real format in the first two bytes of its sub-format GUID.
  if (f.tag == kFormatExtensible && body.size() >= 26) f.tag = u16(body, 24);
  return f;
}

AudioClip::LoadResult fail(const std::filesystem::path& file, const std::string& why) {
  return {nullptr, file.string() + ": " + why};
}

}  // namespace

AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<std::int16_t> samples)
    : name_(std::move(name)), channels_(channels), sampleRate_(sampleRate), samples_(std::move(samples)) {}

float AudioClip::length() const {
  return static_cast<float>(frameCount()) / static_cast<float>(sampleRate_);
}

AudioClip::LoadResult AudioClip::load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail(file, "cannot be opened");
  const std::vector<char> raw{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return fail(file, "cannot be read");
  // The span only borrows `raw`; decode() copies the samples, so the clip does not depend on this
  // buffer.
  return decode(std::as_bytes(std::span(raw)), file);
}

AudioClip::LoadResult AudioClip::decode(std::span<const std::byte> bytes, const std::filesystem::path& file) {
  if (bytes.size() < 12 || !tagIs(bytes, 0, "RIFF") || !tagIs(bytes, 8, "WAVE"))
    return fail(file, "not a WAV file (no RIFF/WAVE header)");
  bool truncated = false;
  const Chunk fmt = findChunk(bytes, "fmt ", truncated);
  if (!fmt.found) return fail(file, "no format chunk");
  if (truncated || fmt.body.size() < 16) return fail(file, "the format chunk is cut short");
  const Format format = readFormat(fmt.body);
  if (const auto problem = checkFormat(format)) return fail(file, *problem);

  const Chunk data = findChunk(bytes, "data", truncated);
  if (!data.found) return fail(file, "no data chunk");
  if (truncated) return fail(file, "the data chunk is cut short");
  // Two bytes per sample: a stereo frame takes 4, so 10 bytes of stereo data would leave half a
  // frame and are refused.
  const std::size_t frameBytes = 2u * format.channels;
  if (data.body.size() % frameBytes != 0) return fail(file, "the data chunk ends inside a sample frame");
  // Zero bytes pass the remainder test above, so emptiness needs its own check.
  if (data.body.empty()) return fail(file, "no samples");

  std::vector<std::int16_t> samples(data.body.size() / 2);
  // Assembling each sample from its bytes makes the result independent of the machine's byte
  // order; 0xFFFF becomes -1.
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(u16(data.body, 2 * i));
  return {std::make_shared<AudioClip>(file.stem().string(), format.channels,
                                      static_cast<int>(format.sampleRate), std::move(samples)),
          {}};
}

}  // namespace engine
