/*
 * Runs the ninja's skills: signs are gathered into the player's word, a skill starts an animation,
 * and that animation's events call back here by name to launch projectiles, summon allies or
 * affect enemies. Most launches pass through ShootProjectile, which takes template, lifetime and
 * explosion from the skill registry at the player's level and lets a callback adjust the new
 * object. Skills that act on enemies share one list, refilled from the running step.
 * ResetActionSkill closes a cast by restoring the animator speed and, after an ultimate, the menu.
 */
#include "game/player/Character.h"

#include <glm/gtx/quaternion.hpp>
#include <memory>

#include "engine/animation/Animator.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/OperationTable.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TweenManager.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/enemies/AgentController.h"
#include "game/enemies/AggroBehaviour.h"
#include "game/enemies/Cam.h"
#include "game/enemies/Enemy.h"
#include "game/player/ActionHands.h"
#include "game/player/AimRay.h"
#include "game/player/Player.h"
#include "game/player/SkillDatas.h"
#include "game/player/SkillsDictionary.h"
#include "game/player/SoundCharacter.h"
#include "game/player/UpgradesManager.h"
#include "game/services/QXManager.h"
#include "game/services/VibrationManager.h"
#include "game/ui/MenuGame.h"
#include "game/world/Map.h"
#include "game/world/ResourcesManager.h"

namespace Quorvex {

namespace {

// Starting capacities, not limits: a step with 40 enemies still works, at the price of one
// allocation during play.
constexpr std::size_t kBufferedObjects = 32;
constexpr std::size_t kBufferedPath = 96;

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

// The first entry of the skill data registry named `skillName`, as UpgradesManager::GetDatas
// finds it, so that its name and data stay reachable together.
const SkillsDictionary* FindSkill(const UpgradesManager* registry, std::string_view skillName) {
  if (registry == nullptr) return nullptr;
  const SkillDatas* datas = registry->GetDatas(skillName);
  for (const SkillsDictionary& entry : registry->skillsDatas) {
    // Matched by address, not by name: GetDatas points at the `element` inside a registry entry,
    // so comparing pointers leads back to the entry that owns it. A null result equals no entry's
    // address and falls through to null.
    if (&entry.element == datas) return &entry;
  }
  return nullptr;
}

// Duration of the paralysis at each level of "Paralysis".
float ParalysisDuration(int level) {
  // Levels other than 1 and 2, level 0 included, fall through to 5 seconds.
  if (level == 1) return 10.0f;
  if (level == 2) return 100.0f;
  return 5.0f;
}

// Animator speed of the Boost at each level of "Boost".
float BoostSpeed(int level) {
  // As with the paralysis, level 0 and unlisted levels take the last value, 2.
  if (level == 1) return 2.5f;
  if (level == 2) return 3.0f;
  return 2.0f;
}

}  // namespace

void Character::reflect(engine::FieldVisitor& visitor) {
  visitor.field("fxBoostR", fxBoostR, "GameObject");
  visitor.field("fxBoostL", fxBoostL, "GameObject");
  visitor.field("shootingPos", shootingPos, "Transform");
  visitor.field("ultimateBump", ultimateBump, "Transform");
  visitor.field("label", label);
  visitor.assetField("sprite", sprite, engine::AssetKind::Sprite);
  visitor.field("cost", cost);
  visitor.field("camHands", camHands, "Camera");
}

void Character::awake() {
  QXBehaviour::awake();
  // The buffers of the jutsu that look at the step or end a projectile, grown before play.
  _stepEnemies.reserve(kBufferedObjects);
  _particleSystems.reserve(kBufferedObjects);
  _templatePath.reserve(kBufferedPath);
  // The table of the operations its animation events call, made now rather than at the first cast.
  operations();
  // Puts the bump in the same rest state that EndShockwave restores, zero scale and inactive, so
  // that the tween in UltimateShockwave grows it from nothing.
  if (engine::Transform* bump = ultimateBump.get()) {
    bump->setLocalScale(glm::vec3(0.0f));
    bump->gameObject().setActive(false);
  }
  _animator = gameObject().getComponent<engine::Animator>();
}

const engine::OperationTable& Character::operations() const {
  using C = Character;
  // Built once and shared by all characters; the builder starts from the inherited table, so the
  // base operations stay callable. Animation events reach the methods through these strings, so
  // renaming a method must leave its string alone unless the clips change with it.
  static const engine::OperationTable table =
      engine::OperationTable::Builder<C>(QXBehaviour::operations())
          .add("PlaySkill", &C::PlaySkill)
          .add("Fail", &C::Fail)
          .add("ActionHand", &C::ActionHand)
          .add("ShakeHands", &C::ShakeHands)
          .add("HeavyShakeHands", &C::HeavyShakeHands)
          .add("ShootFireBall", &C::ShootFireBall)
          .add("ShootLaserBall", &C::ShootLaserBall)
          .add("ParalysisStart", &C::ParalysisStart)
          .add("ShootPistolBall", &C::ShootPistolBall)
          .add("InvokeBugsStart", &C::InvokeBugsStart)
          .add("InvokeQueenBugStart", &C::InvokeQueenBugStart)
          .add("InvokeExplosionBall", &C::InvokeExplosionBall)
          .add("InvokeShuriken", &C::InvokeShuriken)
          .add("Resizing", &C::Resizing)
          .add("ShootTornado", &C::ShootTornado)
          .add("ShootBallRaiton", &C::ShootBallRaiton)
          .add("AimBlackHole", &C::AimBlackHole)
          .add("ShootBlackHole", &C::ShootBlackHole)
          .add("ShootBubble", &C::ShootBubble)
          .add("ShootKatanaSlash", &C::ShootKatanaSlash)
          .add("ShootBumper", &C::ShootBumper)
          .add("ShootKunai", &C::ShootKunai)
          .add("ActivateBoost", &C::ActivateBoost)
          .add("DesactivateBoost", &C::DesactivateBoost)
          .add("ActivateSeism", &C::ActivateSeism)
          .add("FearEnemies", &C::FearEnemies)
          .add("SpeedUp", &C::SpeedUp)
          .add("EndSpeedUp", &C::EndSpeedUp)
          .add("ResetActionSkill", &C::ResetActionSkill)
          .add("PanelUltimateActivate", &C::PanelUltimateActivate)
          .add("UltimateShockwave", &C::UltimateShockwave)
          .add("InvokeUltimateBugsStart", &C::InvokeUltimateBugsStart)
          .add("InvokeUltimateSwordStart", &C::InvokeUltimateSwordStart)
          .add("ActivateUltimateMutation", &C::ActivateUltimateMutation)
          .build();
  return table;
}

engine::Animator* Character::animator() const {
  return _animator.get();
}

int Character::SkillLevel(std::string_view skillName) {
  const DataManager* data = dataManager();
  // Without a data manager the level is 0, which the skills treat as their basic form rather than
  // as "not owned".
  return data != nullptr ? data->GetSkillLevel(skillName) : 0;
}

// ---- Casting ----

void Character::PlaySkill(const std::string& skillName) {
  // Recorded before the animation starts because UltimateSign and ResetActionSkill compare it with
  // ULTIMATE to tell whether the ultimate is what is playing.
  if (Player* ninja = player()) ninja->currentSkill = skillName;
  engine::Trace::event("jutsu").str("skill", skillName).integer("level", SkillLevel(skillName));
  if (engine::Animator* anim = animator()) {
    anim->rebind();
    // The skill's name doubles as the trigger's name, so a new skill needs an animator trigger
    // spelled the same way.
    anim->setTrigger(skillName);
  }
}

void Character::Fail() {
  const Player* ninja = player();
  const std::string word = ninja != nullptr ? ninja->skillName : "";
  // The whole word is tested, so one ultimate sign anywhere in it is enough to skip the failure
  // animation.
  if (UltimateSign(word)) {
    // A word with the ultimate's signs: its clip plays on and its reset call unlocks the input.
    engine::Trace::event("ultimate").str("action", "signs").str("word", word);
    return;
  }
  engine::Trace::event("skill_fail").str("word", word);
  if (engine::Animator* anim = animator()) anim->setTrigger("Fail");
}

bool Character::UltimateSign(std::string_view letters) {
  const Player* ninja = player();
  const Game* g = game();
  const MenuGame* menu = g != nullptr ? g->menuGame.get() : nullptr;
  // All of these must hold: a player, a menu with the ultimate active, and the ultimate as current
  // skill. After that one letter of "EFG" suffices: "ABE" passes, while "AB" and an empty string
  // do not.
  if (ninja == nullptr || menu == nullptr || !menu->activeUltimate() || ninja->currentSkill != ULTIMATE)
    return false;
  return letters.find_first_of(ActionHands::ULTIMATE_ACTIONS) != std::string_view::npos;
}

void Character::ActionHand(const std::string& action) {
  // While the ultimate plays its clip holds the hands; a sign gesture would cut it short.
  if (engine::Animator* anim = animator(); anim != nullptr && !UltimateSign(action))
    anim->setTrigger("Action" + action);
  Player* ninja = player();
  if (ninja == nullptr) return;
  // The letter joins the word even when the gesture above was skipped. ActionHands depends on
  // this: its button turns white again as soon as the word is empty.
  ninja->skillName += action;
  if (SoundCharacter* sounds = ninja->soundCharacter.get()) sounds->PlaySignSound();
}

void Character::SpeedUp(const std::string& skillName) {
  engine::Animator* anim = animator();
  if (anim == nullptr) return;
  // Saved before the registry is consulted, so EndSpeedUp has a speed to return to whether or not
  // a factor is found. With speed 1 and a factor of 1.5 the clip runs at 1.5 and later goes back
  // to 1. Pair each call with EndSpeedUp, since a second one in a row would save the raised speed
  // as the base.
  _baseAnimSpeed = anim->speed();
  const UpgradesManager* registry = upgradesManager();
  const SkillDatas* datas = registry != nullptr ? registry->GetDatas(skillName) : nullptr;
  if (datas == nullptr) return;
  if (const auto factor = datas->animationSpeedAt(SkillLevel(skillName)))
    anim->setSpeed(anim->speed() * *factor);
}

void Character::EndSpeedUp() {
  if (_baseAnimSpeed > 0.0f) {
    if (engine::Animator* anim = animator()) anim->setSpeed(_baseAnimSpeed);
  }
  // A negative value means no speed is saved, so a repeated call, such as a clip's own EndSpeedUp
  // followed by ResetActionSkill, leaves the animator untouched.
  _baseAnimSpeed = -1.0f;
}

void Character::ResetActionSkill(int level) {
  Player* ninja = player();
  // Read before the player's reset, which may clear `currentSkill`; afterwards there would be no
  // telling that the ultimate had been running.
  const bool ultimate = ninja != nullptr && ninja->currentSkill == ULTIMATE;
  if (ninja != nullptr) ninja->ResetActionSkill(level);
  EndSpeedUp();
  // `ultimate` implies a player, so the dereference is valid. A skill name still set here means
  // the player's reset has not ended the cast, and the menu keeps its state.
  if (!ultimate || !ninja->currentSkill.empty()) return;
  // Without this the sign panel stayed hidden and hostages unbreakable until the O key.
  const Game* g = game();
  if (MenuGame* menu = g != nullptr ? g->menuGame.get() : nullptr) menu->ResetSuper();
}

// ---- Hand feedback ----

void Character::ShakeHands() {
  HandFeedback(0.05f, false);
}

void Character::HeavyShakeHands() {
  HandFeedback(0.125f, true);
}

// Camera shake, vibration and wave are independent: a missing camera or service skips just its own
// part. The wave comes last because a missing template returns from the method.
void Character::HandFeedback(float strength, bool heavy) {
  if (Cam* rig = cam()) rig->Shake(0.2f, 0.0f, 1, strength, 0.03f);
  if (const Plumory::QXManager* services = qxManager()) {
    if (Plumory::VibrationManager* vibration = services->vibrationManager()) {
      if (heavy) {
        vibration->HeavyImpact(0.03f, "");
      } else {
        vibration->MediumImpact(1.0f, "");
      }
    }
  }
  const ResourcesManager* resources = resourcesManager();
  const engine::Template* wave = resources != nullptr ? resources->GetPrefab("FireWave") : nullptr;
  if (wave == nullptr) return;
  engine::GameObject& object = world()->instantiate(*wave, &transform());
  // The wave is a child of the character, so this offset is in his own space: 4 units along his
  // local z axis, turning with him.
  object.transform().setLocalPosition({0.0f, 0.0f, 4.0f});
}

// ---- The launcher ----

glm::vec3 Character::ShootingPoint() const {
  const engine::Transform* point = shootingPos.get();
  // A character without a launch point shoots from his own position.
  return point != nullptr ? point->position() : transform().position();
}

glm::quat Character::Yawed(float degrees) const {
  // Multiplying on the right turns about the character's own up axis, so the angle is measured
  // from where he faces.
  return transform().rotation() * engine::Transform::fromEuler({0.0f, degrees, 0.0f});
}

float Character::FanAngle(int i) {
  // Alternates sides while widening by 10 degrees per pair: i = 0, 1, 2, 3 gives -10, 10, -20, 20.
  // An even count is therefore symmetric about the forward direction.
  return i % 2 == 0 ? -10.0f * static_cast<float>(i / 2 + 1) : 10.0f * static_cast<float>((i - 1) / 2 + 1);
}

engine::GameObject* Character::Spawn(const engine::Template& original, const glm::vec3& position,
                                     const glm::quat& rotation) {
  // New objects go under the game's trash transform; without a game they are created with a null
  // parent. The returned pointer is the address of a live object, so callers need not test it.
  const Game* g = game();
  engine::Transform* bin = g != nullptr ? g->trash.get() : nullptr;
  return &world()->instantiate(original, position, rotation, bin);
}

engine::GameObject* Character::ShootProjectile(std::string_view projectileName, const glm::vec3& position,
                                               const glm::quat& rotation, float fadeDuration,
                                               LaunchSetup action) {
  // Null is returned, with nothing spawned, when the skill is not in the registry, has no prefab
  // at the player's level, or its template does not load.
  const SkillsDictionary* skill = FindSkill(upgradesManager(), projectileName);
  if (skill == nullptr) return nullptr;
  const int level = SkillLevel(projectileName);
  const auto prefab = skill->element.fxPrefabAt(level);
  if (!prefab) return nullptr;
  const std::shared_ptr<const engine::Template> original =
      engine::Resources::instance().loadTemplate(SkillTemplatePath(*prefab));
  if (original == nullptr) return nullptr;
  // `position` is an offset in world axes from the launch point, not a place. Callers that want a
  // fixed spot must subtract ShootingPoint or move the object in `action`.
  engine::GameObject* projectile = Spawn(*original, ShootingPoint() + position, rotation);
  engine::Trace::event("projectile")
      .str("name", skill->name)
      .integer("level", level)
      .str("object", projectile->name());
  // Runs once the object stands in the world and before its lifetime is scheduled. It may call
  // ShootProjectile again for extra copies; those inner calls must not pass the same callback, or
  // the launches would repeat without end.
  if (action) action(*projectile, skill->element, level);
  if (const auto life = skill->element.lifeAt(level)) {
    // The entry is found again by its place in the registry when the life ends.
    const auto entry = static_cast<std::size_t>(skill - upgradesManager()->skillsDatas.data());
    InvokeCallback(*life,
                   [this, target = engine::Ref<engine::GameObject>(projectile),
                    registry = engine::Ref<UpgradesManager>(upgradesManager()), entry, level, fadeDuration] {
                     engine::GameObject* alive = target.get();
                     // The projectile may have gone before its time, for instance by hitting
                     // something, so it is looked up afresh. `level` was captured at launch, so an
                     // upgrade bought in mid-flight does not change how this one ends.
                     if (alive == nullptr || alive->isDestroyed() || !registry) return;
                     if (entry >= registry->skillsDatas.size()) return;
                     EndOfLife(*alive, registry->skillsDatas[entry], level, fadeDuration);
                   });
  }
  return projectile;
}

void Character::EndOfLife(engine::GameObject& projectile, const SkillsDictionary& skill, int level,
                          float fadeDuration) {
  // Done for both endings, so that a projectile waiting to be destroyed no longer moves or
  // collides.
  FadeParticles(projectile);
  const SkillDatas& datas = skill.element;
  const bool exploded = datas.explodesAt(level);
  engine::Trace::event("projectile_end")
      .str("name", skill.name)
      .str("object", projectile.name())
      .flag("exploded", exploded);
  if (!exploded) {
    // The delay leaves particles already emitted time to die out: the fireball passes 0.8 seconds.
    world()->destroy(projectile, fadeDuration);
    return;
  }
  if (const auto explosion = datas.explosionPrefabAt(level)) {
    const std::shared_ptr<const engine::Template> original =
        engine::Resources::instance().loadTemplate(SkillTemplatePath(*explosion));
    // The explosion is placed before the projectile is destroyed because it takes its position
    // from it. It is created unrotated, and a template that fails to load leaves the projectile to
    // vanish without one.
    if (original != nullptr)
      Spawn(*original, projectile.transform().position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
  world()->destroy(projectile);
}

void Character::HoldSkillTemplates() {
  // Holding shared pointers keeps the templates in memory between casts, so a launch need not load
  // from disk. The set matches the levels at the time of the call; after an upgrade it must be
  // called again to hold the new level's templates.
  _heldTemplates.clear();
  const UpgradesManager* upgrades = upgradesManager();
  if (upgrades == nullptr) return;
  engine::Resources& resources = engine::Resources::instance();
  const auto hold = [&](std::optional<std::string_view> name) {
    // A skill may have no prefab or no explosion at this level; an empty name is simply passed
    // over.
    if (!name) return;
    if (auto loaded = resources.loadTemplate(SkillTemplatePath(*name)))
      _heldTemplates.push_back(std::move(loaded));
  };
  for (const SkillsDictionary& skill : upgrades->skillsDatas) {
    const int level = SkillLevel(skill.name);
    hold(skill.element.fxPrefabAt(level));
    hold(skill.element.explosionPrefabAt(level));
  }
}

std::string_view Character::SkillTemplatePath(std::string_view name) {
  // Reuses one buffer to avoid an allocation per launch. The returned view points into it and is
  // valid until the next call, so use it at once and do not store it.
  _templatePath.assign(SKILL_TEMPLATES).append(name);
  return _templatePath;
}

void Character::FadeParticles(engine::GameObject& parent) {
  // Looping is switched off instead of the systems being removed, so the effect fades out rather
  // than disappearing. Of the physics, just the first rigid body and the first collider found in
  // the hierarchy are stopped.
  _particleSystems.clear();
  parent.getComponentsInChildren<engine::ParticleSystem>(_particleSystems);
  for (engine::ParticleSystem* system : _particleSystems) system->looping = false;
  if (auto* body = parent.getComponentInChildren<engine::Rigidbody>()) body->setIsKinematic(true);
  if (auto* collider = parent.getComponentInChildren<engine::Collider>()) collider->setEnabled(false);
}

void Character::SetVelocity(engine::GameObject& projectile, const SkillDatas& datas, int level) const {
  auto* body = projectile.getComponentInChildren<engine::Rigidbody>();
  const auto speed = datas.shootingSpeedAt(level);
  if (body == nullptr || !speed) return;
  // Pushed along the character's forward, not the projectile's, so a tilted object still flies
  // where he faces. VelocityChange ignores mass, which makes the registry's number a plain speed.
  body->addForce(transform().forward() * *speed, engine::ForceMode::VelocityChange);
}

// ---- Projectiles ----

namespace {

template <class C>
void SizeCollider(engine::GameObject& projectile, const SkillDatas& datas, int level) {
  auto* collider = projectile.getComponentInChildren<C>();
  const auto size = datas.colliderSizeAt(level);
  // `C` must be a collider with a radius. Without a size for this level, the radius set in the
  // template stays.
  if (collider != nullptr && size) collider->setRadius(*size);
}

}  // namespace

void Character::ShootFireBall() {
  // Starts 2 units ahead of the launch point and 1 below it.
  ShootProjectile("FireBall", 2.0f * transform().forward() - kUp, transform().rotation(), 0.8f,
                  [this](engine::GameObject& o, const SkillDatas& d, int l) {
                    SizeCollider<engine::SphereCollider>(o, d, l);
                    SetVelocity(o, d, l);
                  });
}

void Character::ShootTornado() {
  // Starts 1 unit behind the launch point and 2 below it, then is driven forward past the
  // character.
  ShootProjectile("Tornado", -transform().forward() - 2.0f * kUp, transform().rotation(), 0.8f,
                  [this](engine::GameObject& o, const SkillDatas& d, int l) {
                    SizeCollider<engine::CapsuleCollider>(o, d, l);
                    SetVelocity(o, d, l);
                  });
}

void Character::ShootPistolBall(int index) {
  // `index` picks the side: -1 starts the ball 0.8 to the left, 0 in the middle and 1 at 0.8 to
  // the right.
  ShootProjectile("Pistols", 0.8f * static_cast<float>(index) * transform().right(), transform().rotation(),
                  0.4f, [this](engine::GameObject& o, const SkillDatas& d, int l) {
                    SizeCollider<engine::SphereCollider>(o, d, l);
                    SetVelocity(o, d, l);
                  });
}

void Character::ShootLaserBall() {
  // The clip calls this at any level, but the ball belongs to level 2 and above.
  if (SkillLevel("Laser") < 2) return;
  ShootProjectile("Laser", -kUp, transform().rotation(), 0.0f,
                  [this](engine::GameObject& o, const SkillDatas& d, int l) { SetVelocity(o, d, l); });
}

void Character::ShootBallRaiton() {
  ShootProjectile("BallRaiton", glm::vec3(0.0f), transform().rotation(), 0.0f,
                  [this](engine::GameObject& o, const SkillDatas& d, int l) { SetVelocity(o, d, l); });
}

void Character::ShootKatanaSlash(float angleY) {
  ShootProjectile("Katana", 2.0f * transform().forward() - kUp,
                  engine::Transform::fromEuler({45.0f, angleY, 0.0f}), 0.0f,
                  [this](engine::GameObject& o, const SkillDatas& d, int l) {
                    SizeCollider<engine::CapsuleCollider>(o, d, l);
                    SetVelocity(o, d, l);
                  });
}

void Character::InvokeExplosionBall() {
  // No callback, so nothing here sets a speed or a collider size; the template's own setup decides
  // both.
  ShootProjectile("ShootingBalls", glm::vec3(0.0f), transform().rotation(), 0.0f, nullptr);
}

void Character::InvokeShuriken() {
  ShootProjectile("Shurikens", glm::vec3(0.0f), transform().rotation(), 0.0f,
                  [this](engine::GameObject&, const SkillDatas&, int level) {
                    // Level 0 throws the single shuriken, and level 2 adds four, at -10, 10, -20
                    // and 20 degrees. The extras carry a null callback, which is what stops them
                    // from fanning out in turn.
                    for (int i = 0; i < 2 * level; ++i)
                      ShootProjectile("Shurikens", glm::vec3(0.0f), Yawed(FanAngle(i)), 0.0f, nullptr);
                  });
}

void Character::ShootBumper(float offset) {
  ShootProjectile("LineBumper", offset * transform().forward(), transform().rotation(), 0.0f,
                  [this, offset](engine::GameObject&, const SkillDatas&, int level) {
                    float side = 1.0f;
                    // `side` flips after each copy: level 1 adds a bumper 4 units to the right,
                    // level 2 another 4 to the left, in line with the first.
                    for (int k = 1; k <= level; ++k, side = -side) {
                      const glm::vec3 place =
                          offset * transform().forward() + side * 4.0f * transform().right();
                      ShootProjectile("LineBumper", place, transform().rotation(), 0.0f, nullptr);
                    }
                  });
}

void Character::PushBubble(engine::GameObject& bubble, const SkillDatas& datas, int level) {
  auto* body = bubble.getComponentInChildren<engine::Rigidbody>();
  const auto speed = datas.shootingSpeedAt(level);
  // Drawn before the early return, so a bubble takes one number from the random source whether or
  // not it can be pushed.
  const int n = random().range(1000, 2000);
  if (body == nullptr || !speed) return;
  // Uses the bubble's own forward, unlike SetVelocity, so the fanned bubbles spread apart. A speed
  // of 2 with n = 1500 gives a force of 3000, whose effect depends on the body's mass.
  body->addForce(bubble.transform().forward() * (*speed * static_cast<float>(n)), engine::ForceMode::Force);
}

void Character::ShootBubble() {
  const glm::vec3 offset = -transform().forward() - 2.0f * kUp;
  ShootProjectile("BubbleBlast", offset, transform().rotation(), 0.8f,
                  [this, offset](engine::GameObject& o, const SkillDatas& d, int level) {
                    PushBubble(o, d, level);
                    // Level 2 makes three bubbles: one straight ahead and two at -10 and 10
                    // degrees. The inner callback pushes but does not spawn, which ends the chain.
                    for (int i = 0; i < level; ++i) {
                      ShootProjectile("BubbleBlast", offset, Yawed(FanAngle(i)), 0.8f,
                                      [this](engine::GameObject& extra, const SkillDatas& ed, int el) {
                                        PushBubble(extra, ed, el);
                                      });
                    }
                  });
}

void Character::ShootKunai() {
  ShootProjectile(
      "KunaiRain", 4.0f * kUp, transform().rotation(), 0.8f,
      [this](engine::GameObject& o, const SkillDatas&, int) {
        engine::Transform& spawner = o.transform();
        // Tilts the spawner 40 degrees about its own x axis, on top of the character's heading.
        spawner.setRotation(spawner.rotation() * engine::Transform::fromEuler({40.0f, 0.0f, 0.0f}));
        // Moves it out of the trash and under the character, so it follows him while it lives.
        spawner.setParent(&transform(), true);
      });
}

void Character::AimBlackHole() {
  // Traces where the aim lands at this moment and stores nothing. ShootBlackHole casts its own
  // ray, so the hole goes where the view points at the time of the shot.
  const auto aim = AimRay::Cast(*world());
  engine::Trace::event("black_hole_aim")
      .flag("hit", aim.has_value())
      .str("landing", aim ? AimRay::NameOf(aim->landing) : "none");
}

void Character::ShootBlackHole() {
  const auto aim = AimRay::Cast(*world());
  if (!aim) {
    engine::Trace::event("black_hole_missed");
    return;
  }
  // Counted once the aim is known to exist, and before the launch. BlackHoleAim compares this
  // count with the one from the start of the word and hides its mark when it grows; a missed shot
  // leaves the mark up.
  ++_blackHolesShot;
  engine::Trace::event("black_hole_placed")
      .str("landing", AimRay::NameOf(aim->landing))
      .num("x", aim->point.x)
      .num("y", aim->point.y)
      .num("z", aim->point.z);
  // Offset and rotation are placeholders: ShootProjectile would add the launch point, so the
  // callback sets the final pose itself.
  ShootProjectile("BlackHole", glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 0.0f,
                  [point = aim->point, normal = aim->normal](engine::GameObject& o, const SkillDatas&, int) {
                    engine::Transform& hole = o.transform();
                    hole.setPosition(point);
                    // The shortest turn that brings the hole's up axis onto the surface normal. On
                    // flat ground, with normal (0, 1, 0), an upright hole stays as it is; on a
                    // slope it lies against it.
                    hole.setRotation(glm::rotation(hole.up(), glm::normalize(normal)) * hole.rotation());
                  });
}

// ---- Summons ----

void Character::InvokeBugsStart() {
  // Subtracting the launch point cancels the one ShootProjectile adds, so the bugs appear at the
  // character's own position. With him at height 0 and the launch point at 1.5, the offset is
  // -1.5.
  ShootProjectile("InvokeBugs", transform().position() - ShootingPoint(), transform().rotation(), 0.0f,
                  [](engine::GameObject& o, const SkillDatas&, int) {
                    const Game* g = game();
                    // Moved from the trash to the map, so the summons belong to the map being
                    // played. Without a map they stay in the trash.
                    if (Map* map = g != nullptr ? g->map() : nullptr)
                      o.transform().setParent(&map->transform(), true);
                  });
}

void Character::InvokeQueenBugStart() {
  const ResourcesManager* resources = resourcesManager();
  // Taken straight from the resources rather than through ShootProjectile, so the registry's
  // lifetime and explosion do not apply to the queens.
  const engine::Template* queen = resources != nullptr ? resources->GetSkill("InvokeBugQueen") : nullptr;
  if (queen == nullptr) return;
  const int level = SkillLevel("InvokeBugQueen");
  const Game* g = game();
  Map* map = g != nullptr ? g->map() : nullptr;
  static constexpr float kSide[] = {0.0f, -2.0f, 2.0f};
  // Level 0 summons one queen in the middle, level 1 adds one at x - 2 and level 2 one at x + 2.
  // The second bound keeps `kSide` in range at higher levels. The offsets are in world axes and do
  // not turn with the character.
  for (int i = 0; i <= level && i < 3; ++i) {
    const glm::vec3 place = transform().position() + glm::vec3(kSide[i], 3.0f, 3.0f);
    engine::GameObject* bug = Spawn(*queen, place, transform().rotation());
    if (map != nullptr) bug->transform().setParent(&map->transform(), true);
    engine::Trace::event("summon").str("name", "InvokeBugQueen").integer("index", i).integer("level", level);
  }
}

// ---- The running step's enemies ----

const std::vector<Enemy*>& Character::EnemiesOfRunningStep() {
  // The list is a member reused between calls, so the returned reference holds until the next
  // call; do not call this again while looping over the result. Being a copy of the pointers, it
  // lets a loop change the step's children without disturbing the walk. It is empty when no step
  // is running.
  _stepEnemies.clear();
  const Game* g = game();
  const Map* map = g != nullptr ? g->map() : nullptr;
  const Step* step = map != nullptr ? map->runningStep() : nullptr;
  if (step == nullptr) return _stepEnemies;
  // Direct children are examined, so an enemy nested deeper in the step is not affected by these
  // skills.
  for (engine::Transform* child : step->transform().children()) {
    if (Enemy* enemy = child->gameObject().getComponent<Enemy>()) _stepEnemies.push_back(enemy);
  }
  return _stepEnemies;
}

void Character::ParalysisStart() {
  const int level = SkillLevel("Paralysis");
  const float duration = ParalysisDuration(level);
  const std::vector<Enemy*>& enemies = EnemiesOfRunningStep();
  engine::Trace::event("paralysis")
      .integer("level", level)
      .num("duration", duration)
      .integer("enemies", static_cast<std::int64_t>(enemies.size()));
  for (Enemy* enemy : enemies) {
    if (auto* agent = enemy->gameObject().getComponent<AgentController>())
      agent->SetSpeed(0.0f, duration, true);
    // The level also picks the effect. An enemy with no effect for this level is still stopped by
    // the speed change above; it merely shows nothing.
    if (level < 0 || static_cast<std::size_t>(level) >= enemy->fxParalysis.size()) continue;
    engine::GameObject* effect = enemy->fxParalysis[static_cast<std::size_t>(level)].get();
    if (effect == nullptr) continue;
    effect->setActive(true);
    // The effect is held through a Ref and tested again, since its enemy may be destroyed before
    // the paralysis ends.
    InvokeCallback(duration, [fx = engine::Ref<engine::GameObject>(effect)] {
      if (engine::GameObject* e = fx.get()) e->setActive(false);
    });
  }
}

void Character::Resizing() {
  const int level = SkillLevel("Resizer");
  // At level 0, k is 0: size is divided by 1.5, walking speed by 2, and animation speed doubled.
  // At level 2, k is 1 and the factors are 2.5, 3 and 3. They apply to the current values, so a
  // second cast shrinks and slows the same enemy further.
  const float k = 0.5f * static_cast<float>(level);
  auto* tweens = world()->findSystem<engine::TweenManager>();
  const std::vector<Enemy*>& enemies = EnemiesOfRunningStep();
  engine::Trace::event("resizing")
      .integer("level", level)
      .integer("enemies", static_cast<std::int64_t>(enemies.size()));
  for (Enemy* enemy : enemies) {
    engine::Transform& body = enemy->transform();
    if (tweens != nullptr) tweens->scaleTo(body, body.localScale() / (1.5f + k), 1.0f);
    if (auto* agent = enemy->gameObject().getComponent<engine::NavMeshAgent>())
      agent->setSpeed(agent->speed() / (2.0f + k));
    if (auto* anim = enemy->gameObject().getComponent<engine::Animator>())
      anim->setSpeed(anim->speed() * (2.0f + k));
  }
}

void Character::FearEnemies() {
  const int level = SkillLevel("Fear");
  // Speed is multiplied by 2 at level 0, 3.5 at level 1 and 5 at level 2.
  const float factor = 1.5f * static_cast<float>(level) + 2.0f;
  const Game* g = game();
  engine::Transform* bin = g != nullptr ? g->trash.get() : nullptr;
  const ResourcesManager* resources = resourcesManager();
  const engine::Template* fear = resources != nullptr ? resources->GetFxPrefab("fxFear") : nullptr;
  const std::vector<Enemy*>& enemies = EnemiesOfRunningStep();
  engine::Trace::event("fear")
      .integer("level", level)
      .integer("enemies", static_cast<std::int64_t>(enemies.size()));
  for (Enemy* enemy : enemies) {
    const glm::vec3 at = enemy->transform().position();
    engine::GameObject& target = world()->createGameObject("FearTarget", bin);
    // A separate target per enemy, 20 units from it along the character's forward, so the enemies
    // are drawn away in the direction he faces instead of gathering at one point.
    target.transform().setPosition(at + 20.0f * transform().forward());
    // The target, the raised speed and the effect share the same 5 seconds; change them together,
    // or an enemy would keep running after its target has gone.
    world()->destroy(target, 5.0f);
    if (auto* aggro = enemy->gameObject().getComponent<AggroBehaviour>())
      aggro->Aggro(target.transform(), false);
    if (auto* agent = enemy->gameObject().getComponent<AgentController>()) {
      agent->SetSpeed(factor * agent->GetSpeed(), 5.0f, true);
    }
    if (fear != nullptr) world()->destroy(*Spawn(*fear, at + kUp, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)), 5.0f);
  }
}

void Character::ActivateSeism() {
  const std::vector<Enemy*>& enemies = EnemiesOfRunningStep();
  engine::Trace::event("seism").integer("enemies", static_cast<std::int64_t>(enemies.size()));
  for (Enemy* enemy : enemies) enemy->DieAndFracture(0.0f, SkillInfos::SkillType::None);
  // As the Boost does, the seism switches a running Boost off BOOST_DURATION later.
  invoke("DesactivateBoost", BOOST_DURATION);
}

// ---- Boost ----

void Character::ActivateBoost() {
  if (engine::GameObject* fx = fxBoostR.get()) fx->setActive(true);
  if (engine::GameObject* fx = fxBoostL.get()) fx->setActive(true);
  const float speed = BoostSpeed(SkillLevel("Boost"));
  // Set outright, not multiplied, so casting the Boost again while it runs does not add up.
  if (engine::Animator* anim = animator()) anim->setSpeed(speed);
  engine::Trace::event("boost").flag("on", true).num("speed", speed);
  invoke("DesactivateBoost", BOOST_DURATION);
}

void Character::DesactivateBoost() {
  if (engine::GameObject* fx = fxBoostR.get()) fx->setActive(false);
  if (engine::GameObject* fx = fxBoostL.get()) fx->setActive(false);
  // Returns to 1 rather than to a saved speed, so this can also run when no Boost came before it,
  // as ActivateSeism and ActivateUltimateMutation schedule it.
  if (engine::Animator* anim = animator()) anim->setSpeed(1.0f);
  engine::Trace::event("boost").flag("on", false).num("speed", 1.0f);
}

// ---- Ultimate ----

void Character::PanelUltimateActivate() {
  const Game* g = game();
  if (MenuGame* menu = g != nullptr ? g->menuGame.get() : nullptr) menu->PanelUltimateActivate();
}

void Character::UltimateShockwave() {
  engine::Trace::event("ultimate").str("action", "shockwave");
  if (Cam* rig = cam()) rig->Shake(0.5f, 0.0f, 1, 0.2f, 0.03f);
  engine::Transform* bump = ultimateBump.get();
  if (bump != nullptr) bump->gameObject().setActive(true);
  if (const Plumory::QXManager* services = qxManager()) {
    if (Plumory::VibrationManager* vibration = services->vibrationManager()) vibration->HeavyImpact(2.0f, "");
  }
  if (bump != nullptr) {
    auto* tweens = world()->findSystem<engine::TweenManager>();
    if (tweens == nullptr) {
      // With no tween there would be no completion callback, so the bump is put back to rest at
      // once instead of being left active.
      EndShockwave();
    } else {
      // Ends a tween still running from an earlier shockwave, so that two of them do not drive the
      // same scale.
      tweens->kill(*bump);
      tweens->scaleTo(*bump, SHOCKWAVE_SCALE, SHOCKWAVE_TIME).ease(engine::Ease::Linear).onComplete([this] {
        EndShockwave();
      });
    }
  }
  const ResourcesManager* resources = resourcesManager();
  const engine::Template* wave = resources != nullptr ? resources->GetPrefab("SuperFireWave") : nullptr;
  // Kept last, so that a missing template costs the wave alone and not the shake, vibration or
  // bump.
  if (wave == nullptr) return;
  engine::GameObject& object = world()->instantiate(*wave, &transform());
  object.transform().setLocalPosition({0.0f, 0.0f, 2.0f});
}

void Character::EndShockwave() {
  engine::Transform* bump = ultimateBump.get();
  if (bump == nullptr) return;
  bump->setLocalScale(glm::vec3(0.0f));
  bump->gameObject().setActive(false);
}

engine::GameObject* Character::SpawnPack(std::string_view packName, const glm::vec3& position) {
  const ResourcesManager* resources = resourcesManager();
  const engine::Template* pack = resources != nullptr ? resources->GetSkill(packName) : nullptr;
  // Traced before the null test, so a missing pack still leaves a record, with `found` false.
  engine::Trace::event("ultimate").str("action", "pack").str("name", packName).flag("found", pack != nullptr);
  if (pack == nullptr) return nullptr;
  engine::GameObject* object = Spawn(*pack, position, transform().rotation());
  const Game* g = game();
  // As with the summoned bugs, the pack moves from the trash to the current map when there is one.
  if (Map* map = g != nullptr ? g->map() : nullptr) object->transform().setParent(&map->transform(), true);
  return object;
}

void Character::InvokeUltimateBugsStart() {
  // The offset is in world axes: 3 up and 2 back along z, whichever way the character faces.
  SpawnPack("UltimateBugsPack", transform().position() + glm::vec3(0.0f, 3.0f, -2.0f));
}

void Character::InvokeUltimateSwordStart() {
  SpawnPack("SwordsPack", transform().position());
}

void Character::ActivateUltimateMutation() {
  const std::vector<Enemy*>& enemies = EnemiesOfRunningStep();
  engine::Trace::event("ultimate")
      .str("action", "mutation")
      .integer("enemies", static_cast<std::int64_t>(enemies.size()));
  for (Enemy* enemy : enemies) enemy->IsMutation();
  // Like the seism, this schedules the end of a running Boost.
  invoke("DesactivateBoost", BOOST_DURATION);
}

}  // namespace Quorvex
