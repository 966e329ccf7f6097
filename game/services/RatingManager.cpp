/*
 * Guards one flag so that a repeated Show or Hide returns early and the trace records real changes
 * of state.
 */
#include "game/services/RatingManager.h"

#include "engine/core/Trace.h"

namespace Quorvex::Plumory {

void RatingManager::Show() {
  if (_showing) return;
  _showing = true;
  engine::Trace::event("rating_popup").flag("showing", true);
}

void RatingManager::Hide() {
  if (!_showing) return;
  _showing = false;
  engine::Trace::event("rating_popup").flag("showing", false);
}

}  // namespace Quorvex::Plumory
