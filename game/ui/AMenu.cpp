#include "game/ui/AMenu.h"

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"

namespace Quorvex {

void AMenu::Display() {
  gameObject().setActive(true);
  engine::Trace::event("menu").str("name", name()).str("action", "display");
}

void AMenu::Hide() {
  if (!gameObject().activeSelf()) return;
  gameObject().setActive(false);
  engine::Trace::event("menu").str("name", name()).str("action", "hide");
}

bool AMenu::IsDisplayed() const {
  return gameObject().activeInHierarchy();
}

}  // namespace Quorvex
