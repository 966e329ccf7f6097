#include "game/enemies/HealthBar.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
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
  return full > 0 ? std::clamp(static_cast<float>(points) / static_cast<float>(full), 0.0f, 1.0f) : 0.0f;
}

}  // namespace

void HealthBar::reflect(engine::FieldVisitor& visitor) {
  visitor.field("iArmorHp", iArmorHp, "Image");
  visitor.field("iHp", iHp, "Image");
}

void HealthBar::start() {
  findTarget();
  IDamageable* t = target();
  if (t == nullptr) {
    engine::Log::error("[HEALTHBAR] " + name() + ": no IDamageable on the bar's object or above it");
    engine::Trace::event("content_error").str("object", name()).str("what", "health bar without IDamageable");
    return;
  }
  _armorHpsObserver = t->armorHps();
  _hpsObserver = t->hps();
  UpdateBar(iHp.get(), share(t->hps(), t->maxHps()));
  UpdateBar(iArmorHp.get(), share(t->armorHps(), t->maxArmor()));
}

void HealthBar::findTarget() {
  for (engine::Transform* at = &transform(); at != nullptr; at = at->parent()) {
    for (const auto& component : at->gameObject().components()) {
      if (auto* damageable = dynamic_cast<IDamageable*>(component.get())) {
        _targetComponent = component.get();
        _target = damageable;
        return;
      }
    }
  }
}

IDamageable* HealthBar::target() const {
  return _targetComponent ? _target : nullptr;
}

void HealthBar::update() {
  IDamageable* t = target();
  if (t == nullptr) return;
  const int armorHps = t->armorHps();
  const int hps = t->hps();
  if (armorHps >= 0 && armorHps != _armorHpsObserver) {
    UpdateBar(iArmorHp.get(), share(armorHps, t->maxArmor()));
    engine::Trace::event("health_bar").str("name", name()).str("bar", "armor").integer("points", armorHps);
  } else if (hps >= 0 && hps != _hpsObserver) {
    UpdateBar(iHp.get(), share(hps, t->maxHps()));
    engine::Trace::event("health_bar").str("name", name()).str("bar", "hp").integer("points", hps);
  }
  _armorHpsObserver = armorHps;
  _hpsObserver = hps;
}

void HealthBar::UpdateBar(engine::Image* bar, float fillValue) {
  if (bar == nullptr) return;
  auto* tweens = world()->findSystem<engine::TweenManager>();
  if (tweens == nullptr) {
    bar->fillAmount = fillValue;
    return;
  }
  tweens->kill(*bar);
  tweens->floatTo(
      bar, [bar] { return bar->fillAmount; }, [bar](float v) { bar->fillAmount = v; }, fillValue, FILL_TIME);
}

}  // namespace Quorvex
