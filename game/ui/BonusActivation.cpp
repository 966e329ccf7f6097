/*
 * Keeps a bonus button's look and availability up to date. awake caches the image and button found
 * on the same object, and Activated and Reset then switch the colour and mark together.
 * Availability is polled on each update, since it depends on whether the ads manager has a
 * rewarded video.
 */
#include "game/ui/BonusActivation.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/services/AdsManager.h"
#include "game/services/QXManager.h"
#include "game/ui/AMenu.h"

namespace Quorvex {

// The cached widget references are left out on purpose: copied, they would point at the source
// object's image and button until awake ran.
BonusActivation::BonusActivation(const BonusActivation& other)
    : QXBehaviour(other), bonus(other.bonus), chance(other.chance), active(other.active) {}

void BonusActivation::reflect(engine::FieldVisitor& visitor) {
  visitor.field("bonus", bonus, BonusManager::BonusNames());
  visitor.field("chance", chance);
  visitor.field("active", active, "GameObject");
}

void BonusActivation::awake() {
  QXBehaviour::awake();
  _greenColor = glm::vec4(0.0f, 1.0f, 0.0f, 1.0f);
  _image = gameObject().getComponent<engine::Image>();
  _button = gameObject().getComponent<engine::Button>();
  AssignInteractable();
}

void BonusActivation::update() {
  AssignInteractable();
}

void BonusActivation::Activated() {
  if (engine::Image* image = _image.get()) image->color = _greenColor;
  AMenu::SetShown(active.get(), true);
}

void BonusActivation::Reset() {
  if (engine::Image* image = _image.get()) image->color = glm::vec4(1.0f);
  AMenu::SetShown(active.get(), false);
}

void BonusActivation::AssignInteractable() {
  engine::Button* button = _button.get();
  if (button == nullptr) return;
  Plumory::QXManager* services = qxManager();
  const Plumory::AdsManager* ads = services != nullptr ? services->adsManager() : nullptr;
  // With no ads manager the button is disabled, the same as when no video is available.
  button->setInteractable(ads != nullptr && ads->IsRewardBasedVideo());
}

}  // namespace Quorvex
