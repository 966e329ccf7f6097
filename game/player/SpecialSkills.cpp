#include "game/player/SpecialSkills.h"

#include "engine/core/GameObject.h"
#include "engine/core/OperationTable.h"
#include "engine/ui/Button.h"

namespace Quorvex {

SpecialSkills::SpecialSkills(const SpecialSkills& other) : QXBehaviour(other) {}

SpecialSkills::~SpecialSkills() = default;

void SpecialSkills::awake() {
  QXBehaviour::awake();
  SubscribeButtons();
}

void SpecialSkills::onDestroy() {
  UnsubscribeButtons();
  QXBehaviour::onDestroy();
}

void SpecialSkills::SubscribeButtons() {}

void SpecialSkills::UnsubscribeButtons() {
  for (std::size_t i = 0; i < _buttons.size(); ++i) {
    if (engine::Button* button = _buttons[i].get()) button->onClick.unsubscribe(_tokens[i]);
    _buttons[i] = nullptr;
  }
}

void SpecialSkills::LaunchSkill(Skills) {}
void SpecialSkills::ThrowMeteor() {}
void SpecialSkills::ThrowIceBall() {}
void SpecialSkills::ThrowGift() {}
void SpecialSkills::SpawnEdoTensei() {}

const engine::OperationTable& SpecialSkills::operations() const {
  using S = SpecialSkills;
  static const engine::OperationTable table = engine::OperationTable::Builder<S>(QXBehaviour::operations())
                                                  .add("ThrowMeteor", &S::ThrowMeteor)
                                                  .add("ThrowIceBall", &S::ThrowIceBall)
                                                  .add("ThrowGift", &S::ThrowGift)
                                                  .add("SpawnEdoTensei", &S::SpawnEdoTensei)
                                                  .build();
  return table;
}

}  // namespace Quorvex
