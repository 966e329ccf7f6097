#include "game/ui/BackKey.h"

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "game/core/BackHandler.h"
#include "game/services/AdOverlay.h"
#include "game/services/AdsManager.h"
#include "game/services/QXManager.h"
#include "game/services/RatingManager.h"

namespace Quorvex {

namespace {

void TraceBack(std::string_view to) {
  engine::Trace::event("back_key").str("to", to);
}

}  // namespace

void BackKey::update() {
  const auto* input = world()->findSystem<engine::Input>();
  if (input == nullptr || !input->getKeyDown(KEY)) return;
  if (CloseRating() || GiveToAdvertisement()) return;
  GiveToTopmost();
}

bool BackKey::CloseRating() const {
  Plumory::QXManager* services = qxManager();
  Plumory::RatingManager* rating = services != nullptr ? services->ratingManager() : nullptr;
  if (rating == nullptr || !rating->IsShowing()) return false;
  TraceBack("RatingManager");
  rating->Hide();
  return true;
}

bool BackKey::GiveToAdvertisement() const {
  Plumory::QXManager* services = qxManager();
  Plumory::AdsManager* ads = services != nullptr ? services->adsManager() : nullptr;
  if (ads == nullptr || !ads->IsBusy()) return false;
  Plumory::AdOverlay* overlay = ads->overlay();
  TraceBack("AdOverlay");
  if (overlay != nullptr && overlay->IsOpen()) overlay->OnBack();
  return true;
}

// Front to back: the first canvas that belongs to a screen or panel with a way back takes the
// gesture; a modal one without any takes it for nothing.
void BackKey::GiveToTopmost() {
  engine::Canvas::rootCanvases(*world(), _canvases);
  for (auto it = _canvases.rbegin(); it != _canvases.rend(); ++it) {
    const engine::Canvas* canvas = *it;
    if (engine::Component* handler = HandlerOf(*canvas)) {
      TraceBack(handler->name());
      dynamic_cast<BackHandler&>(*handler).OnBack();
      return;
    }
    if (canvas->modal) {
      TraceBack(canvas->name());
      return;
    }
  }
}

// On the canvas's object or above it (a screen may keep its canvas on a child).
engine::Component* BackKey::HandlerOf(const engine::Canvas& canvas) {
  for (const engine::Transform* t = &canvas.transform(); t != nullptr; t = t->parent()) {
    for (const auto& component : t->gameObject().components()) {
      if (dynamic_cast<BackHandler*>(component.get()) != nullptr) return component.get();
    }
  }
  return nullptr;
}

}  // namespace Quorvex
