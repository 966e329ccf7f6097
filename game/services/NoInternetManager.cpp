/*
 * Polls reachability and passes only changes on to the panel. CheckInternet limits how often the
 * question is asked, Retry skips that limit, and both end in Check, which owns the visible state
 * and the next check time.
 */
#include "game/services/NoInternetManager.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reachability.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "game/services/OfflinePanel.h"

namespace Quorvex::Plumory {

void NoInternetManager::reflect(engine::FieldVisitor& visitor) {
  visitor.field("recheckInterval", recheckInterval);
}

void NoInternetManager::awake() {
  QXBehaviour::awake();
  _panel = gameObject().getComponentInChildren<OfflinePanel>(true);
  if (OfflinePanel* panel = _panel.get()) panel->Attach(*this);
}

void NoInternetManager::CheckInternet() {
  const double now = time().unscaledTime();
  const bool detected = engine::Reachability::mode() == engine::Reachability::Mode::Detect;
  // The first call always gets through. With an interval of 1, a check at 5.0 makes a call at 5.6
  // return and one at 6.0 ask again.
  if (_checked && detected && now < _nextCheck) return;
  Check("check");
}

void NoInternetManager::Retry() {
  Check("retry");
  engine::Trace::event("offline_retry").flag("online", !_visible);
}

void NoInternetManager::Check(std::string_view cause) {
  _checked = true;
  // A retry also moves this time, postponing the next regular check.
  _nextCheck = time().unscaledTime() + recheckInterval;
  const bool offline = !engine::Reachability::isReachable();
  if (offline == _visible) return;
  _visible = offline;
  engine::Trace::event("offline_notice").flag("visible", _visible);
  if (OfflinePanel* panel = _panel.get()) panel->SetVisible(_visible, cause);
}

}  // namespace Quorvex::Plumory
