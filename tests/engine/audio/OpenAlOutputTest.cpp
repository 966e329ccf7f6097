/*
 * Runs the audio system on the system's sound output in two set-ups: one names a driver that does
 * not exist, the other has OpenAL write its mix to a WAV file that is read back. A scenario
 * reports through its return value, which inChild passes from the child process to the test as an
 * exit code: 0 is a pass, 77 a skip, and other codes tell which check failed. The environment has
 * to be set before the audio system is built, since that is when the output is opened.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "tests/support/FloatWav.h"

// These cases open the system's sound output through OpenAL, which reads its configuration once
// per process; each runs in a child process with its own environment.
namespace {

constexpr int kSkipped = 77;
constexpr float kFrame = 1.0f / 60.0f;

int inChild(int (*scenario)(const std::filesystem::path&), const std::filesystem::path& folder) {
  const pid_t pid = fork();
  // The child leaves through _Exit so that it never returns into the test runner and runs no exit
  // handlers or static destructors inherited from the parent.
  if (pid == 0) std::_Exit(scenario(folder));
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal has no exit code and gives -1, which no scenario returns.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Makes a 440 Hz sine with a peak of 20000 out of 32767, about 0.6 of full scale, well above the
// 0.1 that the recording is checked against.
engine::AudioClipPtr tone(float seconds) {
  const int rate = 44100;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(
        20000.0 * std::sin(2.0 * 3.14159265 * 440.0 * static_cast<double>(i) / rate));
  return std::make_shared<engine::AudioClip>("Tone", 1, rate, std::move(samples));
}

// Plays a tone for about `seconds` of real time.
void playTone(engine::World& world, float seconds) {
  engine::AudioSource& source = world.createGameObject("Speaker").addComponent<engine::AudioSource>();
  source.playOneShot(tone(seconds));
  for (float t = 0.0f; t < seconds; t += kFrame) {
    world.step(kFrame);
    // Sleeps about one frame so that real time keeps pace with the world's time; without it the
    // loop would end before the output had time to mix the tone.
    std::this_thread::sleep_for(std::chrono::microseconds(16667));
  }
}

int fallsBackToSilence(const std::filesystem::path&) {
  setenv("ALSOFT_DRIVERS", "no-such-output", 1);
  engine::World world;
  engine::AudioSystem audio(world, engine::AudioDevice::Mode::System);
  if (!audio.device().isSilent()) return 1;
  playTone(world, 0.05f);
  return audio.playCount("Tone") == 1 ? 0 : 2;
}

int recordsThroughTheWaveWriter(const std::filesystem::path& folder) {
  const std::filesystem::path config = folder / "alsoft.conf";
  const std::filesystem::path output = folder / "mix.wav";
  std::ofstream(config) << "[general]\ndrivers=wave\n[wave]\nfile=" << output.string() << "\n";
  // This variable takes precedence over the drivers line in the config file, so a value from the
  // caller's environment would keep the wave writer from being chosen.
  unsetenv("ALSOFT_DRIVERS");
  setenv("ALSOFT_CONF", config.c_str(), 1);
  {
    // The world and audio system live in this block so that they are gone before the recording is
    // read.
    engine::World world;
    engine::AudioSystem audio(world, engine::AudioDevice::Mode::System);
    if (audio.device().isSilent()) return kSkipped;
    playTone(world, 0.3f);
  }
  const float peak = QuorvexTest::FloatWav::peak(output);
  return peak > 0.1f ? 0 : 3;
}

class OpenAlOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folders.
    folder_ = std::filesystem::temp_directory_path() / ("quorvex-openal-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(OpenAlOutputTest, WithoutAnyOutputTheDeviceIsSilentAndStillFollowsPlayback) {
  EXPECT_EQ(inChild(fallsBackToSilence, folder_), 0);
}

TEST_F(OpenAlOutputTest, APlayedClipReachesTheMixedOutput) {
  const int result = inChild(recordsThroughTheWaveWriter, folder_);
  if (result == kSkipped) GTEST_SKIP() << "OpenAL's wave writer is not available here";
  EXPECT_EQ(result, 0) << "3: the recorded mix is silent";
}

}  // namespace
