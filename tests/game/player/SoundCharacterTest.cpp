/*
 * Drives SoundCharacter by operation name or by direct call and judges it by the trace lines it
 * leaves, not by audio. The table kCues states what a named cue must play, and serves both the
 * playback test and the check of SoundsOf. Playback tests boot the player scene, let earlier
 * guards expire, fix the random source, restart the trace and only then call the cue, so what they
 * read back belongs to that one call.
 */
#include "game/player/SoundCharacter.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/render/CameraShake.h"
#include "game/core/DataManager.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/services/QXDataManager.h"
#include "game/services/QXManager.h"

namespace player_test {
namespace {

using nlohmann::json;

// Draws always the same bits: 0 gives the low end of every range, all ones the high end.
class FixedRandom : public engine::Random {
 public:
  explicit FixedRandom(std::uint32_t bits) : bits_(bits) {}
  std::uint32_t next() override { return bits_; }

 private:
  std::uint32_t bits_;
};

// One "sound" trace line with the result "played". The key is empty for the cues of the table and
// carries the enemy transform's instance id for mutation sounds.
struct Played {
  std::string name;
  std::string key;
  float volume;
  float pitch;
};

// One expected cue. Its sounds share a volume and a pitch range, and both ends of the range are
// reachable: bits 0 must give pitchFrom and all ones pitchTo.
struct Cue {
  const char* operation;
  std::vector<const char*> sounds;
  float volume;
  float pitchFrom;
  float pitchTo;
  const char* pulse;  // "" for none
  // Seconds during which a pulse holds back the next one from the same cue. It is not read for
  // rows without a pulse.
  float pulseDelta;
  float shakeStrength;  // 0 for none
};

// Every cue that animations and skill objects call by name.
const Cue kCues[] = {
    {"PlaySignSound", {"Sign"}, 1.0f, 0.9f, 1.2f, "", 0, 0},
    {"PlayFailCastSound", {"FailCast"}, 1.0f, 1.0f, 1.2f, "", 0, 0},
    {"PlayJumpSound", {"Jumping"}, 1.0f, 1.0f, 1.2f, "", 0, 0},
    {"PlayLandingSound", {"Landing"}, 1.0f, 1.0f, 1.2f, "", 0, 0},
    {"PlayFireBallSound", {"FireBall"}, 1.0f, 0.8f, 1.2f, "SoftImpact", 2.0f, 0},
    {"PlayLaserSound", {"Laser"}, 1.0f, 0.8f, 1.2f, "MediumImpact", 0.03f, 0},
    {"PlayParalysisSound", {"Paralysis"}, 1.0f, 0.8f, 1.2f, "MediumImpact", 0.03f, 0},
    {"PlaySinglePistolSound", {"SinglePistol"}, 1.0f, 0.8f, 1.2f, "SoftImpact", 0.03f, 0},
    {"PlayInvokeBugsSound", {"Bats"}, 1.0f, 0.8f, 1.2f, "MediumImpact", 0.03f, 0},
    {"PlayShootingBallsSound", {"ShootingBalls"}, 1.0f, 0.8f, 1.2f, "SoftImpact", 0.03f, 0},
    {"PlayInvokeQueenBugsSound", {"InvokeQueenBug"}, 1.0f, 0.8f, 1.2f, "HeavyImpact", 0.03f, 0},
    {"PlayShurikensSound", {"Shurikens"}, 1.0f, 0.8f, 1.2f, "SoftImpact", 0.03f, 0},
    {"PlayShurikensImpactSound", {"ShurikenImpact"}, 0.3f, 0.8f, 1.2f, "", 0, 0},
    {"PlayTornadoSound", {"Tornado"}, 1.0f, 0.8f, 1.2f, "", 0, 0},
    {"PlayFirePunchSound", {"FirePunch"}, 1.0f, 0.8f, 1.2f, "HeavyImpact", 2.0f, 0.15f},
    {"PlayBallRaitonSound", {"BallRaiton"}, 1.0f, 0.8f, 1.2f, "", 0, 0},
    {"PlayBallRaitonLaunchSound", {"Mutation"}, 1.0f, 0.8f, 1.2f, "SoftImpact", 0.03f, 0},
    {"PlayBlackHoleSound", {"BlackHole"}, 1.0f, 0.8f, 1.2f, "SoftImpact", 0.03f, 0},
    {"PlayBubbleBlastSound", {"BubbleBlast"}, 1.0f, 0.8f, 1.2f, "SoftImpact", 0.03f, 0},
    {"PlayExplosionSound", {"Explosion2"}, 1.0f, 0.8f, 1.2f, "HeavyImpact", 0.03f, 0},
    {"PlayGloveSound", {"Glove"}, 1.0f, 0.8f, 1.2f, "", 0, 0},
    {"PlayExplosionMeteor", {"ExplosionMeteor"}, 1.0f, 0.8f, 1.2f, "HeavyImpact", 0.03f, 0},
    {"PlayPowerCharge", {"PowerCharge"}, 1.0f, 0.8f, 1.2f, "SoftImpact", 1.0f, 0},
    {"PlayIceCharge", {"ChargeIce"}, 1.0f, 1.0f, 1.0f, "SoftImpact", 1.0f, 0},
    {"PlayIceExplosion", {"IceExplosion"}, 1.0f, 0.8f, 1.2f, "HeavyImpact", 0.03f, 0},
    {"PlayExplosionSimple", {"Explosion"}, 1.0f, 0.8f, 1.2f, "MediumImpact", 0.03f, 0},
    {"PlayResized", {"Resized"}, 1.0f, 0.8f, 1.2f, "SoftImpact", 0.03f, 0},
    {"PlayBreakArmor", {"BreakArmor"}, 1.0f, 0.8f, 1.2f, "", 0, 0},
    {"PlayFoot", {"Foot"}, 0.0f, 0.3f, 1.2f, "", 0, 0},
    {"PlaySmokeNinja", {"Mutation"}, 0.5f, 1.1f, 1.6f, "", 0, 0},
    {"PlayKatanaDraw", {"SaberDraw"}, 1.0f, 0.8f, 1.2f, "", 0, 0},
    {"PlayKatanaSwing", {"Swing"}, 1.0f, 0.8f, 1.2f, "SoftImpact", 0.03f, 0},
    {"PlayLaserMutation", {"LaserMutation"}, 1.0f, 0.8f, 1.2f, "SoftImpact", 0.03f, 0},
    {"PlayBumper", {"Bumper"}, 1.0f, 0.8f, 1.2f, "SoftImpact", 0.03f, 0},
    {"PlayCharm", {"Charm"}, 1.0f, 0.8f, 1.2f, "SoftImpact", 0.03f, 0},
    {"PlayDarkHands", {"Bumper"}, 0.5f, 0.3f, 0.6f, "", 0, 0},
    {"PlayDarkHandsLaunch", {"Bumper"}, 0.8f, 0.8f, 1.2f, "SoftImpact", 0.03f, 0},
    {"PlayKunaiRain", {"Shurikens"}, 0.5f, 0.3f, 0.7f, "", 0, 0},
    {"PlayKunaiImpact", {"ShurikenImpact"}, 0.1f, 0.8f, 1.2f, "", 0, 0},
    {"PlayEdoTensei", {"EdoTensei"}, 1.0f, 0.8f, 1.2f, "SoftImpact", 0.03f, 0},
    {"PlayCoin", {"Coin"}, 1.0f, 0.8f, 1.2f, "", 0, 0},
    {"PlaySplash", {"Watercanon", "Splash"}, 1.0f, 0.8f, 1.2f, "HeavyImpact", 2.0f, 0},
    {"PlayBoost", {"Boost"}, 1.0f, 0.8f, 1.2f, "", 0, 0},
    {"PlayUltimateReady", {"UltimateReady", "Explosion2"}, 1.0f, 0.8f, 1.2f, "", 0, 0},
    {"PlayFireLaser", {"Flamethrower"}, 1.0f, 0.8f, 1.2f, "HeavyImpact", 2.0f, 0},
    {"PlayEarthQuake", {"EarthQuake"}, 1.0f, 0.8f, 1.2f, "", 0, 0},
    {"PlaySwordImpact", {"SwordClash"}, 1.0f, 0.8f, 1.2f, "HeavyImpact", 0.03f, 0.125f},
    {"PlayUnrollingScroll", {"UnrollingScroll"}, 1.0f, 0.8f, 1.2f, "", 0, 0},
};

class SoundCharacterTest : public PlayerFixture {
 protected:
  // Returns the sounds in the order they were traced, which lets a test compare a cue of two
  // sounds position by position.
  std::vector<Played> played() const {
    std::vector<Played> out;
    for (const std::string& line : traced("sound")) {
      const json j = json::parse(line);
      // A line without a result falls back to "" and is skipped like one that reports something
      // other than "played".
      if (j.value("result", "") != "played") continue;
      out.push_back({j["name"], j["key"], j["volume"].get<float>(), j["pitch"].get<float>()});
    }
    return out;
  }
  // Names of the traced pulses with the given result, in order. Repeats are kept, so the size
  // tells how often a cue pulsed.
  std::vector<std::string> pulses(std::string_view result = "played") const {
    std::vector<std::string> out;
    for (const std::string& line : traced("pulse")) {
      const json j = json::parse(line);
      if (j.value("result", "") == result) out.push_back(j["name"]);
    }
    return out;
  }
  // Calls the cue by name with every pitch drawn at `bits`, after every guard has run out.
  void call(const char* operation, std::uint32_t bits) {
    // 2.5 s outlasts the longest guard in the table, 2 s, so an earlier call of the same cue
    // cannot silence this one.
    run(2.5f);
    world.setRandom(std::make_unique<FixedRandom>(bits));
    // The trace restarts after the wait, otherwise anything traced during those 2.5 s would be
    // counted as part of the cue.
    engine::Trace::openMemory();
    // A fatal failure here leaves only this helper; the calling test goes on to its own
    // assertions.
    ASSERT_TRUE(sounds->callOperation(operation)) << operation << " is not an operation";
  }
};

// Each cue is called at both ends of its pitch range, then once more to probe its pulse guard.
// PlayFireBallSound, for example, must play at 0.8 and then at 1.2, and 1.5 s later it must not
// pulse, as its guard is 2 s. PlayPowerCharge, guarded for 1 s, must pulse again.
TEST_F(SoundCharacterTest, EveryCuePlaysItsSoundsAtItsVolumeAndPitchWithItsPulseAndShake) {
  boot();
  for (const Cue& cue : kCues) {
    SCOPED_TRACE(cue.operation);
    for (const auto& [bits, pitch] : {std::pair{0u, cue.pitchFrom}, std::pair{0xffffffffu, cue.pitchTo}}) {
      call(cue.operation, bits);
      const std::vector<Played> heard = played();
      // Fatal, since the loop below indexes cue.sounds by the position of the sound heard.
      ASSERT_EQ(heard.size(), cue.sounds.size());
      for (std::size_t i = 0; i < heard.size(); ++i) {
        // Order counts: PlaySplash has to trace Watercanon before Splash, both at the same volume
        // and pitch.
        EXPECT_EQ(heard[i].name, cue.sounds[i]);
        EXPECT_EQ(heard[i].key, "");
        EXPECT_FLOAT_EQ(heard[i].volume, cue.volume);
        EXPECT_NEAR(heard[i].pitch, pitch, 1e-5f);
      }
      const std::vector<std::string> felt = pulses();
      EXPECT_EQ(felt, *cue.pulse != '\0' ? std::vector<std::string>{cue.pulse} : std::vector<std::string>{});
      // A cue with strength 0 must leave no shake line at all, so an unwanted shake fails as
      // surely as a missing one.
      EXPECT_EQ(traced("camera_shake").size(), cue.shakeStrength > 0.0f ? 1u : 0u);
      if (cue.shakeStrength > 0.0f) {
        EXPECT_FLOAT_EQ(shake->strength, cue.shakeStrength);
      }
    }
    if (*cue.pulse == '\0') continue;
    // The pulse's guard: a second call after 1.5 s pulses again only when the guard is short.
    run(1.5f);
    // Drops the pulse of the previous call from the trace, so that the count below is that of the
    // repeat alone.
    engine::Trace::openMemory();
    sounds->callOperation(cue.operation);
    EXPECT_EQ(pulses().size(), cue.pulseDelta < 1.5f ? 1u : 0u);
  }
}

// The two waits bracket the delay of 0.2 s: nothing is heard after 0.16 s, one sound after 0.22 s.
// The second half uses a SoundCharacter on an object of its own, so that destroying it leaves the
// player's component intact.
TEST_F(SoundCharacterTest, TheCastCuePlaysAFifthOfASecondLaterUnlessItsObjectIsGone) {
  boot();
  engine::Trace::openMemory();
  sounds->PlayCastSound();
  EXPECT_TRUE(played().empty());
  run(0.16f);
  EXPECT_TRUE(played().empty());
  run(0.06f);
  ASSERT_EQ(played().size(), 1u);
  EXPECT_EQ(played().front().name, "Cast");

  engine::GameObject& other = world.createGameObject("Sounds");
  Quorvex::SoundCharacter& doomed = other.addComponent<Quorvex::SoundCharacter>();
  engine::Trace::openMemory();
  doomed.PlayCastSound();
  // Destroyed before any time passes, so the cast sound is still pending; the 0.5 s that follow
  // are well beyond its delay.
  world.destroy(other);
  run(0.5f);
  EXPECT_TRUE(played().empty());
}

TEST_F(SoundCharacterTest, RepeatGuardsAndKeysDecideWhatPlaysTwice) {
  boot();
  struct Case {
    const char* what;
    float gap;
    int plays;
  };
  for (const Case& c : {Case{"0.1 s apart", 0.1f, 2}, Case{"0.01 s apart", 0.0f, 1}}) {
    SCOPED_TRACE(c.what);
    // A second of silence lets the guard left by the previous case run out, so the first call of
    // each case plays.
    run(1.0f);
    engine::Trace::openMemory();
    sounds->PlayKunaiRain();
    run(c.gap);
    sounds->PlayKunaiRain();
    EXPECT_EQ(static_cast<int>(played().size()), c.plays);
  }

  // Bare objects suffice as enemies here, because only their transforms are handed to the cue.
  engine::Transform& first = world.createGameObject("EnemyA").transform();
  engine::Transform& second = world.createGameObject("EnemyB").transform();
  run(1.0f);
  engine::Trace::openMemory();
  // Three calls in one frame give two sounds and one pulse. The sound's guard is kept per key, so
  // EnemyB plays although EnemyA just did, while the second call for EnemyB is dropped. The pulse
  // is not split by enemy and fires for the first call only.
  sounds->PlayMutationSound(&first);
  sounds->PlayMutationSound(&second);
  sounds->PlayMutationSound(&second);
  const std::vector<Played> mutations = played();
  ASSERT_EQ(mutations.size(), 2u) << "one per enemy in the same frame";
  EXPECT_EQ(mutations[0].key, std::to_string(first.instanceId()));
  EXPECT_EQ(mutations[1].key, std::to_string(second.instanceId()));
  EXPECT_EQ(pulses(), std::vector<std::string>{"SoftImpact"});
}

// The same operation has the range 1.0 to 1.2 in the table; with this skin it must become 1.5 to
// 1.7.
TEST_F(SoundCharacterTest, TheJumpOfSkinFourIsHigher) {
  boot();
  data->SetCharacter("skin4");
  // The skin is chosen first and the character initialised afterwards. The label check proves the
  // skin is in use before pitches are measured.
  player->InitCharacter();
  ASSERT_EQ(player->Character()->label, "skin4");
  for (const auto& [bits, pitch] : {std::pair{0u, 1.5f}, std::pair{0xffffffffu, 1.7f}}) {
    call("PlayJumpSound", bits);
    ASSERT_EQ(played().size(), 1u);
    EXPECT_NEAR(played().front().pitch, pitch, 1e-5f);
  }
}

TEST_F(SoundCharacterTest, WithSoundEffectsOffTheCuesStillPulseAndShake) {
  boot();
  // Toggling returns the new setting, so this one line both switches the effects off and makes
  // sure they were on before.
  ASSERT_FALSE(Quorvex::QXBehaviour::qxManager()->dataManager()->ToggleSoundEffect());
  // The fire punch suits this test because its row has a pulse as well as a shake.
  call("PlayFirePunchSound", 0u);
  EXPECT_TRUE(played().empty());
  EXPECT_EQ(pulses(), std::vector<std::string>{"HeavyImpact"});
  EXPECT_EQ(traced("camera_shake").size(), 1u);
}

// Content validation learns from SoundsOf which clips the cues that animations call need; it must
// name exactly what each cue plays, and know every cue.
TEST(SoundCharacterSoundsTest, NamesWhatEachCuePlays) {
  // The table is compared with SoundsOf by exact content and order, so a sound missing from either
  // side fails.
  for (const Cue& cue : kCues) {
    const std::vector<std::string_view> named = Quorvex::SoundCharacter::SoundsOf(cue.operation);
    EXPECT_EQ(std::vector<std::string>(named.begin(), named.end()),
              std::vector<std::string>(cue.sounds.begin(), cue.sounds.end()))
        << cue.operation;
  }
  // This pass goes the other way, from the registered operations to SoundsOf, and so catches a
  // Play operation that the table forgot. A character built outside a world is enough for listing
  // names.
  const Quorvex::SoundCharacter character{};
  for (const std::string_view operation : character.operations().names()) {
    if (!operation.starts_with("Play")) continue;
    EXPECT_FALSE(Quorvex::SoundCharacter::SoundsOf(operation).empty()) << operation;
  }
  // A name that is not a cue gives an empty list instead of an error.
  EXPECT_TRUE(Quorvex::SoundCharacter::SoundsOf("ShootFireBall").empty());
}

}  // namespace
}  // namespace player_test
