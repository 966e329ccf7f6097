/*
 * Feeds the WAV decoder byte strings built in memory and checks both outcomes: a good file gives
 * back its exact samples, and a bad one gives a null clip and an error that starts with the path.
 * The WavBytes helpers assemble the chunks, and bytesOf hands them to decode as a view, so the
 * string behind it has to outlive the call. The result holds the clip and the error side by side,
 * and tests check the clip for null before reading from it. The last case goes through load with a
 * path instead of bytes.
 */
#include "engine/audio/AudioClip.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/audio/WavBytes.h"

namespace {

using audiotest::bytesOf;
using audiotest::WavFormat;
using engine::AudioClip;
using ::testing::HasSubstr;

TEST(AudioClipTest, DecodesMonoAndStereoPcm) {
  struct Case {
    std::uint16_t channels;
    std::uint32_t rate;
    std::vector<std::int16_t> samples;
    std::size_t frames;
    float length;
  };
  // A frame is one sample per channel, and length is frames divided by rate. The stereo case has
  // 4410 / 2 = 2205 frames, and 2205 / 22050 gives 0.1 s, the same length as 4410 mono frames at
  // 44100.
  const Case cases[] = {
      {1, 44100, std::vector<std::int16_t>(4410, 1000), 4410, 0.1f},
      {2, 22050, std::vector<std::int16_t>(4410, -1000), 2205, 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels");
    const std::string file = audiotest::wav({1, c.channels, c.rate, 16}, c.samples);
    const AudioClip::LoadResult loaded = AudioClip::decode(bytesOf(file), "Sounds/Effects/Coin.wav");
    ASSERT_NE(loaded.clip, nullptr) << loaded.error;
    EXPECT_EQ(loaded.clip->name(), "Coin");
    EXPECT_EQ(loaded.clip->channels(), c.channels);
    EXPECT_EQ(loaded.clip->sampleRate(), static_cast<int>(c.rate));
    EXPECT_EQ(loaded.clip->frameCount(), c.frames);
    EXPECT_FLOAT_EQ(loaded.clip->length(), c.length);
    EXPECT_EQ(loaded.clip->samples(), c.samples);
  }
}

TEST(AudioClipTest, SkipsUnknownChunksAndReadsExtensiblePcm) {
  std::string extensible;
  // This tag marks the extensible layout, where the real format is held in the first two bytes of
  // the sub-format GUID further on.
  audiotest::put16(extensible, 0xFFFE);
  audiotest::put16(extensible, 1);
  audiotest::put32(extensible, 44100);
  audiotest::put32(extensible, 88200);
  audiotest::put16(extensible, 2);
  audiotest::put16(extensible, 16);
  // The 22 bytes are 2 for valid bits, 4 for the channel mask and 16 for the GUID, which is the
  // 2-byte PCM code plus 14 more.
  audiotest::put16(extensible, 22);       // extension size
  audiotest::put16(extensible, 16);       // valid bits
  audiotest::put32(extensible, 0x4);      // channel mask
  audiotest::put16(extensible, 1);        // sub-format: PCM
  extensible += std::string(14, '\x01');  // rest of the GUID
  // The LIST body has 3 bytes, so chunk adds a pad byte that the size field does not count. A
  // decoder that skips just 3 bytes would look for the data chunk one byte too early.
  const std::string file =
      audiotest::riff(audiotest::chunk("fmt ", extensible) + audiotest::chunk("LIST", "odd") +
                      audiotest::dataChunk({1, -2, 3}));
  const AudioClip::LoadResult loaded = AudioClip::decode(bytesOf(file), "x.wav");
  ASSERT_NE(loaded.clip, nullptr) << loaded.error;
  EXPECT_EQ(loaded.clip->samples(), (std::vector<std::int16_t>{1, -2, 3}));
}

TEST(AudioClipTest, RejectsWhatItCannotPlayNamingTheFileAndTheFault) {
  const std::vector<std::int16_t> some(8, 100);
  std::string cutData = audiotest::wav({}, some);
  // The header still declares 16 bytes of samples, but 11 are left.
  cutData.resize(cutData.size() - 5);
  struct Case {
    const char* what;
    std::string bytes;
    const char* error;
  };
  // The helper writes 16-bit samples whatever the format says, so the 8-bit and float cases differ
  // from a good file by their header. Surround has 12 samples, two whole frames of six, to leave
  // the channel count as the fault. The half frame case has 6 bytes where a stereo frame takes 4.
  const Case cases[] = {
      {"text", "hello, not a sound", "not a WAV file"},
      {"8-bit", audiotest::wav({1, 1, 44100, 8}, some), "8-bit samples"},
      {"float", audiotest::wav({3, 1, 44100, 32}, some), "sample format 3 is not integer PCM"},
      {"surround", audiotest::wav({1, 6, 44100, 16}, std::vector<std::int16_t>(12, 0)), "6 channels"},
      {"zero rate", audiotest::wav({1, 1, 0, 16}, some), "sample rate of 0"},
      {"no format", audiotest::riff(audiotest::dataChunk(some)), "no format chunk"},
      {"no data", audiotest::riff(audiotest::formatChunk({})), "no data chunk"},
      {"cut data", cutData, "cut short"},
      {"half frame", audiotest::wav({1, 2, 44100, 16}, {1, 2, 3}), "inside a sample frame"},
      {"empty", audiotest::wav({}, {}), "no samples"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AudioClip::LoadResult loaded = AudioClip::decode(bytesOf(c.bytes), "Sounds/Effects/Bad.wav");
    EXPECT_EQ(loaded.clip, nullptr);
    EXPECT_THAT(loaded.error, HasSubstr("Sounds/Effects/Bad.wav: "));
    EXPECT_THAT(loaded.error, HasSubstr(c.error));
  }
}

TEST(AudioClipTest, AMissingFileSaysSo) {
  const AudioClip::LoadResult loaded = AudioClip::load("/nonexistent/Sound.wav");
  EXPECT_EQ(loaded.clip, nullptr);
  EXPECT_EQ(loaded.error, "/nonexistent/Sound.wav: cannot be opened");
}

}  // namespace
