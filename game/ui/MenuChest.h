#pragma once

#include <array>

#include "engine/core/Ref.h"
#include "game/ui/AMenu.h"
#include "game/ui/BonusManager.h"

namespace engine {
class Button;
}

namespace Quorvex {

// The chest screen that follows some wins. Here it holds the rate of those wins and the way out.
class MenuChest : public AMenu {
  ENGINE_COMPONENT(MenuChest)

 public:
  // The chest follows the wins after which the new level is a multiple of this; 3 once the
  // chest screen exists.
  static inline int LVL_RATE = 5;

  // Leaves the chest for the home screen.
  engine::Ref<engine::Button> bNext;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;

  // Registers the bonuses won in the chest with the bonus registry and marks the home bonus panel
  // active; called when a level starts.
  void SetBonuses();

 private:
  void Next();

  static constexpr std::size_t kBonusEntries = static_cast<std::size_t>(BonusManager::Bonus::Count);
  std::array<bool, kBonusEntries> _bonusList{};
};

}  // namespace Quorvex
