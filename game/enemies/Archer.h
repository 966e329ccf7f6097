#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/assets/ContentError.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class Animator;
class Template;
class Image;
class Transform;
class TweenManager;
}  // namespace engine

namespace Quorvex {

class Enemy;

// An enemy that shoots from where it stands. Once its step's fight is on it nocks an arrow with a
// growing glow, turns to the ninja and fills its aiming gauge over `_shootDelay` seconds, then
// looses the arrow, which reaches the ninja 2 s later and loses the level unless the archer died
// meanwhile. A new arrow is nocked 3 s after each shot. Paralysis freezes the aim; a stopped
// agent does not.
class Archer : public QXBehaviour {
  ENGINE_COMPONENT(Archer)

 public:
  static constexpr float ARROW_FLIGHT_TIME = 2.0f;
  static constexpr float RELOAD_DELAY = 3.0f;
  static constexpr float GLOW_START_SCALE = 0.5f;
  static constexpr float GLOW_FADE_TIME = 0.1f;
  static constexpr float GLOW_FADE_SCALE = 0.01f;
  // The arrow flies at this height above the ninja's feet.
  static constexpr glm::vec3 TARGET_OFFSET{0.0f, 1.75f, 0.0f};

  // Set on the templates.
  engine::AssetRef _arrow;
  engine::Ref<engine::Transform> _arrowSpawn;
  float _shootDelay = 0.0f;
  // The aiming gauge; may be absent.
  engine::Ref<engine::Image> _shootFeedBack;
  engine::AssetRef _lightFX;
  engine::AssetRef _shootFX;

  static constexpr const char* NO_ENEMY = "an Archer needs an Enemy on its object";

  // One fault for each archer of `made` (read from `file`) without an Enemy beside it.
  static std::vector<engine::ContentError> Check(const engine::Template& made, const std::string& file);

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
  void fixedUpdate() override;
  void OnDestroyNotQuitting() override;
  const engine::OperationTable& operations() const override;

  // Nocks a new arrow with its glow and starts the aiming animation.
  void SetUpShoot();
  // Looses the nocked arrow at the ninja.
  void ShootAnim();
  // Does nothing; kept for the animations.
  void Shoot() {}

  float shootTimer() const { return _shootTimer; }
  // The aiming share shown by the gauge, 0 to above 1.
  float gauge() const { return _gauge; }
  bool isShooting() const { return _shooting; }
  bool isSetUp() const { return _setUp; }
  engine::Transform* arrow() const { return _tempArrow.get(); }

 private:
  bool alive() const;
  bool fighting() const;
  engine::TweenManager* tweens() const;
  void aim();
  void setGauge(float fill);
  void fadeGlow();
  void loose();
  void arrowArrived();
  void reload();
  void dropArrow();

  engine::Ref<Enemy> _enemy;
  engine::Ref<engine::Animator> _animator;
  float _shootTimer = 0.0f;
  float _gauge = 0.0f;
  engine::Ref<engine::Transform> _tempArrow;
  engine::Ref<engine::Transform> _tempLight;
  bool _shooting = false;
  bool _setUp = false;
};

}  // namespace Quorvex
