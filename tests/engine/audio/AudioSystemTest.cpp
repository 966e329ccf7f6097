/*
 * Checks how sound sources get, keep and lose voices, and how loud those voices are. The fixture
 * joins a world to a silent audio system with four voices, and time passes only when a test steps
 * the world. Sounds are made in memory with known lengths, so a test can work out in which frame a
 * voice ends. The tests cover one-shots and loops, holding and resuming, a full pool, fading with
 * distance, and sources that outlive the audio system.
 */
#include "engine/audio/AudioSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace {

using engine::AudioClip;
using engine::AudioClipPtr;
using engine::AudioRolloff;
using engine::AudioSource;
using engine::AudioSystem;

constexpr float kFrame = 1.0f / 60.0f;

// The clip has 1000 frames for each second, so 0.1 seconds gives 100 frames.
AudioClipPtr clipOf(const char* name, float seconds) {
  const auto frames = static_cast<std::size_t>(seconds * 1000.0f);
  return std::make_shared<AudioClip>(name, 1, 1000, std::vector<std::int16_t>(frames, 1000));
}

class AudioSystemTest : public ::testing::Test {
 protected:
  AudioSource& sourceAt(const glm::vec3& position) {
    engine::GameObject& object = world_.createGameObject("Speaker");
    object.transform().setPosition(position);
    return object.addComponent<AudioSource>();
  }
  void run(float seconds) {
    // Time advances in whole frames, so a run may last a little longer than asked: 0.07 takes 5
    // steps, about 0.083 seconds. The small margin keeps rounding in the sum from adding a step,
    // so 0.05 takes exactly 3.
    for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame) world_.step(kFrame);
  }
  // The settings of the first voice playing (tests that read it play one sound).
  const engine::VoiceSettings* playingVoice() {
    const engine::AudioDevice& device = audio_.device();
    for (int i = 0; i < device.voiceCount(); ++i) {
      if (device.isPlaying(i)) return &device.settings(i);
    }
    return nullptr;
  }

  engine::World world_;
  // Declared after the world it is built on, so it is also destroyed before it. The 4 is the
  // number of voices, which the test of a full pool depends on.
  AudioSystem audio_{world_, engine::AudioDevice::Mode::Silent, 4};
  AudioClipPtr beep_ = clipOf("Beep", 0.1f);
};

TEST_F(AudioSystemTest, OneShotsOnOneSourceMixWhilePlayRestartsItsOwnVoice) {
  AudioSource& source = sourceAt({});
  source.playOneShot(beep_);
  source.playOneShot(beep_, 0.5f);
  EXPECT_EQ(source.playingVoiceCount(), 2);
  source.setClip(beep_);
  source.play();
  source.play();
  // Two one-shots and one voice for play() make three. The second play() takes over that voice,
  // but it still counts as a start, so the play count below is 4.
  EXPECT_EQ(source.playingVoiceCount(), 3);
  EXPECT_EQ(audio_.playCount(), 4u);
  EXPECT_EQ(audio_.playCount("Beep"), 4);
  EXPECT_EQ(audio_.playCount("Other"), 0);
}

TEST_F(AudioSystemTest, VoicesEndWithTheirClipAtTheirPitchUnlessLooping) {
  AudioSource& once = sourceAt({});
  AudioSource& fast = sourceAt({});
  AudioSource& looped = sourceAt({});
  fast.setPitch(2.0f);
  looped.setClip(beep_);
  looped.setLoop(true);
  once.playOneShot(beep_);
  fast.playOneShot(beep_);
  looped.play();
  // Five steps pass, about 0.083 seconds. At double pitch the clip of 0.1 seconds is over after
  // 0.05, while at normal pitch it still plays; three more steps bring the time to 0.133 and end
  // it too.
  run(0.07f);
  EXPECT_TRUE(once.isPlaying());
  EXPECT_FALSE(fast.isPlaying());
  run(0.05f);
  EXPECT_FALSE(once.isPlaying());
  run(1.0f);
  EXPECT_TRUE(looped.isPlaying());
  EXPECT_EQ(audio_.activeVoiceCount(), 1);
}

// A pause of the game holds what plays where it is; a sound of the pause screen itself still plays.
TEST_F(AudioSystemTest, HeldSoundsKeepTheirPlaceUntilResumedWhileNewOnesPlay) {
  AudioSource& held = sourceAt({});
  AudioSource& later = sourceAt({});
  held.playOneShot(beep_);
  run(0.05f);
  audio_.pauseAll();
  run(1.0f);
  EXPECT_TRUE(held.isPlaying()) << "held for a second, half of its clip still to play";
  later.playOneShot(beep_);
  run(0.2f);
  EXPECT_FALSE(later.isPlaying()) << "started while the others were held, it played to its end";
  audio_.resumeAll();
  // Half of the clip was played before the hold. These two steps bring it to about 0.083 of its
  // 0.1 seconds, and the three after them carry it past the end.
  run(0.03f);
  EXPECT_TRUE(held.isPlaying());
  run(0.05f);
  EXPECT_FALSE(held.isPlaying());
}

TEST_F(AudioSystemTest, StoppingDisablingOrDestroyingASourceEndsItsVoices) {
  AudioSource& stopped = sourceAt({});
  AudioSource& disabled = sourceAt({});
  AudioSource& destroyed = sourceAt({});
  for (AudioSource* s : {&stopped, &disabled, &destroyed}) s->playOneShot(beep_);
  ASSERT_EQ(audio_.activeVoiceCount(), 3);
  stopped.stop();
  disabled.setEnabled(false);
  world_.destroy(destroyed.gameObject());
  world_.step(kFrame);
  EXPECT_EQ(audio_.activeVoiceCount(), 0);
  disabled.playOneShot(beep_);
  EXPECT_EQ(audio_.activeVoiceCount(), 0) << "a disabled source plays nothing";
}

TEST_F(AudioSystemTest, AFullPoolGivesTheOldestOneShotsVoiceToTheNewSound) {
  AudioSource& looped = sourceAt({});
  AudioSource& shots = sourceAt({});
  looped.setClip(clipOf("Loop", 1.0f));
  looped.setLoop(true);
  looped.play();
  for (int i = 0; i < 3; ++i) shots.playOneShot(beep_);
  // The loop and three one-shots fill the four voices, so this sound has to take one. The loop is
  // the oldest sound, but the voice comes from a one-shot: that source loses one voice and gains
  // one, and stays at three.
  shots.playOneShot(clipOf("Late", 0.1f));
  EXPECT_EQ(audio_.stolenCount(), 1u);
  EXPECT_EQ(audio_.activeVoiceCount(), 4);
  EXPECT_TRUE(looped.isPlaying()) << "the looping sound keeps its voice";
  EXPECT_EQ(shots.playingVoiceCount(), 3);
}

TEST_F(AudioSystemTest, RolloffCurves) {
  AudioSource& source = sourceAt({});
  source.setMinDistance(1.0f);
  source.setMaxDistance(10.0f);
  struct Case {
    AudioRolloff mode;
    std::vector<float> curve;
    float distance;
    float gain;
  };
  // The points of a custom curve are spread evenly from 0 to the maximum distance, and the last
  // one holds beyond it. With three points, 7.5 of 10 lies halfway between the second and the
  // third, which gives 0.5; an empty curve leaves the gain at 1. The logarithmic mode divides the
  // minimum distance by the distance, so 4 gives 0.25. It stays at 1 below the minimum and stops
  // falling at the maximum, so 40 gives the same 0.1 as 10.
  const Case cases[] = {
      {AudioRolloff::Custom, {1.0f, 0.0f}, 0.0f, 1.0f},
      {AudioRolloff::Custom, {1.0f, 0.0f}, 2.5f, 0.75f},
      {AudioRolloff::Custom, {1.0f, 0.0f}, 10.0f, 0.0f},
      {AudioRolloff::Custom, {1.0f, 0.0f}, 50.0f, 0.0f},
      {AudioRolloff::Custom, {1.0f, 1.0f, 0.0f}, 7.5f, 0.5f},
      {AudioRolloff::Custom, {}, 7.5f, 1.0f},
      {AudioRolloff::Logarithmic, {}, 0.5f, 1.0f},
      {AudioRolloff::Logarithmic, {}, 4.0f, 0.25f},
      {AudioRolloff::Logarithmic, {}, 40.0f, 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "distance " << c.distance << ", curve of " << c.curve.size());
    source.setRolloffMode(c.mode);
    source.setCustomRolloff(c.curve);
    EXPECT_FLOAT_EQ(source.rolloffGain(c.distance), c.gain);
  }
}

TEST_F(AudioSystemTest, PositionalVoicesFollowTheirObjectAndTheListenerEachFrame) {
  engine::GameObject& ears = world_.createGameObject("Camera");
  ears.addComponent<engine::AudioListener>();
  AudioSource& source = sourceAt({0.0f, 0.0f, 5.0f});
  source.setSpatialBlend(1.0f);
  source.setMaxDistance(10.0f);
  source.setRolloffMode(AudioRolloff::Custom);
  source.setVolume(0.8f);
  source.setClip(beep_);
  source.setLoop(true);
  source.play();
  // The pointer is kept through the whole test, so the later checks see the same voice change in
  // place. The sound loops so that this voice does not end in between.
  const engine::VoiceSettings* voice = playingVoice();
  ASSERT_NE(voice, nullptr);
  EXPECT_TRUE(voice->positional);
  // The listener is 5 away with a maximum of 10, which halves the volume of 0.8. At 7.5 a quarter
  // is left, 0.2, and with the listener at the source the full 0.8.
  EXPECT_FLOAT_EQ(voice->gain, 0.4f);

  source.transform().setPosition({0.0f, 0.0f, 7.5f});
  world_.step(kFrame);
  EXPECT_FLOAT_EQ(voice->gain, 0.2f);
  EXPECT_EQ(voice->position, glm::vec3(0.0f, 0.0f, 7.5f));

  ears.transform().setPosition({0.0f, 0.0f, 7.5f});
  world_.step(kFrame);
  EXPECT_FLOAT_EQ(voice->gain, 0.8f);

  source.setSpatialBlend(0.0f);
  source.transform().setPosition({0.0f, 0.0f, 500.0f});
  world_.step(kFrame);
  EXPECT_FALSE(voice->positional);
  EXPECT_FLOAT_EQ(voice->gain, 0.8f) << "a sound at the listener ignores distance";
}

TEST(AudioSystemLifetimeTest, SourcesStaySilentWithoutAnAudioSystemOrAfterItIsGone) {
  engine::World world;
  AudioSource& source = world.createGameObject("Speaker").addComponent<AudioSource>();
  const AudioClipPtr clip = clipOf("Beep", 0.1f);
  source.playOneShot(clip);
  EXPECT_FALSE(source.isPlaying());
  {
    // The source exists before the audio system and must find it without being told. After this
    // scope the system is gone, and the calls that follow must do nothing.
    AudioSystem audio(world);
    source.playOneShot(clip);
    EXPECT_TRUE(source.isPlaying());
  }
  source.playOneShot(clip);
  source.stop();
  world.step(kFrame);
  EXPECT_FALSE(source.isPlaying());
}

}  // namespace
