#include "game/services/NoInternetManager.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Reachability.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

namespace Quorvex::Plumory {

void NoInternetManager::reflect(engine::FieldVisitor& visitor) {
  visitor.field("recheckInterval", recheckInterval);
}

void NoInternetManager::CheckInternet() {
  const double now = time().unscaledTime();
  const bool detected = engine::Reachability::mode() == engine::Reachability::Mode::Detect;
  if (_checked && detected && now < _nextCheck) return;
  _checked = true;
  _nextCheck = now + recheckInterval;
  const bool offline = !engine::Reachability::isReachable();
  if (offline == _visible) return;
  _visible = offline;
  engine::Trace::event("offline_notice").flag("visible", _visible);
}

}  // namespace Quorvex::Plumory
