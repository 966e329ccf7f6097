#pragma once

#include <string_view>
#include <vector>

#include "game/core/QXBehaviour.h"

namespace engine {
class Transform;
}

namespace Quorvex {

// The sound cues of the jutsu, of the skill objects and of a few world events. Each cue requests,
// in this order, its haptic pulse, its camera shake and its sound effect(s), most of them with a
// pitch drawn at random per call; the animations call the cues that code does not. Stateless:
// every instance behaves alike.
class SoundCharacter : public QXBehaviour {
  ENGINE_COMPONENT(SoundCharacter)

 public:
  enum class Pulse { None, Soft, Light, Medium, Heavy };
  struct ShakeSettings {
    float duration;
    float delay;
    int repeat;
    float strength;
    float step;
  };
  // One cue: its sound (and optional second sound, each drawing its own pitch), the volume, the
  // pitch range, the haptic pulse with its repeat guard, and the camera shake if any.
  struct Cue {
    std::string_view sound;
    float volume;
    float pitchFrom;
    float pitchTo;
    Pulse pulse = Pulse::None;
    float pulseDelta = 0.03f;
    const ShakeSettings* shake = nullptr;
    std::string_view secondSound = {};
  };

  static constexpr float SOUND_DELTA = 0.03f;
  static constexpr float CAST_DELAY = 0.2f;
  static constexpr float MUTATION_HEARING_DISTANCE = 500.0f;

  void PlaySignSound();
  // Plays "Cast" CAST_DELAY seconds later, unless this object is gone by then.
  void PlayCastSound();
  void PlayFailCastSound();
  // Higher pitched for the skin "skin4"; reads the player's character when called.
  void PlayJumpSound();
  void PlayLandingSound();
  void PlayFireBallSound();
  void PlayLaserSound();
  void PlayParalysisSound();
  void PlaySinglePistolSound();
  // Positional, on `parent`, keyed by its instance number so that two enemies both sound.
  void PlayMutationSound(engine::Transform* parent);
  void PlayInvokeBugsSound();
  void PlayShootingBallsSound();
  void PlayInvokeQueenBugsSound();
  void PlayShurikensSound();
  void PlayShurikensImpactSound();
  void PlayTornadoSound();
  void PlayFirePunchSound();
  void PlayBallRaitonSound();
  void PlayBallRaitonLaunchSound();
  void PlayBlackHoleSound();
  void PlayBubbleBlastSound();
  void PlayExplosionSound();
  void PlayGloveSound();
  void PlayExplosionMeteor();
  void PlayPowerCharge();
  void PlayIceCharge();
  void PlayIceExplosion();
  void PlayExplosionSimple();
  void PlayResized();
  void PlayBreakArmor();
  void PlayFoot();
  void PlaySmokeNinja();
  void PlayKatanaDraw();
  void PlayKatanaSwing();
  void PlayLaserMutation();
  void PlayBumper();
  void PlayCharm();
  void PlayDarkHands();
  void PlayDarkHandsLaunch();
  void PlayKunaiRain();
  void PlayKunaiImpact();
  void PlayEdoTensei();
  void PlayCoin();
  void PlaySplash();
  void PlayBoost();
  void PlayUltimateReady();
  void PlayFireLaser();
  void PlayEarthQuake();
  void PlaySwordImpact();
  void PlayUnrollingScroll();

  // The sounds the cue operation named `operation` plays (animations call the cues by name);
  // empty for a name that is no cue of this class.
  static std::vector<std::string_view> SoundsOf(std::string_view operation);

  const engine::OperationTable& operations() const override;

 private:
  void Play(const Cue& cue);
  void PlaySound(std::string_view sound, float volume, float pitchFrom, float pitchTo);
  static void RequestPulse(Pulse pulse, float delta);
  float DrawPitch(float from, float to);
};

}  // namespace Quorvex
