/*
 * Builds a complete WAV file in memory: a 44-byte header, then the samples, with numbers written
 * low byte first by put16() and put32().
 */
#include "tools/soundgen/WavWriter.h"

namespace soundgen {

namespace {

void put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFFu);
  out += static_cast<char>((v >> 8) & 0xFFu);
}

void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFFu);
  put16(out, v >> 16);
}

}  // namespace

std::string WavWriter::encode(const std::vector<std::int16_t>& samples, int sampleRate) {
  const auto rate = static_cast<std::uint32_t>(sampleRate);
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // The RIFF size leaves out the file's first 8 bytes: 44 - 8 = 36.
  put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);  // integer PCM
  put16(out, 1);  // mono
  put32(out, rate);
  put32(out, rate * 2);  // bytes per second
  put16(out, 2);         // bytes per frame
  put16(out, 16);        // bits per sample
  out += "data";
  put32(out, dataBytes);
  // The cast keeps the bits of negative samples: -2 is 0xFFFE, written FE FF.
  for (std::int16_t s : samples) put16(out, static_cast<std::uint16_t>(s));
  return out;
}

}  // namespace soundgen
