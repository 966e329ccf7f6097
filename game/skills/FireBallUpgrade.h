#pragma once

#include "game/skills/FxLevelUpgrade.h"

namespace Quorvex {

// The fire ball's effect of the "FireBall" level.
class FireBallUpgrade : public FxLevelUpgrade {
  ENGINE_COMPONENT(FireBallUpgrade)

 protected:
  std::string_view SkillName() const override { return "FireBall"; }
};

}  // namespace Quorvex
