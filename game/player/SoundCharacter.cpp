#include "game/player/SoundCharacter.h"

#include <string>

#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "game/enemies/Cam.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/services/QXManager.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrationManager.h"

namespace Quorvex {

namespace {

using Pulse = SoundCharacter::Pulse;
using Cue = SoundCharacter::Cue;
using ShakeSettings = SoundCharacter::ShakeSettings;

constexpr ShakeSettings FIRE_PUNCH_SHAKE{0.5f, 0.0f, 1, 0.15f, 0.03f};
constexpr ShakeSettings SWORD_IMPACT_SHAKE{0.2f, 0.0f, 1, 0.125f, 0.03f};

constexpr std::string_view HIGH_VOICE_SKIN = "skin4";

constexpr Cue SIGN{"Sign", 1.0f, 0.9f, 1.2f};
constexpr Cue CAST{"Cast", 1.0f, 0.9f, 1.1f};
constexpr Cue FAIL_CAST{"FailCast", 1.0f, 1.0f, 1.2f};
constexpr Cue JUMP{"Jumping", 1.0f, 1.0f, 1.2f};
constexpr Cue JUMP_HIGH_VOICE{"Jumping", 1.0f, 1.5f, 1.7f};
constexpr Cue LANDING{"Landing", 1.0f, 1.0f, 1.2f};
constexpr Cue FIRE_BALL{"FireBall", 1.0f, 0.8f, 1.2f, Pulse::Soft, 2.0f};
constexpr Cue LASER{"Laser", 1.0f, 0.8f, 1.2f, Pulse::Medium};
constexpr Cue PARALYSIS{"Paralysis", 1.0f, 0.8f, 1.2f, Pulse::Medium};
constexpr Cue SINGLE_PISTOL{"SinglePistol", 1.0f, 0.8f, 1.2f, Pulse::Soft};
constexpr Cue MUTATION{"Mutation", 1.0f, 1.0f, 1.2f, Pulse::Soft};
constexpr Cue INVOKE_BUGS{"Bats", 1.0f, 0.8f, 1.2f, Pulse::Medium};
constexpr Cue SHOOTING_BALLS{"ShootingBalls", 1.0f, 0.8f, 1.2f, Pulse::Soft};
constexpr Cue INVOKE_QUEEN_BUGS{"InvokeQueenBug", 1.0f, 0.8f, 1.2f, Pulse::Heavy};
constexpr Cue SHURIKENS{"Shurikens", 1.0f, 0.8f, 1.2f, Pulse::Soft};
constexpr Cue SHURIKENS_IMPACT{"ShurikenImpact", 0.3f, 0.8f, 1.2f};
constexpr Cue TORNADO{"Tornado", 1.0f, 0.8f, 1.2f};
constexpr Cue FIRE_PUNCH{"FirePunch", 1.0f, 0.8f, 1.2f, Pulse::Heavy, 2.0f, &FIRE_PUNCH_SHAKE};
constexpr Cue BALL_RAITON{"BallRaiton", 1.0f, 0.8f, 1.2f};
constexpr Cue BALL_RAITON_LAUNCH{"Mutation", 1.0f, 0.8f, 1.2f, Pulse::Soft};
constexpr Cue BLACK_HOLE{"BlackHole", 1.0f, 0.8f, 1.2f, Pulse::Soft};
constexpr Cue BUBBLE_BLAST{"BubbleBlast", 1.0f, 0.8f, 1.2f, Pulse::Soft};
constexpr Cue EXPLOSION{"Explosion2", 1.0f, 0.8f, 1.2f, Pulse::Heavy};
constexpr Cue GLOVE{"Glove", 1.0f, 0.8f, 1.2f};
constexpr Cue EXPLOSION_METEOR{"ExplosionMeteor", 1.0f, 0.8f, 1.2f, Pulse::Heavy};
constexpr Cue POWER_CHARGE{"PowerCharge", 1.0f, 0.8f, 1.2f, Pulse::Soft, 1.0f};
constexpr Cue ICE_CHARGE{"ChargeIce", 1.0f, 1.0f, 1.0f, Pulse::Soft, 1.0f};
constexpr Cue ICE_EXPLOSION{"IceExplosion", 1.0f, 0.8f, 1.2f, Pulse::Heavy};
constexpr Cue EXPLOSION_SIMPLE{"Explosion", 1.0f, 0.8f, 1.2f, Pulse::Medium};
constexpr Cue RESIZED{"Resized", 1.0f, 0.8f, 1.2f, Pulse::Soft};
constexpr Cue BREAK_ARMOR{"BreakArmor", 1.0f, 0.8f, 1.2f};
constexpr Cue FOOT{"Foot", 0.0f, 0.3f, 1.2f};
constexpr Cue SMOKE_NINJA{"Mutation", 0.5f, 1.1f, 1.6f};
constexpr Cue KATANA_DRAW{"SaberDraw", 1.0f, 0.8f, 1.2f};
constexpr Cue KATANA_SWING{"Swing", 1.0f, 0.8f, 1.2f, Pulse::Soft};
constexpr Cue LASER_MUTATION{"LaserMutation", 1.0f, 0.8f, 1.2f, Pulse::Soft};
constexpr Cue BUMPER{"Bumper", 1.0f, 0.8f, 1.2f, Pulse::Soft};
constexpr Cue CHARM{"Charm", 1.0f, 0.8f, 1.2f, Pulse::Soft};
constexpr Cue DARK_HANDS{"Bumper", 0.5f, 0.3f, 0.6f};
constexpr Cue DARK_HANDS_LAUNCH{"Bumper", 0.8f, 0.8f, 1.2f, Pulse::Soft};
constexpr Cue KUNAI_RAIN{"Shurikens", 0.5f, 0.3f, 0.7f};
constexpr Cue KUNAI_IMPACT{"ShurikenImpact", 0.1f, 0.8f, 1.2f};
constexpr Cue EDO_TENSEI{"EdoTensei", 1.0f, 0.8f, 1.2f, Pulse::Soft};
constexpr Cue COIN{"Coin", 1.0f, 0.8f, 1.2f};
constexpr Cue SPLASH{"Watercanon", 1.0f, 0.8f, 1.2f, Pulse::Heavy, 2.0f, nullptr, "Splash"};
constexpr Cue BOOST{"Boost", 1.0f, 0.8f, 1.2f};
constexpr Cue ULTIMATE_READY{"UltimateReady", 1.0f, 0.8f, 1.2f, Pulse::None, 0.03f, nullptr, "Explosion2"};
constexpr Cue FIRE_LASER{"Flamethrower", 1.0f, 0.8f, 1.2f, Pulse::Heavy, 2.0f};
constexpr Cue EARTH_QUAKE{"EarthQuake", 1.0f, 0.8f, 1.2f};
constexpr Cue SWORD_IMPACT{"SwordClash", 1.0f, 0.8f, 1.2f, Pulse::Heavy, 0.03f, &SWORD_IMPACT_SHAKE};
constexpr Cue UNROLLING_SCROLL{"UnrollingScroll", 1.0f, 0.8f, 1.2f};

Plumory::SoundManager* Sounds() {
  const Plumory::QXManager* services = QXBehaviour::qxManager();
  return services != nullptr ? services->soundManager() : nullptr;
}

}  // namespace

void SoundCharacter::Play(const Cue& cue) {
  RequestPulse(cue.pulse, cue.pulseDelta);
  if (cue.shake != nullptr) {
    if (Cam* camera = cam()) {
      const ShakeSettings& s = *cue.shake;
      camera->Shake(s.duration, s.delay, s.repeat, s.strength, s.step);
    }
  }
  PlaySound(cue.sound, cue.volume, cue.pitchFrom, cue.pitchTo);
  if (!cue.secondSound.empty()) PlaySound(cue.secondSound, cue.volume, cue.pitchFrom, cue.pitchTo);
}

void SoundCharacter::PlaySound(std::string_view sound, float volume, float pitchFrom, float pitchTo) {
  const float pitch = DrawPitch(pitchFrom, pitchTo);
  if (Plumory::SoundManager* sounds = Sounds()) sounds->PlayEffect(sound, volume, pitch, "", SOUND_DELTA);
}

float SoundCharacter::DrawPitch(float from, float to) {
  return from == to ? from : random().range(from, to);
}

void SoundCharacter::RequestPulse(Pulse pulse, float delta) {
  if (pulse == Pulse::None) return;
  const Plumory::QXManager* services = qxManager();
  Plumory::VibrationManager* vibration = services != nullptr ? services->vibrationManager() : nullptr;
  if (vibration == nullptr) return;
  switch (pulse) {
    case Pulse::Soft:
      return vibration->SoftImpact(delta, "");
    case Pulse::Light:
      return vibration->LightImpact(delta, "");
    case Pulse::Medium:
      return vibration->MediumImpact(delta, "");
    case Pulse::Heavy:
      return vibration->HeavyImpact(delta, "");
    case Pulse::None:
      return;
  }
}

void SoundCharacter::PlaySignSound() {
  Play(SIGN);
}

void SoundCharacter::PlayCastSound() {
  InvokeCallback(CAST_DELAY, [this] { Play(CAST); });
}

void SoundCharacter::PlayFailCastSound() {
  Play(FAIL_CAST);
}

void SoundCharacter::PlayJumpSound() {
  const Player* ninja = player();
  const Character* character = ninja != nullptr ? ninja->Character() : nullptr;
  const bool highVoice = character != nullptr && character->label == HIGH_VOICE_SKIN;
  Play(highVoice ? JUMP_HIGH_VOICE : JUMP);
}

void SoundCharacter::PlayLandingSound() {
  Play(LANDING);
}
void SoundCharacter::PlayFireBallSound() {
  Play(FIRE_BALL);
}
void SoundCharacter::PlayLaserSound() {
  Play(LASER);
}
void SoundCharacter::PlayParalysisSound() {
  Play(PARALYSIS);
}
void SoundCharacter::PlaySinglePistolSound() {
  Play(SINGLE_PISTOL);
}

void SoundCharacter::PlayMutationSound(engine::Transform* parent) {
  RequestPulse(MUTATION.pulse, MUTATION.pulseDelta);
  const float pitch = DrawPitch(MUTATION.pitchFrom, MUTATION.pitchTo);
  const std::string key = parent != nullptr ? std::to_string(parent->instanceId()) : std::string();
  if (Plumory::SoundManager* sounds = Sounds()) {
    sounds->PlayEffect(MUTATION.sound, MUTATION.volume, pitch, parent, MUTATION_HEARING_DISTANCE, false, key,
                       SOUND_DELTA);
  }
}

void SoundCharacter::PlayInvokeBugsSound() {
  Play(INVOKE_BUGS);
}
void SoundCharacter::PlayShootingBallsSound() {
  Play(SHOOTING_BALLS);
}
void SoundCharacter::PlayInvokeQueenBugsSound() {
  Play(INVOKE_QUEEN_BUGS);
}
void SoundCharacter::PlayShurikensSound() {
  Play(SHURIKENS);
}
void SoundCharacter::PlayShurikensImpactSound() {
  Play(SHURIKENS_IMPACT);
}
void SoundCharacter::PlayTornadoSound() {
  Play(TORNADO);
}
void SoundCharacter::PlayFirePunchSound() {
  Play(FIRE_PUNCH);
}
void SoundCharacter::PlayBallRaitonSound() {
  Play(BALL_RAITON);
}
void SoundCharacter::PlayBallRaitonLaunchSound() {
  Play(BALL_RAITON_LAUNCH);
}
void SoundCharacter::PlayBlackHoleSound() {
  Play(BLACK_HOLE);
}
void SoundCharacter::PlayBubbleBlastSound() {
  Play(BUBBLE_BLAST);
}
void SoundCharacter::PlayExplosionSound() {
  Play(EXPLOSION);
}
void SoundCharacter::PlayGloveSound() {
  Play(GLOVE);
}
void SoundCharacter::PlayExplosionMeteor() {
  Play(EXPLOSION_METEOR);
}
void SoundCharacter::PlayPowerCharge() {
  Play(POWER_CHARGE);
}
void SoundCharacter::PlayIceCharge() {
  Play(ICE_CHARGE);
}
void SoundCharacter::PlayIceExplosion() {
  Play(ICE_EXPLOSION);
}
void SoundCharacter::PlayExplosionSimple() {
  Play(EXPLOSION_SIMPLE);
}
void SoundCharacter::PlayResized() {
  Play(RESIZED);
}
void SoundCharacter::PlayBreakArmor() {
  Play(BREAK_ARMOR);
}
void SoundCharacter::PlayFoot() {
  Play(FOOT);
}
void SoundCharacter::PlaySmokeNinja() {
  Play(SMOKE_NINJA);
}
void SoundCharacter::PlayKatanaDraw() {
  Play(KATANA_DRAW);
}
void SoundCharacter::PlayKatanaSwing() {
  Play(KATANA_SWING);
}
void SoundCharacter::PlayLaserMutation() {
  Play(LASER_MUTATION);
}
void SoundCharacter::PlayBumper() {
  Play(BUMPER);
}
void SoundCharacter::PlayCharm() {
  Play(CHARM);
}
void SoundCharacter::PlayDarkHands() {
  Play(DARK_HANDS);
}
void SoundCharacter::PlayDarkHandsLaunch() {
  Play(DARK_HANDS_LAUNCH);
}
void SoundCharacter::PlayKunaiRain() {
  Play(KUNAI_RAIN);
}
void SoundCharacter::PlayKunaiImpact() {
  Play(KUNAI_IMPACT);
}
void SoundCharacter::PlayEdoTensei() {
  Play(EDO_TENSEI);
}
void SoundCharacter::PlayCoin() {
  Play(COIN);
}
void SoundCharacter::PlaySplash() {
  Play(SPLASH);
}
void SoundCharacter::PlayBoost() {
  Play(BOOST);
}
void SoundCharacter::PlayUltimateReady() {
  Play(ULTIMATE_READY);
}
void SoundCharacter::PlayFireLaser() {
  Play(FIRE_LASER);
}
void SoundCharacter::PlayEarthQuake() {
  Play(EARTH_QUAKE);
}
void SoundCharacter::PlaySwordImpact() {
  Play(SWORD_IMPACT);
}
void SoundCharacter::PlayUnrollingScroll() {
  Play(UNROLLING_SCROLL);
}

const engine::OperationTable& SoundCharacter::operations() const {
  using S = SoundCharacter;
  static const engine::OperationTable table =
      engine::OperationTable::Builder<S>(QXBehaviour::operations())
          .add("PlaySignSound", &S::PlaySignSound)
          .add("PlayCastSound", &S::PlayCastSound)
          .add("PlayFailCastSound", &S::PlayFailCastSound)
          .add("PlayJumpSound", &S::PlayJumpSound)
          .add("PlayLandingSound", &S::PlayLandingSound)
          .add("PlayFireBallSound", &S::PlayFireBallSound)
          .add("PlayLaserSound", &S::PlayLaserSound)
          .add("PlayParalysisSound", &S::PlayParalysisSound)
          .add("PlaySinglePistolSound", &S::PlaySinglePistolSound)
          .add("PlayInvokeBugsSound", &S::PlayInvokeBugsSound)
          .add("PlayShootingBallsSound", &S::PlayShootingBallsSound)
          .add("PlayInvokeQueenBugsSound", &S::PlayInvokeQueenBugsSound)
          .add("PlayShurikensSound", &S::PlayShurikensSound)
          .add("PlayShurikensImpactSound", &S::PlayShurikensImpactSound)
          .add("PlayTornadoSound", &S::PlayTornadoSound)
          .add("PlayFirePunchSound", &S::PlayFirePunchSound)
          .add("PlayBallRaitonSound", &S::PlayBallRaitonSound)
          .add("PlayBallRaitonLaunchSound", &S::PlayBallRaitonLaunchSound)
          .add("PlayBlackHoleSound", &S::PlayBlackHoleSound)
          .add("PlayBubbleBlastSound", &S::PlayBubbleBlastSound)
          .add("PlayExplosionSound", &S::PlayExplosionSound)
          .add("PlayGloveSound", &S::PlayGloveSound)
          .add("PlayExplosionMeteor", &S::PlayExplosionMeteor)
          .add("PlayPowerCharge", &S::PlayPowerCharge)
          .add("PlayIceCharge", &S::PlayIceCharge)
          .add("PlayIceExplosion", &S::PlayIceExplosion)
          .add("PlayExplosionSimple", &S::PlayExplosionSimple)
          .add("PlayResized", &S::PlayResized)
          .add("PlayBreakArmor", &S::PlayBreakArmor)
          .add("PlayFoot", &S::PlayFoot)
          .add("PlaySmokeNinja", &S::PlaySmokeNinja)
          .add("PlayKatanaDraw", &S::PlayKatanaDraw)
          .add("PlayKatanaSwing", &S::PlayKatanaSwing)
          .add("PlayLaserMutation", &S::PlayLaserMutation)
          .add("PlayBumper", &S::PlayBumper)
          .add("PlayCharm", &S::PlayCharm)
          .add("PlayDarkHands", &S::PlayDarkHands)
          .add("PlayDarkHandsLaunch", &S::PlayDarkHandsLaunch)
          .add("PlayKunaiRain", &S::PlayKunaiRain)
          .add("PlayKunaiImpact", &S::PlayKunaiImpact)
          .add("PlayEdoTensei", &S::PlayEdoTensei)
          .add("PlayCoin", &S::PlayCoin)
          .add("PlaySplash", &S::PlaySplash)
          .add("PlayBoost", &S::PlayBoost)
          .add("PlayUltimateReady", &S::PlayUltimateReady)
          .add("PlayFireLaser", &S::PlayFireLaser)
          .add("PlayEarthQuake", &S::PlayEarthQuake)
          .add("PlaySwordImpact", &S::PlaySwordImpact)
          .add("PlayUnrollingScroll", &S::PlayUnrollingScroll)
          .build();
  return table;
}

}  // namespace Quorvex
