#pragma once

#include <string>
#include <vector>

#include "engine/assets/ContentError.h"
#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class Component;
class Image;
class Template;
}  // namespace engine

namespace Quorvex {

class IDamageable;

// The two bars over a boss: armour points and hit points of the first IDamageable on the bar's
// object or above it, each bar's fill moving to its new share over half a second when its points
// change. At most one bar starts moving per frame, the armour bar first; the other follows on the
// next frame. A bar with nothing to show above it is a content fault: it is reported and the bar
// stays as it is.
class HealthBar final : public QXBehaviour {
  ENGINE_COMPONENT(HealthBar)

 public:
  static constexpr float FILL_TIME = 0.5f;

  engine::Ref<engine::Image> iArmorHp;
  engine::Ref<engine::Image> iHp;

  void reflect(engine::FieldVisitor& visitor) override;
  void start() override;
  void update() override;

  // Moves the fill of `bar` to `fillValue` over FILL_TIME, from wherever it is now.
  void UpdateBar(engine::Image* bar, float fillValue);
  IDamageable* target() const;

  // One fault for each health bar of `made` (read from `file`) with no IDamageable on its object
  // or above it, at the JSON path of the bar's component.
  static std::vector<engine::ContentError> Check(const engine::Template& made, const std::string& file);

 private:
  void findTarget();

  // The component that is the target, to know whether it still exists.
  engine::Ref<engine::Component> _targetComponent;
  IDamageable* _target = nullptr;
  int _armorHpsObserver = 0;
  int _hpsObserver = 0;
};

}  // namespace Quorvex
