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

#include "ServicesFixture.h"
#include "engine/audio/AudioSystem.h"
#include "game/services/SoundManager.h"
#include "tests/support/FloatWav.h"

// The services' sound requests played through the system's sound output. OpenAL reads its
// configuration once per process, so each case runs in a child process with its own environment;
// OpenAL Soft's wave writer stands in for a sound card and records the mix to a file.
namespace services_test {
namespace {

constexpr int kSkipped = 77;
constexpr int kSilentMix = 3;

class SoundOutputTest : public ServicesFixture {
 protected:
  // Boots the services with the system's output recorded to `mix`, requests `effect` (or nothing
  // when empty) and runs half a second of real time. The child's exit status: 0, kSkipped when
  // the wave writer is unavailable, kSilentMix when the request did not play.
  int recordRequest(const std::string& effect, const std::filesystem::path& mix) {
    const std::filesystem::path config = dataFolder_ / "alsoft.conf";
    std::ofstream(config) << "[general]\ndrivers=wave\n[wave]\nfile=" << mix.string() << "\n";
    const pid_t pid = fork();
    if (pid == 0) {
      unsetenv("ALSOFT_DRIVERS");
      setenv("ALSOFT_CONF", config.c_str(), 1);
      std::_Exit(playInChild(effect));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  int playInChild(const std::string& effect) {
    {
      engine::AudioSystem audio(world_, engine::AudioDevice::Mode::System);
      if (audio.device().isSilent()) return kSkipped;
      QXManager& services = boot();
      world_.step(1.0f / 60.0f);
      if (!effect.empty()) services.soundManager()->PlayEffect(effect, 1.0f, "", 0.03f);
      for (int frame = 0; frame < 30; ++frame) {
        world_.step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
      }
      if (audio.playCount(effect) != (effect.empty() ? 0 : 1)) return kSilentMix;
    }
    world_.quit();
    return 0;
  }
};

TEST_F(SoundOutputTest, APlayedEffectReachesTheMixAndSilenceStaysSilent) {
  const std::filesystem::path quiet = dataFolder_ / "quiet.wav";
  const std::filesystem::path pop = dataFolder_ / "pop.wav";
  const int without = recordRequest("", quiet);
  if (without == kSkipped) GTEST_SKIP() << "OpenAL's wave writer is not available here";
  ASSERT_EQ(without, 0);
  ASSERT_EQ(recordRequest("Pop", pop), 0) << kSilentMix << ": the request did not play";
  EXPECT_LT(QuorvexTest::FloatWav::peak(quiet), 0.001f) << "nothing requested, nothing heard";
  EXPECT_GT(QuorvexTest::FloatWav::peak(pop), 0.05f) << "the Pop effect is not in the recorded mix";
}

}  // namespace
}  // namespace services_test
