/*
 * Answers whether input may reach a component, ruling it out first for a busy advertisement or an
 * open rating popup, then for a canvas that covers the component.
 */
#include "game/ui/InputGate.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "game/core/QXBehaviour.h"
#include "game/services/AdsManager.h"
#include "game/services/QXManager.h"
#include "game/services/RatingManager.h"

namespace Quorvex {

bool InputGate::Reaches(const engine::Component& reader) {
  const Plumory::QXManager* services = QXBehaviour::qxManager();
  if (services != nullptr) {
    const Plumory::AdsManager* ads = services->adsManager();
    if (ads != nullptr && ads->IsBusy()) return false;
    const Plumory::RatingManager* rating = services->ratingManager();
    if (rating != nullptr && rating->IsShowing()) return false;
  }
  const engine::World* world = reader.world();
  // A reader outside a world has no canvas above it, so input reaches it.
  return world == nullptr || !engine::Canvas::covered(*world, reader.gameObject());
}

}  // namespace Quorvex
