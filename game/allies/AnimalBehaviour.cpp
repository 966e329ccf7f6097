#include "game/allies/AnimalBehaviour.h"

#include "engine/core/OperationTable.h"
#include "game/enemies/Enemy.h"

namespace Quorvex {

void AnimalBehaviour::reflect(engine::FieldVisitor& visitor) {
  visitor.field("animal", animal, ANIMAL_NAMES);
}

const engine::OperationTable& AnimalBehaviour::operations() const {
  static const engine::OperationTable table =
      engine::OperationTable::Builder<AnimalBehaviour>(QXBehaviour::operations())
          .add("SearchTarget", &AnimalBehaviour::SearchTarget)
          .add("JumpOnTarget", &AnimalBehaviour::JumpOnTarget)
          .add("JumpOnPlayer", &AnimalBehaviour::JumpOnPlayer)
          .add("Attack", &AnimalBehaviour::Attack)
          .add("AnimalSound", &AnimalBehaviour::AnimalSound)
          .build();
  return table;
}

Enemy* AnimalBehaviour::target() const { return _target.get(); }

void AnimalBehaviour::awake() { QXBehaviour::awake(); }
void AnimalBehaviour::update() {}
void AnimalBehaviour::OnDestroyNotQuitting() {}
void AnimalBehaviour::Init(float) {}
void AnimalBehaviour::Attack() {}
void AnimalBehaviour::AnimalSound() {}
void AnimalBehaviour::SearchTarget() {}
void AnimalBehaviour::JumpOnTarget() {}
void AnimalBehaviour::JumpOnPlayer() {}
void AnimalBehaviour::Settup(Game::States) {}
void AnimalBehaviour::fireTrigger(std::string_view) const {}

}  // namespace Quorvex
