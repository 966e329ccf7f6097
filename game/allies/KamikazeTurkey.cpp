/*
 * Replaces the strike at the end of the inherited leap: the turkey sets off the bomb it carries,
 * schedules its own removal and spawns a successor that begins the same hunt. A separate trigger
 * removes it when a player skill touches it.
 */
#include "game/allies/KamikazeTurkey.h"

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/world/ResourcesManager.h"
#include "game/world/TNT.h"

namespace Quorvex {

void KamikazeTurkey::Attack() {
  TNT* bomb = gameObject().getComponentInChildren<TNT>(true);
  engine::Trace::event("ally_attack")
      .str("name", name())
      .str("animal", "Turkey")
      .flag("bomb", bomb != nullptr);
  if (bomb != nullptr) bomb->Explode();
  // The blast takes the turkey with it; one left standing would strike and multiply again.
  world()->destroy(gameObject(), TNT::DESTROY_DELAY);
  const ResourcesManager* resources = resourcesManager();
  const engine::Template* turkey = resources != nullptr ? resources->GetPrefab("Turkey") : nullptr;
  // Without the prefab no successor appears and the chain of turkeys ends here.
  if (turkey == nullptr) return;
  const Game* g = game();
  engine::GameObject& fresh = world()->instantiate(*turkey, g != nullptr ? g->trash.get() : nullptr);
  // The successor starts at the player's right and so hunts the closest enemy.
  if (auto* next = fresh.getComponent<KamikazeTurkey>()) next->Init(1.0f);
}

void KamikazeTurkey::onTriggerEnter(engine::Collider& other) {
  if (_removing || !other.gameObject().compareTag("PlayerSkill")) return;
  // Later touches during the delay are ignored, so the removal is traced and scheduled once.
  _removing = true;
  engine::Trace::event("ally_removed").str("name", name()).str("by", other.gameObject().name());
  world()->destroy(gameObject(), REMOVE_DELAY);
}

}  // namespace Quorvex
