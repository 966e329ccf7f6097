/*
 * Checks each frame whether a single notice may open, and opens it at most once. ShowWhenDue asks
 * Due, which goes through the store, the game state, the services and last the root canvases. The
 * _shown flag latches before the panel opens, and the button and the back gesture both close it
 * through Ok.
 */
#include "game/ui/MenuSaveNotice.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/core/Game.h"
#include "game/services/AdsManager.h"
#include "game/services/QXManager.h"
#include "game/services/RatingManager.h"

namespace Quorvex {

void MenuSaveNotice::reflect(engine::FieldVisitor& visitor) {
  visitor.field("bOk", bOk, "Button");
}

void MenuSaveNotice::awake() {
  AMenu::awake();
  if (engine::Button* ok = bOk.get()) ok->onClick.subscribe([this] { Ok(); });
}

void MenuSaveNotice::OnBack() {
  Ok();
}

void MenuSaveNotice::ShowWhenDue() {
  if (_shown || !Due()) return;
  _shown = true;
  Display();
  // Due has just returned true, which needs a non-null store, so current() is used here without a
  // check.
  engine::Trace::event("save_notice").str("reason", engine::PreferenceStore::current()->notKeptReason());
}

bool MenuSaveNotice::Due() {
  const engine::PreferenceStore* store = engine::PreferenceStore::current();
  if (store == nullptr || store->keepsProgress()) return false;
  const Game* g = game();
  if (g == nullptr || g->state() == Game::States::None || g->state() == Game::States::Playing) return false;
  if (const Plumory::QXManager* services = qxManager()) {
    const Plumory::AdsManager* ads = services->adsManager();
    if (ads != nullptr && ads->IsBusy()) return false;
    const Plumory::RatingManager* rating = services->ratingManager();
    if (rating != nullptr && rating->IsShowing()) return false;
  }
  // Asked last, so the canvases are gathered only on frames when the cheaper checks have passed.
  return !ModalPanelShown();
}

bool MenuSaveNotice::ModalPanelShown() {
  engine::Canvas::rootCanvases(*world(), _canvases);
  for (const engine::Canvas* canvas : _canvases) {
    if (canvas->modal) return true;
  }
  return false;
}

void MenuSaveNotice::Ok() {
  TraceButton(name(), "bOk");
  PlayPop();
  Hide();
}

}  // namespace Quorvex
