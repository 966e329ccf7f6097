#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class Animator;
class GameObject;
class NavMeshAgent;
class Transform;
}  // namespace engine

namespace Quorvex {

class DestructibleObjet;

// A captive held by enemies. It calls for help, runs to its spot once its captors' fight begins,
// thanks the ninja once they are all gone, and loses the level when a jutsu breaks it or a
// mutation reaches it.
class Hostage : public QXBehaviour {
  ENGINE_COMPONENT(Hostage)

 public:
  // Where the hostage runs once the fight starts; none keeps it in place.
  engine::Ref<engine::Transform> runSpot;
  // The speech bubble; its first text element reads the thanks.
  engine::Ref<engine::GameObject> Bubble;
  // The captors; a captor counts as gone once its object no longer exists.
  std::vector<engine::Ref<engine::GameObject>> enemies;
  // The mutated form shown when a mutation reaches the hostage.
  engine::Ref<engine::GameObject> Mutation;
  // The head that keeps looking at the ninja.
  engine::Ref<engine::Transform> head;

  void reflect(engine::FieldVisitor& visitor) override;
  void start() override;
  void update() override;
  void lateUpdate() override;
  void onTriggerEnter(engine::Collider& other) override;
  const engine::OperationTable& operations() const override;

  // Loses the level, whatever the state.
  void Lose();
  // Calls for help and calls again 4 to 7 seconds later.
  void AskForHelp();

  bool isRunning() const { return _isRunning; }

 private:
  bool CaptorsFightBegun() const;
  bool CaptorsGone() const;
  void StartRunning();
  void RunToSpot();
  void Thank();

  engine::Ref<DestructibleObjet> _destructibleObjet;
  engine::Ref<engine::Animator> _animator;
  engine::Ref<engine::NavMeshAgent> _navMeshAgent;
  bool _isRunning = false;
  bool _thanked = false;
};

}  // namespace Quorvex
