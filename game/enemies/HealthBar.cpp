/*
 * Polls the points of an IDamageable and tweens the fill of two images towards their shares. start
 * finds the target by walking up the parents, remembers its points and sets both bars moving.
 * update then compares the current points with the remembered ones and touches a bar only on a
 * change. Check makes the same upward search on a template, so a bar without a target can be
 * reported before it is ever started.
 */
#include "game/enemies/HealthBar.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "game/enemies/IDamageable.h"

namespace Quorvex {

namespace {

// A share of a bar; an empty bar for a maximum of zero (a boss without armour).
float share(int points, int full) {
  // 3 of 4 points give 0.75. The clamp keeps 5 of 4 at a full bar and a negative count at an empty
  // one.
  return full > 0 ? std::clamp(static_cast<float>(points) / static_cast<float>(full), 0.0f, 1.0f) : 0.0f;
}

constexpr const char* kNoTarget = "a health bar needs an IDamageable on its object or above it";

IDamageable* damageableOn(const engine::GameObject& object) {
  for (const auto& component : object.components()) {
    // IDamageable is not a component type itself, so the cast goes across from the component to
    // its other base, as in EnemyBoss. The first match in component order wins.
    if (auto* damageable = dynamic_cast<IDamageable*>(component.get())) return damageable;
  }
  return nullptr;
}

bool damageableAbove(const engine::Transform& from) {
  for (const engine::Transform* at = &from; at != nullptr; at = at->parent()) {
    if (damageableOn(at->gameObject()) != nullptr) return true;
  }
  return false;
}

// The JSON path of `object` in its template file: "/root", then "/children/<index>" per level.
std::string jsonPath(const engine::Transform& object) {
  const engine::Transform* parent = object.parent();
  if (parent == nullptr) return "/root";
  const auto& siblings = parent->children();
  const auto index = std::find(siblings.begin(), siblings.end(), &object) - siblings.begin();
  // The second child of the root's first child gives "/root/children/0/children/1".
  return jsonPath(*parent) + "/children/" + std::to_string(index);
}

}  // namespace

std::vector<engine::ContentError> HealthBar::Check(const engine::Template& made, const std::string& file) {
  std::vector<engine::ContentError> faults;
  for (const auto& object : made.objects()) {
    const auto& components = object->components();
    for (std::size_t i = 0; i < components.size(); ++i) {
      if (dynamic_cast<const HealthBar*>(components[i].get()) == nullptr ||
          damageableAbove(object->transform()))
        continue;
      faults.push_back(
          {file, jsonPath(object->transform()) + "/components/" + std::to_string(i), kNoTarget, 0, 0});
    }
  }
  return faults;
}

void HealthBar::reflect(engine::FieldVisitor& visitor) {
  visitor.field("iArmorHp", iArmorHp, "Image");
  visitor.field("iHp", iHp, "Image");
}

void HealthBar::start() {
  findTarget();
  IDamageable* t = target();
  if (t == nullptr) {
    engine::Log::error("[HEALTHBAR] " + name() + ": " + kNoTarget);
    engine::Trace::event("content_error").str("object", name()).str("what", kNoTarget);
    return;
  }
  // Remembered before the first update, so that update does not take the starting points for a
  // change. EnemyBoss loads its points in awake, which must have run by now.
  _armorHpsObserver = t->armorHps();
  _hpsObserver = t->hps();
  UpdateBar(iHp.get(), share(t->hps(), t->maxHps()));
  UpdateBar(iArmorHp.get(), share(t->armorHps(), t->maxArmor()));
}

void HealthBar::findTarget() {
  for (engine::Transform* at = &transform(); at != nullptr; at = at->parent()) {
    for (const auto& component : at->gameObject().components()) {
      if (auto* damageable = dynamic_cast<IDamageable*>(component.get())) {
        // Both are kept: the reference tells whether the component still exists, and the plain
        // pointer gives its interface without another cast.
        _targetComponent = component.get();
        _target = damageable;
        return;
      }
    }
  }
}

IDamageable* HealthBar::target() const {
  // _target alone would dangle once the component is destroyed, so it is only handed out while the
  // reference still holds.
  return _targetComponent ? _target : nullptr;
}

void HealthBar::update() {
  IDamageable* t = target();
  if (t == nullptr) return;
  const int armorHps = t->armorHps();
  const int hps = t->hps();
  // A negative count moves no bar, and a negative armour count still lets the hit points be
  // checked.
  if (armorHps >= 0 && armorHps != _armorHpsObserver) {
    UpdateBar(iArmorHp.get(), share(armorHps, t->maxArmor()));
    engine::Trace::event("health_bar").str("name", name()).str("bar", "armor").integer("points", armorHps);
  } else if (hps >= 0 && hps != _hpsObserver) {
    UpdateBar(iHp.get(), share(hps, t->maxHps()));
    engine::Trace::event("health_bar").str("name", name()).str("bar", "hp").integer("points", hps);
    _hpsObserver = hps;
  }
  // A hit-point change seen while the armour bar starts is kept for the next frame, so that the
  // hit-point bar still catches up.
  _armorHpsObserver = armorHps;
}

void HealthBar::UpdateBar(engine::Image* bar, float fillValue) {
  if (bar == nullptr) return;
  auto* tweens = world()->findSystem<engine::TweenManager>();
  if (tweens == nullptr) {
    bar->fillAmount = fillValue;
    return;
  }
  // An earlier fill tween would otherwise go on writing fillAmount against the new one.
  tweens->kill(*bar);
  tweens->floatTo(
      bar, [bar] { return bar->fillAmount; }, [bar](float v) { bar->fillAmount = v; }, fillValue, FILL_TIME);
}

}  // namespace Quorvex
