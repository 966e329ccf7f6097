/*
 * Runs a shooting cycle from fixedUpdate, steered by two flags. With `_setUp` clear, a fight leads
 * to SetUpShoot, which nocks an arrow; the gauge then fills until ShootAnim sets `_shooting` and
 * looses it, and reload clears both flags after RELOAD_DELAY. Tweens move the arrow and scale its
 * glow, and the end of the flight tween decides whether the level is lost. `_tempArrow` keeps
 * referring to the arrow in flight, which lets a dying archer take it down.
 */
#include "game/enemies/Archer.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/OperationTable.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "game/core/Game.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/VariantCheck.h"
#include "game/player/Player.h"

namespace Quorvex {

namespace {
// Local angles used twice: for the arrow on its spawn point and for the glow on the arrow.
const glm::vec3 kNockAngles{0.0f, 90.0f, 0.0f};
}  // namespace

std::vector<engine::ContentError> Archer::Check(const engine::Template& made, const std::string& file) {
  // The dynamic_cast also accepts types derived from Archer.
  return VariantCheck::WithoutEnemy(
      made, file, [](const engine::Component& c) { return dynamic_cast<const Archer*>(&c) != nullptr; },
      NO_ENEMY);
}

void Archer::reflect(engine::FieldVisitor& visitor) {
  visitor.assetField("_arrow", _arrow, engine::AssetKind::Template);
  visitor.field("_arrowSpawn", _arrowSpawn, "Transform");
  visitor.field("_shootDelay", _shootDelay);
  visitor.field("_shootFeedBack", _shootFeedBack, "Image");
  visitor.assetField("_lightFX", _lightFX, engine::AssetKind::Template);
  visitor.assetField("_shootFX", _shootFX, engine::AssetKind::Template);
}

const engine::OperationTable& Archer::operations() const {
  static const engine::OperationTable table =
      engine::OperationTable::Builder<Archer>(QXBehaviour::operations())
          .add("SetUpShoot", &Archer::SetUpShoot)
          .add("ShootAnim", &Archer::ShootAnim)
          .add("Shoot", &Archer::Shoot)
          .build();
  return table;
}

void Archer::awake() {
  QXBehaviour::awake();
  _enemy = gameObject().getComponent<Enemy>();
  _animator = gameObject().getComponent<engine::Animator>();
  if (_enemy.get() == nullptr) {
    engine::Log::error("[ARCHER] " + name() + ": " + NO_ENEMY);
    engine::Trace::event("content_error").str("object", name()).str("what", NO_ENEMY);
  }
  // Loaded ahead, since SetUpShoot and ShootAnim read the templates straight from these
  // references. An empty one is skipped, and its part of the shot is left out.
  for (engine::AssetRef* ref : {&_arrow, &_lightFX, &_shootFX}) {
    if (!ref->empty()) engine::Resources::instance().loadTemplate(*ref);
  }
  setGauge(0.0f);
}

bool Archer::alive() const {
  const Enemy* enemy = _enemy.get();
  return enemy != nullptr && enemy->isAlive;
}

// Uses `_enemy` without a test; its caller fixedUpdate has already returned when there is none.
bool Archer::fighting() const {
  const Game* g = game();
  return g != nullptr && g->state() == Game::States::Playing && _enemy->isActive;
}

engine::TweenManager* Archer::tweens() const {
  return world()->findSystem<engine::TweenManager>();
}

void Archer::fixedUpdate() {
  if (_enemy.get() == nullptr) return;
  // Death takes down the arrow, nocked or flying, on the next fixed step. dropArrow clears its
  // reference, so later steps find nothing left to do.
  if (!alive()) {
    dropArrow();
    return;
  }
  if (fighting() && !_setUp) SetUpShoot();
  // Only a nocked arrow is aimed: an archer that is not fighting (yet) neither fills its gauge
  // nor looses the arrow that already flew.
  if (!_setUp || _shooting || _enemy->isParalyzed) return;
  aim();
  _shootTimer += world()->time().fixedDeltaTime();
  // With a delay of 2 s, 0.5 s of aiming shows 0.25. A delay of 0 shows a full gauge instead of
  // dividing by zero, and the shot follows in the same step.
  setGauge(_shootDelay > 0.0f ? _shootTimer / _shootDelay : 1.0f);
  if (_shootTimer > _shootDelay) ShootAnim();
}

void Archer::aim() {
  const Player* p = player();
  if (p == nullptr) return;
  const glm::vec3 target = p->transform().position();
  // The archer's own height replaces the target's, so it turns without tilting up or down.
  transform().lookAt({target.x, transform().position().y, target.z});
}

void Archer::setGauge(float fill) {
  _gauge = fill;
  if (engine::Image* image = _shootFeedBack.get()) image->fillAmount = fill;
}

void Archer::SetUpShoot() {
  // Set before the templates are looked at, so an archer without an arrow or a spawn point does
  // not repeat the setup each step; it still aims and goes through the cycle.
  _setUp = true;
  if (engine::Animator* animator = _animator.get()) {
    animator->setTrigger("BowTrigger");
    animator->setBool("BowShoot", true);
  }
  const engine::Template* arrowTemplate = _arrow.get<engine::Template>().get();
  engine::Transform* spawn = _arrowSpawn.get();
  engine::Trace::event("archer_nock")
      .str("name", name())
      .flag("arrow", arrowTemplate != nullptr && spawn != nullptr);
  if (arrowTemplate == nullptr || spawn == nullptr) return;
  engine::GameObject& arrow = world()->instantiate(*arrowTemplate, spawn);
  arrow.transform().setLocalPosition(glm::vec3(0.0f));
  arrow.transform().setLocalEulerAngles(kNockAngles);
  _tempArrow = &arrow.transform();
  const engine::Template* glowTemplate = _lightFX.get<engine::Template>().get();
  if (glowTemplate == nullptr) return;
  engine::GameObject& glow = world()->instantiate(*glowTemplate, &arrow.transform());
  glow.transform().setLocalPosition(glm::vec3(0.0f));
  glow.transform().setLocalScale(glm::vec3(GLOW_START_SCALE));
  glow.transform().setLocalEulerAngles(kNockAngles);
  _tempLight = &glow.transform();
  if (engine::TweenManager* t = tweens())
    t->scaleTo(glow.transform(), 1.0f, _shootDelay).ease(engine::Ease::Linear);
}

void Archer::ShootAnim() {
  if (engine::Animator* animator = _animator.get()) animator->setSpeed(1.0f);
  setGauge(0.0f);
  // Keeps fixedUpdate from aiming and counting until reload clears it.
  _shooting = true;
  engine::Trace::event("archer_shoot").str("name", name()).num("aimed", _shootTimer);
  fadeGlow();
  if (engine::Animator* animator = _animator.get()) animator->setBool("BowShoot", false);
  const Game* g = game();
  engine::Transform* trash = g != nullptr ? g->trash.get() : nullptr;
  const engine::Template* shotTemplate = _shootFX.get<engine::Template>().get();
  if (shotTemplate != nullptr && _arrowSpawn.get() != nullptr)
    world()->instantiate(*shotTemplate, _arrowSpawn->position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), trash);
  loose();
  // Counted from the shot, not from the landing. With a flight of 2 s and a reload of 3 s the
  // arrow has been down for 1 s before fixedUpdate nocks another and `_tempArrow` is replaced.
  InvokeCallback(RELOAD_DELAY, [this] { reload(); });
}

void Archer::fadeGlow() {
  engine::Transform* glow = _tempLight.get();
  _tempLight = nullptr;
  if (glow == nullptr) return;
  if (engine::TweenManager* t = tweens()) {
    // The growing tween ends first, or two tweens would write the same scale.
    t->kill(*glow);
    t->scaleTo(*glow, GLOW_FADE_SCALE, GLOW_FADE_TIME);
  }
  // The glow lives just long enough to finish shrinking, and goes even without a tween manager.
  world()->destroy(glow->gameObject(), GLOW_FADE_TIME);
}

void Archer::loose() {
  engine::Transform* arrow = _tempArrow.get();
  const Player* p = player();
  engine::TweenManager* t = tweens();
  if (arrow == nullptr || p == nullptr || t == nullptr) return;
  const Game* g = game();
  // Taken off the spawn point so that the archer's movements no longer carry the arrow along.
  arrow->setParent(g != nullptr ? g->trash.get() : nullptr);
  // Read once, so the arrow flies to where the ninja stood at the release.
  const glm::vec3 target = p->transform().position() + TARGET_OFFSET;
  arrow->lookAt(target);
  // The completion runs about 2 s later from the tween manager, so it tests a reference instead of
  // relying on `this`.
  engine::Ref<Archer> self = this;
  t->moveTo(*arrow, target, ARROW_FLIGHT_TIME).ease(engine::Ease::Linear).onComplete([self] {
    if (Archer* archer = self.get()) archer->arrowArrived();
  });
}

void Archer::arrowArrived() {
  engine::Trace::event("archer_arrow_landed").str("name", name()).flag("alive", alive());
  if (!alive()) return;
  if (Player* p = player()) p->Lose();
}

// Clearing both flags lets the next fixedUpdate nock again if the fight is still on. `_shootTimer`
// is reset here and not at the shot, so it keeps the aimed time until then.
void Archer::reload() {
  if (!alive()) return;
  _shootTimer = 0.0f;
  _shooting = false;
  _setUp = false;
  engine::Trace::event("archer_reload").str("name", name());
}

void Archer::dropArrow() {
  engine::Transform* arrow = _tempArrow.get();
  _tempArrow = nullptr;
  if (arrow == nullptr) return;
  // Ended before the object goes, so that no tween is left moving a destroyed transform.
  if (engine::TweenManager* t = tweens()) t->kill(*arrow);
  world()->destroy(arrow->gameObject());
  engine::Trace::event("archer_arrow_dropped").str("name", name());
}

void Archer::OnDestroyNotQuitting() {
  // A loosed arrow may hang under the trash object and would not go together with the archer.
  dropArrow();
}

}  // namespace Quorvex
