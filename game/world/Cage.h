#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class Animator;
class Collider;
class GameObject;
class NavMeshAgent;
class Transform;
}  // namespace engine

namespace Quorvex {

class Enemy;

// A cage of captive fighters. A jutsu breaks its padlock, the door swings open, the fighters walk
// out to their spots, thank the ninja and join the fight against the enemies.
class Cage : public QXBehaviour {
  ENGINE_COMPONENT(Cage)

 public:
  struct AllyInCage {
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Collider> collider;
    engine::Ref<Enemy> ally;
    engine::Ref<engine::Animator> animator;
    // Its release has started.
    bool animated = false;
  };

  engine::Ref<engine::GameObject> canvas;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
  void start() override;
  void update() override;
  void onTriggerEnter(engine::Collider& other) override;
  void OnDestroyNotQuitting() override;

  // Breaks the cage open.
  void OpenCage();

  bool broken() const { return _broken; }
  bool open() const { return _open; }
  const std::vector<AllyInCage>& allies() const { return _allies; }

 private:
  void HoldFighters();
  void BreakLock();
  void SendFightersOut();
  void Release(AllyInCage& fighter);
  void JoinFight(std::size_t index);

  engine::Ref<engine::Transform> _frontDoor;
  engine::Ref<engine::Transform> _lock;
  engine::Ref<engine::Transform> _alliesParent;
  engine::Ref<engine::Transform> _destinationsParent;
  bool _broken = false;
  bool _open = false;
  engine::Tween _lockTween;
  std::vector<AllyInCage> _allies;
  std::vector<engine::Ref<engine::Transform>> _destinations;
};

}  // namespace Quorvex
