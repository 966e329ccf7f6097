#pragma once

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class Transform;
}

namespace Quorvex {

class AgentController;
class Enemy;

// Chooses what an enemy walks at: the player's character, or, for charmed enemies and allies,
// the closest enemy of the running step, chosen again every AGGRO_RATE seconds. An ally with no
// enemy left thanks the player, or takes itself as target and so kills itself. Acts only while
// the game is Playing and its Enemy is active and alive.
class AggroBehaviour : public QXBehaviour {
  ENGINE_COMPONENT(AggroBehaviour)

 public:
  enum class Focus { Player = 0, Enemies = 1 };

  // Seconds between two target choices of an agent focused on enemies.
  static constexpr float AGGRO_RATE = 1.0f;
  static constexpr float THANKS_TURN_TIME = 0.5f;

  // Set on the templates.
  Focus focus = Focus::Player;
  bool suicideAtEnd = false;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
  // Takes the Enemy again when it was added after this component.
  void start() override;
  void update() override;

  // The Enemy of the same scene object.
  Enemy* enemy() const;

  // Chooses a target according to `focus`.
  virtual void Aggro();
  // Takes `target` and walks to where it is now.
  virtual void Aggro(engine::Transform& target, bool resetSpeed);
  // Targets the closest enemy of the running step, or ends the fight.
  virtual void AggroClosestEnemy();
  // Ends an ally's fight: itself as target with `suicideAtEnd`, otherwise it stops for good and
  // turns to thank the player.
  virtual void AggroSelf();
  // Changes the focus and targets at once; a `duration` above 0 brings back, that many seconds
  // later, the focus current before this call.
  void SetFocus(Focus newFocus, float duration);
  engine::Transform* GetCurrentTarget() const { return _target.get(); }
  float timerAggro() const { return _timerAggro; }

 private:
  AgentController* agentController() const;
  void thankPlayer();

  engine::Ref<Enemy> _enemy;
  engine::Ref<engine::Transform> _target;
  float _timerAggro = 0.0f;
  bool _thanking = false;
};

}  // namespace Quorvex
