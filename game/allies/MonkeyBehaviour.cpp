#include "game/allies/MonkeyBehaviour.h"

#include "engine/core/OperationTable.h"
#include "engine/core/Transform.h"

namespace Quorvex {

void MonkeyBehaviour::reflect(engine::FieldVisitor& visitor) {
  visitor.field("range", range);
  visitor.field("sarbacane", sarbacane, "Transform");
}

const engine::OperationTable& MonkeyBehaviour::operations() const {
  static const engine::OperationTable table =
      engine::OperationTable::Builder<MonkeyBehaviour>(QXBehaviour::operations())
          .add("Launch", &MonkeyBehaviour::Launch)
          .add("Shoot", &MonkeyBehaviour::Shoot)
          .add("ShootOnEnemy", &MonkeyBehaviour::ShootOnEnemy)
          .add("JumpOnPlayer", &MonkeyBehaviour::JumpOnPlayer)
          .add("PlayBlowGun", &MonkeyBehaviour::PlayBlowGun)
          .add("PlayMonkeySound", &MonkeyBehaviour::PlayMonkeySound)
          .build();
  return table;
}

void MonkeyBehaviour::awake() { QXBehaviour::awake(); }
void MonkeyBehaviour::update() {}
void MonkeyBehaviour::Init(engine::Transform& spot) { _mySpot = &spot; }
void MonkeyBehaviour::Launch() {}
void MonkeyBehaviour::Shoot() {}
void MonkeyBehaviour::ShootOnEnemy() {}
void MonkeyBehaviour::JumpOnPlayer() {}
void MonkeyBehaviour::RotateTowards(const engine::Transform&) {}
void MonkeyBehaviour::PlayBlowGun() {}
void MonkeyBehaviour::PlayMonkeySound() {}
void MonkeyBehaviour::Settup(Game::States) {}
void MonkeyBehaviour::StartShooting() {}

}  // namespace Quorvex
