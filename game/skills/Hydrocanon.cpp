/*
 * At creation, finds the level's beam by its name and gives it the driven name, leaving the other
 * entries alone.
 */
#include "game/skills/Hydrocanon.h"

#include <string>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "game/skills/SkillLevel.h"

namespace Quorvex {

void Hydrocanon::reflect(engine::FieldVisitor& visitor) {
  visitor.field("lasers", lasers, "GameObject");
}

void Hydrocanon::awake() {
  QXBehaviour::awake();
  // Level 0 looks for "lvl1", level 2 for "lvl3".
  const std::string wanted = "lvl" + std::to_string(SkillLevel::Of("Hydrocanon") + 1);
  for (const engine::Ref<engine::GameObject>& laser : lasers) {
    engine::GameObject* beam = laser.get();
    if (beam == nullptr || beam->name() != wanted) continue;
    beam->setName(std::string(DRIVEN_NAME));
    // Stops at the first match, so this pass gives the driven name to one beam at most.
    return;
  }
}

}  // namespace Quorvex
