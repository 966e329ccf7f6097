#pragma once

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Quorvex {

// One level cell of an upgrade or combo row: the skill's picture at that level, its price, and
// the marks that say whether it is owned, on sale, or on sale for an advertisement.
class UISkillLevel : public QXBehaviour {
  ENGINE_COMPONENT(UISkillLevel)

 public:
  engine::Ref<engine::Image> iSkill;
  engine::Ref<engine::Image> iReward;
  engine::Ref<engine::Image> iBuy;
  engine::Ref<engine::Image> iLock;
  engine::Ref<engine::Button> bBuy;
  engine::Ref<engine::Text> tPrice;

  void reflect(engine::FieldVisitor& visitor) override;
};

}  // namespace Quorvex
