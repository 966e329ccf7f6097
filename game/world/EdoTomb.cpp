/*
 * Raises the tomb to the character's height, waits, then puts a fighter in its place and destroys
 * the tomb. The chain starts in start and runs through a tween and a delayed callback to Summon,
 * 1.5 s in all.
 */
#include "game/world/EdoTomb.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "game/core/Game.h"
#include "game/enemies/Enemy.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/world/ResourcesManager.h"

namespace Quorvex {

namespace {

const engine::Transform* characterTransform() {
  const Player* p = QXBehaviour::player();
  const Character* character = p != nullptr ? p->Character() : nullptr;
  return character != nullptr ? &character->transform() : nullptr;
}

}  // namespace

void EdoTomb::start() {
  const engine::Transform* character = characterTransform();
  auto* tweens = world()->findSystem<engine::TweenManager>();
  glm::vec3 target = transform().position();
  // Only the height is taken from the character; x and z stay the tomb's own. Without a character
  // the tomb stays where it is.
  if (character != nullptr) target.y = character->position().y;
  engine::Trace::event("tomb_rise").str("name", name()).num("height", target.y);
  // With no tween manager the tomb jumps to its height at once and the fighter follows after 0.5
  // s.
  if (tweens == nullptr) {
    transform().setPosition(target);
    InvokeCallback(SUMMON_DELAY, [this] { Summon(); });
    return;
  }
  tweens->moveTo(transform(), target, RISE_DURATION)
      .ease(engine::Ease::OutBounce)
      .onComplete([self = engine::Ref<EdoTomb>(this)] {
        // The Ref guards against the tomb being destroyed while it is still rising.
        if (EdoTomb* tomb = self.get()) tomb->InvokeCallback(SUMMON_DELAY, [tomb] { tomb->Summon(); });
      });
}

void EdoTomb::Summon() {
  const ResourcesManager* resources = resourcesManager();
  const engine::Template* fighter = resources != nullptr ? resources->GetPrefab("EnemyEdoTensei") : nullptr;
  const engine::Transform* character = characterTransform();
  // Keeps just the yaw, so the fighter stands upright however the character is tilted.
  const float heading = character != nullptr ? character->eulerAngles().y : 0.0f;
  if (fighter != nullptr) {
    const Game* g = game();
    const glm::quat facing(glm::radians(glm::vec3(0.0f, heading, 0.0f)));
    engine::GameObject& summoned = world()->instantiate(*fighter, transform().position(), facing,
                                                        g != nullptr ? g->trash.get() : nullptr);
    if (Enemy* enemy = summoned.getComponent<Enemy>()) enemy->ActivateEnemy(0.0f);
  }
  engine::Trace::event("tomb_summon")
      .str("name", name())
      .integer("summoned", fighter != nullptr ? 1 : 0)
      .num("heading", heading);
  // The tomb goes even when no fighter template was found.
  world()->destroy(gameObject());
}

}  // namespace Quorvex
