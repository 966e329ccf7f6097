/*
 * Makes a ninja enemy create copies of itself once its step is being played. update waits for that
 * moment and schedules InvokeClone, which halts the agent and fires an animation trigger.
 * CreateClone then does the spawning; no code here calls it directly, but the operation table
 * exposes it. Both check that the enemy is still alive, since it can die between the stages.
 */
#include "game/enemies/NinjaCloneBehaviour.h"

#include "engine/animation/Animator.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/OperationTable.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "game/core/Game.h"
#include "game/enemies/AgentController.h"
#include "game/enemies/AggroBehaviour.h"
#include "game/enemies/Enemy.h"
#include "game/player/Player.h"
#include "game/player/SoundCharacter.h"
#include "game/world/Map.h"
#include "game/world/ResourcesManager.h"
#include "game/world/Step.h"

namespace Quorvex {

namespace {
constexpr const char* kPuffEffect = "PuffEffect";
}  // namespace

void NinjaCloneBehaviour::reflect(engine::FieldVisitor& visitor) {
  visitor.field("cloneSpot", cloneSpot, "Transform");
  visitor.field("invokeDelay", invokeDelay);
  visitor.field("infiniteClones", infiniteClones);
  visitor.field("cloneName", cloneName);
}

const engine::OperationTable& NinjaCloneBehaviour::operations() const {
  using N = NinjaCloneBehaviour;
  static const engine::OperationTable table = engine::OperationTable::Builder<N>(QXBehaviour::operations())
                                                  .add("InvokeClone", &N::InvokeClone)
                                                  .add("CreateClone", &N::CreateClone)
                                                  .build();
  return table;
}

void NinjaCloneBehaviour::awake() {
  QXBehaviour::awake();
  _animator = gameObject().getComponent<engine::Animator>();
  _enemy = gameObject().getComponent<Enemy>();
}

int NinjaCloneBehaviour::StepIndex() const {
  // The step's place among its siblings serves as its number, to be compared with the map's
  // actualStep. -1 stands for an enemy outside any step and keeps update from going on.
  const Step* step = gameObject().getComponentInParent<Step>();
  return step != nullptr ? static_cast<int>(step->transform().siblingIndex()) : -1;
}

bool NinjaCloneBehaviour::alive() const {
  // A missing enemy counts as dead, so callers that pass this check may use _enemy without testing
  // it.
  const Enemy* enemy = _enemy.get();
  return enemy != nullptr && enemy->isAlive;
}

void NinjaCloneBehaviour::update() {
  if (isCloned) return;
  const int index = StepIndex();
  const Game* g = game();
  const Map* map = g != nullptr ? g->map() : nullptr;
  if (index < 0 || map == nullptr || g->state() != Game::States::Playing || index != map->actualStep())
    return;
  // Set when the cloning is scheduled, not when the copies exist, so the following frames do not
  // schedule it again.
  isCloned = true;
  float wait = invokeDelay;
  // Steps after the first also wait for the running step's jump: a delay of 1.5 and a jump of 0.5
  // give 2.0, while step 0 waits just 1.5.
  if (index != 0) {
    if (const Step* running = map->runningStep()) wait += running->jumpDuration;
  }
  // The field now holds the whole wait. The jump is not added twice, because isCloned keeps update
  // from getting here again.
  invokeDelay = wait;
  engine::Trace::event("ninja_clone_scheduled").str("name", name()).integer("step", index).num("wait", wait);
  InvokeCallback(wait, [this] { InvokeClone(); });
}

void NinjaCloneBehaviour::InvokeClone() {
  engine::Trace::event("ninja_clone_invoke").str("name", name()).flag("alive", alive());
  if (!alive()) return;
  if (AgentController* agent = _enemy->agentController()) agent->SetSpeed(0.0f, -1.0f, false);
  if (engine::Animator* animator = _animator.get()) animator->setTrigger("KageBunshin");
}

void NinjaCloneBehaviour::CreateClone() {
  if (!alive()) return;
  const AggroBehaviour* aggro = _enemy->aggroBehaviour();
  // Read once, so all copies of this round get the same target.
  engine::Transform* target = aggro != nullptr ? aggro->GetCurrentTarget() : nullptr;
  for (const engine::Ref<engine::Transform>& entry : cloneSpot) {
    const engine::Transform* spot = entry.get();
    if (spot == nullptr) continue;
    Spawn(*spot, target);
    // InvokeClone set the agent's speed to 0; this gives it its speed back.
    if (AgentController* agent = _enemy->agentController()) agent->ResetSpeed();
    Puff(*spot);
  }
}

void NinjaCloneBehaviour::Spawn(const engine::Transform& spot, engine::Transform* target) {
  const ResourcesManager* resources = resourcesManager();
  const engine::Template* original = resources != nullptr ? resources->GetPrefab(cloneName) : nullptr;
  engine::Trace::event("ninja_clone_created")
      .str("name", name())
      .str("clone", cloneName)
      .flag("found", original != nullptr)
      .flag("infinite", infiniteClones);
  if (original == nullptr) return;
  // The copy gets the ninja's own parent, so it belongs to the same step and StepIndex gives it
  // the same number.
  engine::GameObject& copy =
      world()->instantiate(*original, spot.position(), transform().rotation(), transform().parent());
  if (!infiniteClones) {
    // Marked as done, so the copy's update never schedules clones of its own. With infiniteClones
    // the mark is left as the template has it.
    if (auto* clone = copy.getComponent<NinjaCloneBehaviour>()) clone->isCloned = true;
  }
  Enemy* enemy = copy.getComponent<Enemy>();
  if (enemy == nullptr) return;
  enemy->ActivateEnemy(0.0f);
  // A ninja that has no target yet (its step's fight has not begun) leaves its copy to find one
  // when it wakes.
  AggroBehaviour* aggro = enemy->aggroBehaviour();
  if (aggro != nullptr && target != nullptr) aggro->Aggro(*target, false);
}

void NinjaCloneBehaviour::Puff(const engine::Transform& spot) {
  const ResourcesManager* resources = resourcesManager();
  // The puff does not depend on Spawn: it appears even when the clone's template was not found.
  if (const engine::Template* effect = resources != nullptr ? resources->GetFxPrefab(kPuffEffect) : nullptr) {
    const Game* g = game();
    // Placed under the trash and not under the step, unlike the copy itself.
    world()->instantiate(*effect, spot.position(), transform().rotation(),
                         g != nullptr ? g->trash.get() : nullptr);
  }
  const Player* p = player();
  // Played through the player's sound component, once for each spot.
  if (SoundCharacter* sound = p != nullptr ? p->soundCharacter.get() : nullptr) sound->PlaySmokeNinja();
}

}  // namespace Quorvex
