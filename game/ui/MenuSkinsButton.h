#pragma once

#include <glm/vec4.hpp>
#include <string_view>

#include "engine/core/Ref.h"
#include "game/ui/AMenu.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Quorvex {

class Character;

// One cell of the skins grid: a character's picture over a background, a select button and a
// buy button with the price. Its state follows the persisted data every frame: locked (price
// shown, select disabled), unlocked (white background) or selected (`colorActive`).
class MenuSkinsButton : public AMenu {
  ENGINE_COMPONENT(MenuSkinsButton)

 public:
  MenuSkinsButton() = default;
  // A copy (a cell instantiated from the template) is bound to no character until SetCharacter.
  MenuSkinsButton(const MenuSkinsButton& other);

  engine::Ref<engine::Button> bt;
  engine::Ref<engine::Button> iCost;
  engine::Ref<engine::Image> iButton;
  engine::Ref<engine::Image> iIcon;
  engine::Ref<engine::Image> iLock;
  glm::vec4 colorActive{1.0f};

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
  void update() override;

  // Binds the cell to `c`: its picture and its price.
  void SetCharacter(Character* c);
  // Buys the cell's character `label` when the coins cover its cost, and selects it.
  void Payment(std::string_view label);

  Character* character() const;
  engine::Text* priceText() const;

 private:
  void Select();
  void Refresh();

  engine::Ref<engine::Text> _tPrice;
  engine::Ref<Character> _character;
};

}  // namespace Quorvex
