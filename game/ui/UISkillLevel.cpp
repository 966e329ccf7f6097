/*
 * Lists the cell's picture, mark, button and text references to the field visitor by name, each
 * optional in use, since rows null-check the ones they touch.
 */
#include "game/ui/UISkillLevel.h"

#include "engine/core/FieldVisitor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Quorvex {

void UISkillLevel::reflect(engine::FieldVisitor& visitor) {
  visitor.field("iSkill", iSkill, "Image");
  visitor.field("iReward", iReward, "Image");
  visitor.field("iBuy", iBuy, "Image");
  visitor.field("iLock", iLock, "Image");
  visitor.field("bBuy", bBuy, "Button");
  visitor.field("tPrice", tPrice, "Text");
}

}  // namespace Quorvex
