#pragma once

#include "game/skills/FxLevelUpgrade.h"

namespace Quorvex {

// The thunder ball's effect of the "BallRaiton" level.
class BallRaitonUpgrade : public FxLevelUpgrade {
  ENGINE_COMPONENT(BallRaitonUpgrade)

 protected:
  std::string_view SkillName() const override { return "BallRaiton"; }
};

}  // namespace Quorvex
