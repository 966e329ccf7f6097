#include "game/allies/Moskito.h"

#include "engine/core/GameObject.h"
#include "engine/core/OperationTable.h"
#include "engine/core/Transform.h"

namespace Quorvex {

void Moskito::reflect(engine::FieldVisitor& visitor) {
  visitor.field("range", range);
  visitor.assetField("coin", coin, engine::AssetKind::Template);
  visitor.field("particles", particles, "GameObject");
  visitor.field("belly", belly, "Transform");
  visitor.field("emptyBelly", emptyBelly);
  visitor.field("fullBelly", fullBelly);
}

const engine::OperationTable& Moskito::operations() const {
  static const engine::OperationTable table = engine::OperationTable::Builder<Moskito>(QXBehaviour::operations())
                                                  .add("SetNewPositions", &Moskito::SetNewPositions)
                                                  .add("ChangeDestination", &Moskito::ChangeDestination)
                                                  .add("ThrowCoin", &Moskito::ThrowCoin)
                                                  .build();
  return table;
}

void Moskito::awake() { QXBehaviour::awake(); }
void Moskito::start() {}
void Moskito::fixedUpdate() {}
void Moskito::onTriggerStay(engine::Collider&) {}
void Moskito::OnDestroyNotQuitting() {}
void Moskito::SetNewPositions() {}
void Moskito::ChangeDestination() {}
void Moskito::ThrowCoin() {}
void Moskito::EffectCoins(engine::GameObject&) {}
void Moskito::Settup(Game::States) {}
void Moskito::SetBelly(float fullness) { _belly = fullness; }
void Moskito::Refill() {}

}  // namespace Quorvex
