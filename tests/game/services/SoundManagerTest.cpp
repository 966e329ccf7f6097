/*
 * Drives the sound manager through booted services and checks what comes out at three places: the
 * players it keeps by key, the voices counted by the audio system, and the trace lines of its
 * decisions. A request names an effect and may add a key suffix, so "Coin" with "7" is looked up
 * as "Coin7". Time moves in fixed steps of the test world, which puts the second of two requests
 * inside or outside a repeat guard exactly. The last tests load clips straight through the
 * resources manager, without booting the services.
 */
#include "game/services/SoundManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ServicesFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "game/services/SoundElement.h"
#include "game/services/SoundResourcesManager.h"

namespace services_test {
namespace {

using Quorvex::Plumory::SoundElement;
using Quorvex::Plumory::SoundManager;
using Quorvex::Plumory::SoundResourcesManager;
using ::testing::HasSubstr;

// Ten milliseconds is fine enough to land on both sides of the 0.03 s guard used below: two steps
// are still inside it, four are past it.
constexpr float kStep = 1.0f / 100.0f;

class SoundManagerTest : public ServicesFixture {
 protected:
  // Steps one frame after booting, so requests are made in a world that is already running. A test
  // that needs the manager before any frame calls boot itself.
  SoundManager& bootSound(const std::function<void(QXManager&)>& configure = {}) {
    QXManager& services = boot(configure);
    world_.step(kStep);
    return *services.soundManager();
  }
  // Rounds to the nearest whole step, because a plain cast could drop one when the float division
  // lands just below an integer. 0.04 s gives 4 steps, and 0 s gives none, which keeps two
  // requests in the same frame.
  void wait(float s) {
    for (int i = 0; i < static_cast<int>(s / kStep + 0.5f); ++i) world_.step(kStep);
  }
  // Trace lines of event "sound" with this result.
  static int sounds(std::string_view result) {
    // Both needles include the closing quote, so a longer event or result name that merely starts
    // the same way does not match. The count covers the whole trace, so a test with several cases
    // expects their total.
    const std::string ev = "\"ev\":\"sound\"";
    const std::string res = "\"result\":\"" + std::string(result) + "\"";
    const auto& lines = engine::Trace::lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find(ev) != std::string::npos && line.find(res) != std::string::npos;
    }));
  }
  // The key is the effect name followed by the suffix of the request, and that request must have
  // been made before.
  engine::AudioSource& sourceOf(const SoundManager& sound, std::string_view soundKey) {
    SoundElement* element = sound.GetElement(soundKey);
    EXPECT_NE(element, nullptr) << soundKey;
    return *element->audioSource;
  }

  // Built after the base fixture's world and destroyed before it, as a member of the derived
  // class, so the reference it is given stays valid for its whole life.
  engine::AudioSystem audio_{world_};
};

TEST_F(SoundManagerTest, ASoundKeyPlaysOnceInsideItsRepeatGuard) {
  struct Case {
    const char* what;
    const char* firstKey;
    const char* secondKey;
    float gap;
    int plays;
  };
  // The suffix separates the third case from the first: "Coin1" and "Coin2" are guarded apart,
  // while two plain "Coin" requests share one guard.
  const Case cases[] = {
      {"same key, same frame", "", "", 0.0f, 1},
      {"same key inside the guard", "", "", 0.02f, 1},
      {"other key, same frame", "1", "2", 0.0f, 2},
      {"same key after the guard", "", "", 0.04f, 2},
  };
  SoundManager& sound = bootSound();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Lets the guard left by the previous case run out, since the cases reuse the plain "Coin"
    // key.
    wait(1.0f);
    // The audio system's count runs on across the cases, so each one is judged by the difference.
    const int before = audio_.playCount("Coin");
    sound.PlayEffect("Coin", 1.0f, c.firstKey, 0.03f);
    wait(c.gap);
    sound.PlayEffect("Coin", 1.0f, c.secondKey, 0.03f);
    EXPECT_EQ(audio_.playCount("Coin") - before, c.plays);
  }
  // The first two cases each lose their second request to the guard. The plays add up to 1 + 1 + 2
  // + 2 = 6.
  EXPECT_EQ(sounds("guarded"), 2);
  EXPECT_EQ(sounds("played"), 6);
}

TEST_F(SoundManagerTest, ASoundKeyHasOnePlayerNamedAfterTheEffect) {
  SoundManager& sound = bootSound();
  sound.PlayEffect("Coin", 0.5f, 1.2f, "", 0.03f);
  // Longer than the 0.03 s guard, so the next request is accepted and its volume and pitch replace
  // those of the first on the same player.
  wait(0.1f);
  sound.PlayEffect("Coin", 0.7f, 0.9f, "", 0.03f);
  sound.PlayEffect("Coin", 1.0f, "7", 0.03f);

  SoundElement* coin = sound.GetElement("Coin");
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->gameObject().name(), "AudioSourceEffects-Coin");
  EXPECT_EQ(coin->transform().parent(), &sound.transform());
  EXPECT_FLOAT_EQ(coin->audioSource->volume(), 0.7f);
  EXPECT_FLOAT_EQ(coin->audioSource->pitch(), 0.9f);
  // The element keeps the moment its guard ends, not the moment it was asked to play: now plus
  // 0.03 s.
  EXPECT_DOUBLE_EQ(coin->time, world_.time().time() + 0.03f);
  ASSERT_NE(sound.GetElement("Coin7"), nullptr);
  EXPECT_NE(sound.GetElement("Coin7"), coin);
  // Three requests leave two players, one for "Coin" and one for "Coin7".
  EXPECT_EQ(sound.transform().childCount(), 2u);
}

// Enemies key their death cry by their id: a long game asks for thousands of keys, each once. The
// players stay as few as the cries heard at once, and a loop keeps its own.
TEST_F(SoundManagerTest, KeysUsedOnceLeaveNoPlayerBehind) {
  SoundManager& sound = bootSound();
  // The loop never ends by itself, so its player must survive all the reuse that follows.
  sound.PlayEffect("Coin", 1.0f, 1.0f, nullptr, 10.0f, true, "still", 0.03f);
  const SoundElement* held = sound.GetElement("Coinstill");
  for (int enemy = 0; enemy < 300; ++enemy) {
    sound.PlayEffect("EnemyDeath0", 1.0f, 1.0f, std::to_string(enemy), 0.03f);
    // Half a second lets a cry finish before the next enemy asks, so hardly any players are needed
    // at once.
    wait(0.5f);
  }
  EXPECT_EQ(audio_.playCount("EnemyDeath0"), 300);
  EXPECT_LE(sound.transform().childCount(), 3u);
  EXPECT_EQ(sound.GetElement("Coinstill"), held);
  // The key is "EnemyDeath0" plus the id "299". The object's name carries the effect without the
  // id, so a reused player needs no new name.
  ASSERT_NE(sound.GetElement("EnemyDeath0299"), nullptr);
  EXPECT_EQ(sound.GetElement("EnemyDeath0299")->gameObject().name(), "AudioSourceEffects-EnemyDeath0");
}

TEST_F(SoundManagerTest, NothingPlaysOrIsCreatedWhileSoundEffectsAreOff) {
  struct Case {
    const char* what;
    bool configSwitch;
    int stored;  // the player's "SOUNDEFFECT" setting, -1 for never stored
  };
  const Case cases[] = {
      {"services switch off", false, -1},
      {"player setting off", true, 0},
      {"player setting not exactly 1", true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The callback captures the case by reference, which is fine because boot is done with it
    // before the case changes.
    QXManager& services = boot([&](QXManager& s) { s.qxConfig.SoundEffect = c.configSwitch; });
    // The first case must leave the setting untouched, so it comes before the cases that store a
    // value.
    if (c.stored >= 0) services.dataManager()->SetInt(QXDataManager::SOUNDEFFECT, c.stored);
    SoundManager& sound = *services.soundManager();
    sound.PlayEffect("Win");
    sound.PlayEffect("Explosion", 1.0f, 1.0f, &services.transform(), 10.0f, true, "", 0.03f);
    EXPECT_EQ(sound.transform().childCount(), 0u);
    EXPECT_EQ(sound.GetElement("Win"), nullptr);
    // Removes this case's services, and the step carries the destruction out before the next case
    // boots its own.
    world_.destroy(services.gameObject());
    world_.step(kStep);
  }
  EXPECT_EQ(audio_.playCount(), 0u);
  // Three cases with two requests each; the looped positional request is muted like the plain one.
  EXPECT_EQ(sounds("muted"), 6);
}

TEST_F(SoundManagerTest, AMissingEffectLogsItsNameAndPlaysNothing) {
  std::ostringstream log;
  engine::Log::setOutput(&log);
  engine::Log::setDebugEnabled(true);
  SoundManager& sound = bootSound();
  sound.PlayEffect("NoSuchEffect", 1.0f, 1.0f, "", 0.03f);
  engine::Log::setDebugEnabled(false);
  // The log must let go of the stream before this local variable goes out of scope.
  engine::Log::setOutput(nullptr);

  EXPECT_THAT(log.str(), HasSubstr("[SOUNDMANAGER] EFFECT NOT FOUND NoSuchEffect\n"));
  EXPECT_EQ(sound.transform().childCount(), 0u);
  EXPECT_EQ(audio_.playCount(), 0u);
  EXPECT_EQ(sounds("missing"), 1);
}

TEST_F(SoundManagerTest, APositionalSoundMovesItsPlayerUnderTheTransformForGood) {
  SoundManager& sound = bootSound();
  engine::GameObject& enemy = world_.createGameObject("Enemy");
  enemy.transform().setPosition({3.0f, 0.0f, 4.0f});
  enemy.transform().setEulerAngles({0.0f, 90.0f, 0.0f});
  // The distance of 500 is the reach of the sound, and "12" makes the key "Explosion12".
  sound.PlayEffect("Explosion", 1.0f, 1.1f, &enemy.transform(), 500.0f, false, "12", 0.03f);
  wait(0.1f);

  SoundElement* element = sound.GetElement("Explosion12");
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->transform().parent(), &enemy.transform());
  EXPECT_EQ(element->transform().localPosition(), glm::vec3(0.0f));
  const engine::AudioSource& source = *element->audioSource;
  EXPECT_FLOAT_EQ(source.maxDistance(), 500.0f);
  EXPECT_FLOAT_EQ(source.spatialBlend(), 1.0f);
  EXPECT_EQ(source.rolloffMode(), engine::AudioRolloff::Custom);
  // Halfway to the maximum distance the gain is half: 1 - 250 / 500 = 0.5.
  EXPECT_FLOAT_EQ(source.rolloffGain(250.0f), 0.5f);
  EXPECT_TRUE(source.isPlaying());

  // The 0.1 s waited above has outlasted the guard, so this request is not turned away as a
  // repeat.
  sound.PlayEffect("Explosion", 1.0f, "12", 0.03f);
  EXPECT_EQ(element->transform().parent(), &enemy.transform()) << "a later plain request leaves it there";
}

TEST_F(SoundManagerTest, ALoopAssignsTheClipWhileOneShotsOnOnePlayerMix) {
  SoundManager& sound = bootSound();
  sound.PlayEffect("Pop", 1.0f, 1.0f, &sound.transform(), 10.0f, true, "Loop", 0.03f);
  sound.PlayEffect("Coin");
  wait(0.05f);
  sound.PlayEffect("Coin");

  engine::AudioSource& looped = sourceOf(sound, "PopLoop");
  ASSERT_NE(looped.clip(), nullptr);
  EXPECT_EQ(looped.clip()->name(), "Pop");
  EXPECT_TRUE(looped.loop());
  engine::AudioSource& shots = sourceOf(sound, "Coin");
  EXPECT_EQ(shots.clip(), nullptr) << "a one-shot does not take the player's clip";
  // The first coin is still sounding after 0.05 s, so the second adds a voice instead of cutting
  // it off.
  EXPECT_EQ(shots.playingVoiceCount(), 2);

  // One second is longer than the Pop and Coin clips, so whatever still plays afterwards must be
  // looping.
  wait(1.0f);
  EXPECT_TRUE(looped.isPlaying());
  EXPECT_FALSE(shots.isPlaying());
}

TEST_F(SoundManagerTest, ADestroyedPlayerGivesUpItsKeyButNeverANewerPlayers) {
  SoundManager& sound = bootSound();
  engine::GameObject& first = world_.createGameObject("Hostage");
  engine::GameObject& second = world_.createGameObject("Hostage");
  sound.PlayEffect("Pop", 1.0f, 1.0f, &first.transform(), 20.0f, false, "", 0.03f);
  const SoundElement* old = sound.GetElement("Pop");
  // The player was moved under this object, so it goes down with it, and the key is free after the
  // step.
  world_.destroy(first);
  world_.step(kStep);
  EXPECT_EQ(sound.GetElement("Pop"), nullptr);

  sound.PlayEffect("Pop", 1.0f, 1.0f, &second.transform(), 20.0f, false, "", 0.03f);
  wait(0.05f);
  world_.destroy(second);
  sound.PlayEffect("Pop");  // same frame: the dying player is replaced at once
  SoundElement* fresh = sound.GetElement("Pop");
  ASSERT_NE(fresh, nullptr);
  // The dying player finishes its destruction here, when the key already belongs to the new one.
  // Its cleanup must not remove that newer entry.
  world_.step(kStep);
  EXPECT_EQ(sound.GetElement("Pop"), fresh);
  EXPECT_NE(fresh, old);
  EXPECT_EQ(fresh->transform().parent(), &sound.transform());
  EXPECT_EQ(audio_.playCount("Pop"), 3);
}

TEST_F(SoundManagerTest, AMissingPlayerTemplateIsReportedWhenTheManagerIsCreated) {
  engine::GameObject& object = world_.createGameObject("SoundManager");
  // Adding the component to an inactive object holds back its start-up, which leaves time to
  // change the template name. Activating the object then runs it, with the log captured just for
  // that moment.
  object.setActive(false);
  SoundManager& sound = object.addComponent<SoundManager>();
  sound.pfSoundElement = "NoSuchPlayer";
  std::ostringstream log;
  engine::Log::setOutput(&log);
  object.setActive(true);
  engine::Log::setOutput(nullptr);
  EXPECT_THAT(log.str(), HasSubstr("Templates/NoSuchPlayer.json"));
  EXPECT_THAT(log.str(), HasSubstr("field _rc names no SoundResourcesManager"));
}

class SoundResourcesManagerTest : public ServicesFixture {};

TEST_F(SoundResourcesManagerTest, LoadsEveryEffectByNameAndLeavesOutBrokenFilesWithAnError) {
  const std::filesystem::path root = dataFolder_ / "content";
  std::filesystem::create_directories(root / "Sounds/Effects");
  std::filesystem::copy_file(QUORVEX_SOURCE_DIR "/content/Sounds/Effects/Coin.wav",
                             root / "Sounds/Effects/Coin.wav");
  // The name passes as a sound but the content does not, so this file gets as far as the reader
  // and is reported. The text file beside it is passed over.
  std::ofstream(root / "Sounds/Effects/Broken.wav") << "not a sound";
  std::ofstream(root / "Sounds/Effects/notes.txt") << "ignored";
  // Must come before the component is added, because the effects are loaded while it is being
  // created.
  engine::ContentRoot::set(root);
  std::ostringstream log;
  engine::Log::setOutput(&log);
  SoundResourcesManager& clips = world_.createGameObject("Sounds").addComponent<SoundResourcesManager>();
  engine::Log::setOutput(nullptr);

  ASSERT_EQ(clips.effects.size(), 1u);
  EXPECT_NE(clips.GetEffect("Coin"), nullptr);
  EXPECT_EQ(clips.GetEffect("Broken"), nullptr);
  EXPECT_TRUE(clips.musics.empty());
  EXPECT_THAT(log.str(), HasSubstr("Broken.wav: not a WAV file"));
}

TEST_F(SoundResourcesManagerTest, TheGamesEffectsAreShortMonoClips) {
  SoundResourcesManager& clips = world_.createGameObject("Sounds").addComponent<SoundResourcesManager>();
  for (const char* name : {"Win", "Lose", "Pop", "Coin", "Explosion"}) {
    SCOPED_TRACE(name);
    const engine::AudioClipPtr clip = clips.GetEffect(name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->sampleRate(), 44100);
    // The waits of one second in the tests above rely on this to be sure that a one-shot has
    // ended.
    EXPECT_LT(clip->length(), 1.0f);
  }
}

}  // namespace
}  // namespace services_test
