/*
 * Turns named sound operations into haptic, camera and audio requests. The tuning lives in
 * constant cue records, and nearly all operations just hand their record to Play, which passes it
 * on to the vibration service, the camera and the sound service. The jump picks between two
 * records, the cast is delayed, and the mutation sound takes its own path because it is tied to a
 * transform. Two tables refer to operations by name: one maps a name to its cue for content
 * checks, the other maps it to the method to call. A renamed operation must be changed in both.
 */
#include "game/player/SoundCharacter.h"

#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "game/enemies/Cam.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/services/QXManager.h"
#include "game/services/SoundManager.h"
#include "game/services/SoundNames.h"
#include "game/services/VibrationManager.h"

namespace Quorvex {

namespace {

using Pulse = SoundCharacter::Pulse;
using Cue = SoundCharacter::Cue;
using ShakeSettings = SoundCharacter::ShakeSettings;
using Plumory::SoundNames;

// Values are positional: duration, delay, repeat, strength, step. Cues keep a pointer to these
// records, so they need static lifetime and must be declared before the cues that use them.
constexpr ShakeSettings FIRE_PUNCH_SHAKE{0.5f, 0.0f, 1, 0.15f, 0.03f};
constexpr ShakeSettings SWORD_IMPACT_SHAKE{0.2f, 0.0f, 1, 0.125f, 0.03f};

// Compared for exact equality with the character's label in PlayJumpSound, so case matters.
constexpr std::string_view HIGH_VOICE_SKIN = "skin4";

// Cue values are positional: sound, volume, lowest pitch, highest pitch, then optionally pulse,
// pulse guard, shake and second sound. A cue that stops after the pitches, like this one, requests
// no pulse and no shake.
constexpr Cue SIGN{SoundNames::SIGN, 1.0f, 0.9f, 1.2f};
constexpr Cue CAST{SoundNames::CAST, 1.0f, 0.9f, 1.1f};
constexpr Cue FAIL_CAST{SoundNames::FAIL_CAST, 1.0f, 1.0f, 1.2f};
constexpr Cue JUMP{SoundNames::JUMPING, 1.0f, 1.0f, 1.2f};
// Same sound and volume as JUMP, but the range 1.5 to 1.7 lies wholly above JUMP's 1.0 to 1.2, so
// the two voices never share a pitch.
constexpr Cue JUMP_HIGH_VOICE{SoundNames::JUMPING, 1.0f, 1.5f, 1.7f};
constexpr Cue LANDING{SoundNames::LANDING, 1.0f, 1.0f, 1.2f};
// The last value replaces the default pulse guard of 0.03 with 2.0. It affects the pulse alone;
// the sound is requested with SOUND_DELTA whatever the cue says.
constexpr Cue FIRE_BALL{SoundNames::FIRE_BALL, 1.0f, 0.8f, 1.2f, Pulse::Soft, 2.0f};
constexpr Cue LASER{SoundNames::LASER, 1.0f, 0.8f, 1.2f, Pulse::Medium};
constexpr Cue PARALYSIS{SoundNames::PARALYSIS, 1.0f, 0.8f, 1.2f, Pulse::Medium};
constexpr Cue SINGLE_PISTOL{SoundNames::SINGLE_PISTOL, 1.0f, 0.8f, 1.2f, Pulse::Soft};
constexpr Cue MUTATION{SoundNames::MUTATION, 1.0f, 1.0f, 1.2f, Pulse::Soft};
constexpr Cue INVOKE_BUGS{SoundNames::BATS, 1.0f, 0.8f, 1.2f, Pulse::Medium};
constexpr Cue SHOOTING_BALLS{SoundNames::SHOOTING_BALLS, 1.0f, 0.8f, 1.2f, Pulse::Soft};
constexpr Cue INVOKE_QUEEN_BUGS{SoundNames::INVOKE_QUEEN_BUG, 1.0f, 0.8f, 1.2f, Pulse::Heavy};
constexpr Cue SHURIKENS{SoundNames::SHURIKENS, 1.0f, 0.8f, 1.2f, Pulse::Soft};
// Reduced to 0.3 of full volume; KUNAI_IMPACT uses the same sound at 0.1.
constexpr Cue SHURIKENS_IMPACT{SoundNames::SHURIKEN_IMPACT, 0.3f, 0.8f, 1.2f};
constexpr Cue TORNADO{SoundNames::TORNADO, 1.0f, 0.8f, 1.2f};
// Fills every member except the second sound: heavy pulse, guard of 2.0, and a pointer to its
// shake record.
constexpr Cue FIRE_PUNCH{SoundNames::FIRE_PUNCH, 1.0f, 0.8f, 1.2f, Pulse::Heavy, 2.0f, &FIRE_PUNCH_SHAKE};
constexpr Cue BALL_RAITON{SoundNames::BALL_RAITON, 1.0f, 0.8f, 1.2f};
// Uses the same sound name as MUTATION, but goes through Play, so it is not attached to a
// transform.
constexpr Cue BALL_RAITON_LAUNCH{SoundNames::MUTATION, 1.0f, 0.8f, 1.2f, Pulse::Soft};
constexpr Cue BLACK_HOLE{SoundNames::BLACK_HOLE, 1.0f, 0.8f, 1.2f, Pulse::Soft};
constexpr Cue BUBBLE_BLAST{SoundNames::BUBBLE_BLAST, 1.0f, 0.8f, 1.2f, Pulse::Soft};
constexpr Cue EXPLOSION{SoundNames::EXPLOSION2, 1.0f, 0.8f, 1.2f, Pulse::Heavy};
constexpr Cue GLOVE{SoundNames::GLOVE, 1.0f, 0.8f, 1.2f};
constexpr Cue EXPLOSION_METEOR{SoundNames::EXPLOSION_METEOR, 1.0f, 0.8f, 1.2f, Pulse::Heavy};
constexpr Cue POWER_CHARGE{SoundNames::POWER_CHARGE, 1.0f, 0.8f, 1.2f, Pulse::Soft, 1.0f};
// Equal pitch bounds make DrawPitch return exactly 1.0 without drawing a random number.
constexpr Cue ICE_CHARGE{SoundNames::CHARGE_ICE, 1.0f, 1.0f, 1.0f, Pulse::Soft, 1.0f};
constexpr Cue ICE_EXPLOSION{SoundNames::ICE_EXPLOSION, 1.0f, 0.8f, 1.2f, Pulse::Heavy};
constexpr Cue EXPLOSION_SIMPLE{SoundNames::EXPLOSION, 1.0f, 0.8f, 1.2f, Pulse::Medium};
constexpr Cue RESIZED{SoundNames::RESIZED, 1.0f, 0.8f, 1.2f, Pulse::Soft};
constexpr Cue BREAK_ARMOR{SoundNames::BREAK_ARMOR, 1.0f, 0.8f, 1.2f};
constexpr Cue FOOT{SoundNames::FOOT, 0.0f, 0.3f, 1.2f};
constexpr Cue SMOKE_NINJA{SoundNames::MUTATION, 0.5f, 1.1f, 1.6f};
constexpr Cue KATANA_DRAW{SoundNames::SABER_DRAW, 1.0f, 0.8f, 1.2f};
constexpr Cue KATANA_SWING{SoundNames::SWING, 1.0f, 0.8f, 1.2f, Pulse::Soft};
constexpr Cue LASER_MUTATION{SoundNames::LASER_MUTATION, 1.0f, 0.8f, 1.2f, Pulse::Soft};
constexpr Cue BUMPER{SoundNames::BUMPER, 1.0f, 0.8f, 1.2f, Pulse::Soft};
constexpr Cue CHARM{SoundNames::CHARM, 1.0f, 0.8f, 1.2f, Pulse::Soft};
// Reuses the BUMPER sound at half volume and pitch 0.3 to 0.6, entirely below the 0.8 to 1.2 of
// the launch cue that follows, which makes one sound serve two distinct effects.
constexpr Cue DARK_HANDS{SoundNames::BUMPER, 0.5f, 0.3f, 0.6f};
constexpr Cue DARK_HANDS_LAUNCH{SoundNames::BUMPER, 0.8f, 0.8f, 1.2f, Pulse::Soft};
// The SHURIKENS sound again, at half volume and lowered to 0.3 to 0.7; unlike SHURIKENS it asks
// for no pulse.
constexpr Cue KUNAI_RAIN{SoundNames::SHURIKENS, 0.5f, 0.3f, 0.7f};
constexpr Cue KUNAI_IMPACT{SoundNames::SHURIKEN_IMPACT, 0.1f, 0.8f, 1.2f};
constexpr Cue EDO_TENSEI{SoundNames::EDO_TENSEI, 1.0f, 0.8f, 1.2f, Pulse::Soft};
constexpr Cue COIN{SoundNames::COIN, 1.0f, 0.8f, 1.2f};
// The nullptr means no shake and is there to reach the last member, the second sound, since the
// values are positional. Both sounds share this volume and pitch range.
constexpr Cue SPLASH{SoundNames::WATERCANON, 1.0f, 0.8f,    1.2f,
                     Pulse::Heavy,           2.0f, nullptr, SoundNames::SPLASH};
constexpr Cue BOOST{SoundNames::BOOST, 1.0f, 0.8f, 1.2f};
// Pulse::None makes the 0.03 after it irrelevant; that value and the nullptr only hold the places
// before the second sound.
constexpr Cue ULTIMATE_READY{SoundNames::ULTIMATE_READY, 1.0f, 0.8f, 1.2f, Pulse::None, 0.03f, nullptr,
                             SoundNames::EXPLOSION2};
constexpr Cue FIRE_LASER{SoundNames::FLAMETHROWER, 1.0f, 0.8f, 1.2f, Pulse::Heavy, 2.0f};
constexpr Cue EARTH_QUAKE{SoundNames::EARTH_QUAKE, 1.0f, 0.8f, 1.2f};
// The guard repeats the default 0.03 because the shake pointer comes after it.
constexpr Cue SWORD_IMPACT{SoundNames::SWORD_CLASH, 1.0f, 0.8f, 1.2f, Pulse::Heavy, 0.03f,
                           &SWORD_IMPACT_SHAKE};
constexpr Cue UNROLLING_SCROLL{SoundNames::UNROLLING_SCROLL, 1.0f, 0.8f, 1.2f};

// Which cue each operation plays, for content checks of the animations that call them by name.
struct CueOperation {
  // Must match the name used by the animation exactly; SoundsOf compares it case-sensitively.
  std::string_view operation;
  // Points at a constant of static lifetime, never null in the table below.
  const Cue* cue;
};
// Nothing ties an entry to the method of the same name, so a method switched to another cue needs
// its row changed too. PlayJumpSound has one row for its two cues, which is enough because both
// use the same sound name.
constexpr CueOperation CUE_OPERATIONS[] = {
    {"PlaySignSound", &SIGN},
    {"PlayCastSound", &CAST},
    {"PlayFailCastSound", &FAIL_CAST},
    {"PlayJumpSound", &JUMP},
    {"PlayLandingSound", &LANDING},
    {"PlayFireBallSound", &FIRE_BALL},
    {"PlayLaserSound", &LASER},
    {"PlayParalysisSound", &PARALYSIS},
    {"PlaySinglePistolSound", &SINGLE_PISTOL},
    {"PlayInvokeBugsSound", &INVOKE_BUGS},
    {"PlayShootingBallsSound", &SHOOTING_BALLS},
    {"PlayInvokeQueenBugsSound", &INVOKE_QUEEN_BUGS},
    {"PlayShurikensSound", &SHURIKENS},
    {"PlayShurikensImpactSound", &SHURIKENS_IMPACT},
    {"PlayTornadoSound", &TORNADO},
    {"PlayFirePunchSound", &FIRE_PUNCH},
    {"PlayBallRaitonSound", &BALL_RAITON},
    {"PlayBallRaitonLaunchSound", &BALL_RAITON_LAUNCH},
    {"PlayBlackHoleSound", &BLACK_HOLE},
    {"PlayBubbleBlastSound", &BUBBLE_BLAST},
    {"PlayExplosionSound", &EXPLOSION},
    {"PlayGloveSound", &GLOVE},
    {"PlayExplosionMeteor", &EXPLOSION_METEOR},
    {"PlayPowerCharge", &POWER_CHARGE},
    {"PlayIceCharge", &ICE_CHARGE},
    {"PlayIceExplosion", &ICE_EXPLOSION},
    {"PlayExplosionSimple", &EXPLOSION_SIMPLE},
    {"PlayResized", &RESIZED},
    {"PlayBreakArmor", &BREAK_ARMOR},
    {"PlayFoot", &FOOT},
    {"PlaySmokeNinja", &SMOKE_NINJA},
    {"PlayKatanaDraw", &KATANA_DRAW},
    {"PlayKatanaSwing", &KATANA_SWING},
    {"PlayLaserMutation", &LASER_MUTATION},
    {"PlayBumper", &BUMPER},
    {"PlayCharm", &CHARM},
    {"PlayDarkHands", &DARK_HANDS},
    {"PlayDarkHandsLaunch", &DARK_HANDS_LAUNCH},
    {"PlayKunaiRain", &KUNAI_RAIN},
    {"PlayKunaiImpact", &KUNAI_IMPACT},
    {"PlayEdoTensei", &EDO_TENSEI},
    {"PlayCoin", &COIN},
    {"PlaySplash", &SPLASH},
    {"PlayBoost", &BOOST},
    {"PlayUltimateReady", &ULTIMATE_READY},
    {"PlayFireLaser", &FIRE_LASER},
    {"PlayEarthQuake", &EARTH_QUAKE},
    {"PlaySwordImpact", &SWORD_IMPACT},
    {"PlayUnrollingScroll", &UNROLLING_SCROLL},
    {"PlayMutationSound", &MUTATION},
};

// Looks the service up afresh on each call and gives null when either the service holder or the
// sound service is absent, so callers must test the result.
Plumory::SoundManager* Sounds() {
  const Plumory::QXManager* services = QXBehaviour::qxManager();
  return services != nullptr ? services->soundManager() : nullptr;
}

}  // namespace

// Each of the three outputs is optional on its own: a missing vibration service, camera or sound
// service drops that part and the rest still goes ahead. For SWORD_IMPACT this gives a heavy pulse
// with guard 0.03, then a shake of duration 0.2 and strength 0.125, then one sound at a pitch
// between 0.8 and 1.2.
void SoundCharacter::Play(const Cue& cue) {
  RequestPulse(cue.pulse, cue.pulseDelta);
  if (cue.shake != nullptr) {
    // Without a camera only the shake is dropped; the sound below is still requested.
    if (Cam* camera = cam()) {
      const ShakeSettings& s = *cue.shake;
      camera->Shake(s.duration, s.delay, s.repeat, s.strength, s.step);
    }
  }
  PlaySound(cue.sound, cue.volume, cue.pitchFrom, cue.pitchTo);
  // A separate PlaySound call means a separate pitch draw, so the two sounds of one cue may come
  // out at, say, 0.9 and 1.1.
  if (!cue.secondSound.empty()) PlaySound(cue.secondSound, cue.volume, cue.pitchFrom, cue.pitchTo);
}

// The pitch is drawn before the service is looked up, so the random generator advances by the same
// amount whether or not sound is available. Moving the draw inside the condition would change
// later random results.
void SoundCharacter::PlaySound(std::string_view sound, float volume, float pitchFrom, float pitchTo) {
  const float pitch = DrawPitch(pitchFrom, pitchTo);
  if (Plumory::SoundManager* sounds = Sounds()) sounds->PlayEffect(sound, volume, pitch, "", SOUND_DELTA);
}

// Exact float comparison is enough here, as the bounds come straight from cue constants. A fixed
// pitch leaves the random generator untouched.
float SoundCharacter::DrawPitch(float from, float to) {
  return from == to ? from : random().range(from, to);
}

// Silently does nothing for Pulse::None or when there is no vibration service. The delta is handed
// to the service unchanged; no timing is kept here.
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
    // Cannot be reached after the early return above; it keeps the switch covering every
    // enumerator, so a compiler that warns about unhandled values can point out a newly added one.
    case Pulse::None:
      return;
  }
}

void SoundCharacter::PlaySignSound() {
  Play(SIGN);
}

// The whole cue runs inside the callback, so its pitch is drawn when the delay of 0.2 seconds
// ends, not when this is called. Two calls schedule two independent callbacks.
void SoundCharacter::PlayCastSound() {
  InvokeCallback(CAST_DELAY, [this] { Play(CAST); });
}

void SoundCharacter::PlayFailCastSound() {
  Play(FAIL_CAST);
}

// A missing player or character falls back to the normal voice. The label is read on each call, so
// a change of skin takes effect at the next jump.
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

// Does the work of Play by hand because Play has no way to pass a transform. It reads only the
// sound, volume, pitch range and pulse of MUTATION, so a shake or second sound added to that cue
// would have no effect here. The pulse is requested even when no sound service exists.
void SoundCharacter::PlayMutationSound(engine::Transform* parent) {
  RequestPulse(MUTATION.pulse, MUTATION.pulseDelta);
  const float pitch = DrawPitch(MUTATION.pitchFrom, MUTATION.pitchTo);
  // An instance number of 42 gives the key "42". The null test protects the instanceId call.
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
// Requests a heavy pulse with guard 2.0, a shake of duration 0.5 and strength 0.15, then the sound
// at a pitch from 0.8 to 1.2.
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
// The pulse guard for this cue is 1.0, between the default 0.03 and the 2.0 of the fire ball.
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
// Two sounds follow one heavy pulse; they are requested back to back in the same call, the water
// cannon first.
void SoundCharacter::PlaySplash() {
  Play(SPLASH);
}
void SoundCharacter::PlayBoost() {
  Play(BOOST);
}
// No pulse and no shake, only two sounds in succession at full volume.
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

// Scans the whole table and does not stop at a match, so a name listed twice would return the
// sounds of both rows. "PlaySplash" gives two entries, main sound first, and "PlayCoin" gives one.
// The views refer to constants of static lifetime, so callers may keep them.
std::vector<std::string_view> SoundCharacter::SoundsOf(std::string_view operation) {
  std::vector<std::string_view> sounds;
  for (const CueOperation& entry : CUE_OPERATIONS) {
    if (entry.operation != operation) continue;
    sounds.push_back(entry.cue->sound);
    // An empty second sound means the cue has none, the same test Play uses, so the result agrees
    // with what is played.
    if (!entry.cue->secondSound.empty()) sounds.push_back(entry.cue->secondSound);
  }
  return sounds;
}

// Lets an operation be found by its name. Each method registered here takes no argument;
// PlayMutationSound, which needs a transform, is not among them.
const engine::OperationTable& SoundCharacter::operations() const {
  using S = SoundCharacter;
  // Built once, on the first call, and shared by all instances; C++ makes this initialisation
  // thread-safe. The builder starts from the base class's table. A new cue method needs a line
  // here to be callable by name and a row in CUE_OPERATIONS for SoundsOf to report it.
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
  // The reference stays valid until the program ends, because the table is a static local.
  return table;
}

}  // namespace Quorvex
