#pragma once

#include <string_view>

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class Transform;
}

namespace Quorvex {

// Switches on the effect of the skill's level when created: `fxUp1` at level 0, `fxUp2` at
// level 1, `fxUp3` at level 2. The others stay as the template has them.
class FxLevelUpgrade : public QXBehaviour {
 public:
  engine::Ref<engine::Transform> fxUp1;
  engine::Ref<engine::Transform> fxUp2;
  engine::Ref<engine::Transform> fxUp3;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;

 protected:
  virtual std::string_view SkillName() const = 0;
};

}  // namespace Quorvex
