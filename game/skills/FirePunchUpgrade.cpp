/*
 * Sets the punch up once, at creation: one pass over `fx` compares each index with the level, then
 * the hit burst is sized from the same level. A level outside the list switches off every entry.
 */
#include "game/skills/FirePunchUpgrade.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "game/skills/SkillLevel.h"

namespace Quorvex {

void FirePunchUpgrade::reflect(engine::FieldVisitor& visitor) {
  visitor.field("fx", fx, "GameObject");
  visitor.field("fxHit", fxHit, "ParticleSystem");
  visitor.field("fxName", fxName);
}

void FirePunchUpgrade::awake() {
  QXBehaviour::awake();
  const int level = SkillLevel::Of("FirePunch");
  for (std::size_t i = 0; i < fx.size(); ++i) {
    engine::GameObject* effect = fx[i].get();
    if (effect == nullptr) continue;
    const bool current = static_cast<int>(i) == level;
    effect->setActive(current);
    if (current) effect->setName(fxName);
  }
  engine::ParticleSystem* hit = fxHit.get();
  if (hit == nullptr) return;
  // Level 2 gives 50 * 2 + 50 = 150. The capacity takes the same number, so the system has room
  // for the whole burst.
  const int particles = HIT_PARTICLES_PER_LEVEL * level + HIT_PARTICLES_BASE;
  hit->capacity = particles;
  // Without an authored burst one is made at time 0; otherwise only the first burst's count
  // changes and its time is kept.
  if (hit->burstCounts.empty()) {
    hit->burstTimes.assign(1, 0.0f);
    hit->burstCounts.assign(1, particles);
  } else {
    hit->burstCounts.front() = particles;
  }
}

}  // namespace Quorvex
