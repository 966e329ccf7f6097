/*
 * Builds WAV files as byte strings for tests, without checking that the fields make sense, so
 * broken files are as easy to make as good ones. The wav function wraps a format and a data chunk
 * in a RIFF header; tests that need a missing or unusual chunk combine the smaller functions
 * themselves.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace audiotest {

// The fields of a WAV file's format chunk, to build good and bad files.
struct WavFormat {
  std::uint16_t tag = 1;
  std::uint16_t channels = 1;
  std::uint32_t sampleRate = 44100;
  std::uint16_t bitsPerSample = 16;
};

// Writes the low byte first, as RIFF requires, whatever the byte order of the host.
inline void put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFFu);
  out += static_cast<char>((v >> 8) & 0xFFu);
}

inline void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFFu);
  put16(out, v >> 16);
}

inline std::string chunk(const std::string& id, const std::string& body) {
  std::string out = id;
  put32(out, static_cast<std::uint32_t>(body.size()));
  out += body;
  // Chunks start at even offsets, so an odd body gets a pad byte that the size field leaves out.
  if (body.size() % 2 != 0) out += '\0';
  return out;
}

inline std::string formatChunk(const WavFormat& f) {
  std::string body;
  put16(body, f.tag);
  put16(body, f.channels);
  put32(body, f.sampleRate);
  put32(body, f.sampleRate * f.channels * f.bitsPerSample / 8);
  // Bytes per frame: 2 channels of 16 bits give 4.
  put16(body, static_cast<std::uint32_t>(f.channels * f.bitsPerSample / 8));
  put16(body, f.bitsPerSample);
  return chunk("fmt ", body);
}

inline std::string dataChunk(const std::vector<std::int16_t>& samples) {
  std::string body;
  for (std::int16_t s : samples) put16(body, static_cast<std::uint16_t>(s));
  return chunk("data", body);
}

inline std::string riff(const std::string& chunks) {
  std::string out = "RIFF";
  // The size covers the 4 bytes of "WAVE" and the chunks, but not the 8 bytes before them.
  put32(out, static_cast<std::uint32_t>(4 + chunks.size()));
  return out + "WAVE" + chunks;
}

inline std::string wav(const WavFormat& f, const std::vector<std::int16_t>& samples) {
  return riff(formatChunk(f) + dataChunk(samples));
}

// The span points into the string, which must stay alive and unchanged while it is used.
inline std::span<const std::byte> bytesOf(const std::string& s) {
  return std::as_bytes(std::span(s.data(), s.size()));
}

}  // namespace audiotest
