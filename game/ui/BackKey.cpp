/*
 * Polls one key each update and routes a press to at most one target. The settings panel comes
 * first, then the in-game overlay, then the lose screen. The two menus are backed out of by
 * clicking their own buttons, so whatever those buttons do happens here as well.
 */
#include "game/ui/BackKey.h"

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "game/core/Game.h"
#include "game/services/QXManager.h"
#include "game/services/SettingManager.h"
#include "game/ui/MenuGame.h"
#include "game/ui/MenuLose.h"

namespace Quorvex {

namespace {

bool visible(const engine::GameObject* menu) { return menu != nullptr && menu->activeInHierarchy(); }

// The click's result is passed on so that callers trace only a press the button accepted.
bool press(engine::Button* button) { return button != nullptr && button->click(); }

}  // namespace

void BackKey::update() {
  const auto* input = world()->findSystem<engine::Input>();
  if (input == nullptr || !input->getKeyDown(KEY)) return;
  if (CloseSettings()) {
    engine::Trace::event("back_key").str("closed", "settings");
    return;
  }
  Game* game = QXBehaviour::game();
  if (game == nullptr) return;
  // A visible overlay claims the key even if its button refuses the click; the lose screen is
  // considered only when the overlay is missing or hidden.
  if (MenuGame* menu = game->menuGame.get(); menu != nullptr && visible(&menu->gameObject())) {
    if (press(menu->bBack.get())) engine::Trace::event("back_key").str("pressed", "bBack");
  } else if (MenuLose* lose = game->menuLose.get(); lose != nullptr && visible(&lose->gameObject())) {
    if (press(lose->bRetry.get())) engine::Trace::event("back_key").str("pressed", "bRetry");
  }
}

bool BackKey::CloseSettings() const {
  Plumory::QXManager* services = QXBehaviour::qxManager();
  Plumory::SettingManager* settings = services != nullptr ? services->settingManager() : nullptr;
  // Returning false lets the same key press go on to the menus.
  if (settings == nullptr || !settings->IsVisible()) return false;
  settings->Hide();
  return true;
}

}  // namespace Quorvex
