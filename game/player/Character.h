#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "engine/core/InplaceFunction.h"
#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class Animator;
class Camera;
class GameObject;
class ParticleSystem;
class Template;
class Transform;
}  // namespace engine

namespace Quorvex {

class Enemy;
struct SkillDatas;
struct SkillsDictionary;

// A playable character (skin) of the catalogue, on the root of its template "Characters/Character<n>".
// Its animator plays every jutsu: a jutsu's clip calls the operations below at its keyed moments
// (launch, freeze, summon) and ends with the unlock calls of ResetActionSkill.
//
// Launch positions are offsets from the shooting point P (the world position of `shootingPos`);
// F and R are the character's forward and right axes, Q its world rotation and L the upgrade
// level of the skill launched, read when it is launched.
class Character : public QXBehaviour {
  ENGINE_COMPONENT(Character)

 public:
  // The launch set-up of a projectile: called with the new object, its skill data and level
  // before ShootProjectile returns and before any physics step.
  using LaunchSetup = engine::InplaceFunction<void(engine::GameObject&, const SkillDatas&, int)>;

  // Projectile and explosion templates are "Templates/Skills/<name>.json" for the names of the
  // skill data.
  static constexpr std::string_view SKILL_TEMPLATES = "Templates/Skills/";
  // Seconds before a Boost (or a seism) ends by itself.
  static constexpr float BOOST_DURATION = 8.0f;
  // The skill name the ultimate plays under; it has no upgrade level, so it reads level 0.
  static constexpr std::string_view ULTIMATE = "Ultimate";
  // The ultimate's shock wave: the sphere grows to this uniform scale in this many seconds.
  static constexpr float SHOCKWAVE_SCALE = 10.0f;
  static constexpr float SHOCKWAVE_TIME = 0.5f;

  // The Boost jutsu's effects on the right and left hands, off by default.
  engine::Ref<engine::GameObject> fxBoostR;
  engine::Ref<engine::GameObject> fxBoostL;
  // The shooting point in front of the hands.
  engine::Ref<engine::Transform> shootingPos;
  // The ultimate's shock-wave sphere: scaled to nothing and off until the ultimate uses it.
  engine::Ref<engine::Transform> ultimateBump;
  // The name the progress record stores for this character (selection and unlock flag).
  std::string label;
  // The skin's icon and price.
  engine::AssetRef sprite;
  int cost = 0;
  // The camera that renders the hands.
  engine::Ref<engine::Camera> camHands;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
  const engine::OperationTable& operations() const override;

  // The animator of this character's own object, taken when created.
  engine::Animator* animator() const;

  // Loads the projectile and explosion templates of every skill at the level the player has it,
  // and holds them until the next call: a map calls it as it starts, so a first cast reads its
  // template from memory instead of parsing it in the middle of play.
  void HoldSkillTemplates();

  // Plays the jutsu `skillName`: it becomes the player's current skill, the animator goes back to
  // its defaults and the trigger of that name fires.
  void PlaySkill(const std::string& skillName);
  // The gesture of a word that is no combo. A word holding ultimate signs, tapped while the
  // ultimate plays, is no fumble: the gesture would cut the ultimate short, so nothing plays.
  void Fail();
  // One more sign of the word being tapped, with its gesture, except for an ultimate sign while
  // the ultimate plays.
  void ActionHand(const std::string& action);
  // Feedback of a sign press (camera shake, haptic pulse, fire wave at the hands); the heavy one
  // shakes harder.
  void ShakeHands();
  void HeavyShakeHands();

  // The common launcher: instantiates the projectile template of `projectileName` at level L at
  // P + `position` with world rotation `rotation` under the game's trash, runs `action` on it
  // and, when the skill data gives level L a life time, schedules its end of life, which fades
  // it out over `fadeDuration` seconds or replaces it by its explosion. Null when the skill has
  // no data or template for L.
  engine::GameObject* ShootProjectile(std::string_view projectileName, const glm::vec3& position,
                                      const glm::quat& rotation, float fadeDuration, LaunchSetup action);
  // Stops a projectile hurting: its particle systems stop looping, its rigid body becomes
  // kinematic and the first collider in it is disabled.
  void FadeParticles(engine::GameObject& parent);

  // Projectiles.
  void ShootFireBall();
  void ShootLaserBall();
  void ShootPistolBall(int index);
  void ShootTornado();
  void ShootBallRaiton();
  void ShootKatanaSlash(float angleY);
  void InvokeExplosionBall();
  void InvokeShuriken();
  void ShootBumper(float offset);
  void ShootBubble();
  void ShootKunai();
  // The black hole goes where the aim lands (AimRay), lying on the surface there; the aim mark
  // (BlackHoleAim) shows that point while the word is tapped and the clip plays. Aiming only
  // traces where the aim lands now.
  void AimBlackHole();
  void ShootBlackHole();
  // Black holes this character has placed.
  int blackHolesShot() const { return _blackHolesShot; }

  // Summons.
  void InvokeBugsStart();
  void InvokeQueenBugStart();

  // Jutsu over the enemies of the running step.
  void ParalysisStart();
  void Resizing();
  void FearEnemies();
  // Every enemy of the running step dies at once and breaks into pieces.
  void ActivateSeism();

  void ActivateBoost();
  void DesactivateBoost();

  // Speeds the animation up by the skill's animationSpeed at its level, saving the speed first;
  // EndSpeedUp puts the saved speed back.
  void SpeedUp(const std::string& skillName);
  void EndSpeedUp();
  // The unlock hook of the jutsu animations, then EndSpeedUp. The unlock that ends the
  // "Ultimate" (its own reset call, or that of a fail gesture cutting it short) also ends the
  // in-game menu's ultimate.
  void ResetActionSkill(int level);

  // The ultimate, called by the "Ultimate" clip: the panel of ultimate signs, the growing
  // shock-wave sphere with its fire ring, the bug pack, the sword pack and the mutation of every
  // enemy of the running step.
  void PanelUltimateActivate();
  void UltimateShockwave();
  void InvokeUltimateBugsStart();
  void InvokeUltimateSwordStart();
  void ActivateUltimateMutation();

  float baseAnimSpeed() const { return _baseAnimSpeed; }

 private:
  glm::vec3 ShootingPoint() const;
  glm::quat Yawed(float degrees) const;
  static float FanAngle(int i);
  void EndOfLife(engine::GameObject& projectile, const SkillsDictionary& skill, int level,
                 float fadeDuration);
  engine::GameObject* Spawn(const engine::Template& original, const glm::vec3& position,
                            const glm::quat& rotation);
  void SetVelocity(engine::GameObject& projectile, const SkillDatas& datas, int level) const;
  void PushBubble(engine::GameObject& bubble, const SkillDatas& datas, int level);
  void HandFeedback(float strength, bool heavy);
  // The enemies placed directly under the running step, in a buffer the next call refills.
  const std::vector<Enemy*>& EnemiesOfRunningStep();
  // SKILL_TEMPLATES followed by `name`, in a buffer the next call refills.
  std::string_view SkillTemplatePath(std::string_view name);
  // The skill template `packName` at `position` with the character's rotation, made a child of
  // the map; null when the catalogue has no such pack.
  engine::GameObject* SpawnPack(std::string_view packName, const glm::vec3& position);
  void EndShockwave();
  static int SkillLevel(std::string_view skillName);
  // True while the ultimate plays when `letters` hold one of its signs.
  static bool UltimateSign(std::string_view letters);

  engine::Ref<engine::Animator> _animator;
  float _baseAnimSpeed = -1.0f;
  int _blackHolesShot = 0;
  std::vector<Enemy*> _stepEnemies;
  std::vector<engine::ParticleSystem*> _particleSystems;
  std::string _templatePath;
  std::vector<std::shared_ptr<const engine::Template>> _heldTemplates;
};

}  // namespace Quorvex
