/*
 * Links the retry button to the manager given to Attach and switches the panel's own object on or
 * off when that manager asks.
 */
#include "game/services/OfflinePanel.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/ui/Button.h"
#include "game/services/NoInternetManager.h"

namespace Quorvex::Plumory {

void OfflinePanel::reflect(engine::FieldVisitor& visitor) {
  visitor.field("bRetry", bRetry, "Button");
}

void OfflinePanel::awake() {
  QXBehaviour::awake();
  if (engine::Button* retry = bRetry.get()) {
    retry->onClick.subscribe([this] {
      // The manager is looked up at the click, so Attach may come after awake; a click without a
      // manager does nothing.
      if (NoInternetManager* manager = _manager.get()) manager->Retry();
    });
  }
}

void OfflinePanel::Attach(NoInternetManager& manager) {
  _manager = &manager;
}

void OfflinePanel::SetVisible(bool visible, std::string_view cause) {
  // A repeated request is not traced.
  if (gameObject().activeSelf() == visible) return;
  gameObject().setActive(visible);
  engine::Trace::event("offline_panel").flag("visible", visible).str("cause", cause);
}

}  // namespace Quorvex::Plumory
