/*
 * Supplies the behaviour screens share: activating their object, running actions behind
 * advertisements, playing a sound and setting widget text. The static helpers reach the services
 * through the QXManager at each call and choose a fallback when one is absent. Screens can
 * therefore call them without checking for services first.
 */
#include "game/ui/AMenu.h"

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/ui/Text.h"
#include "game/services/AdsManager.h"
#include "game/services/I18nManager.h"
#include "game/services/I18nText.h"
#include "game/services/QXManager.h"
#include "game/services/SoundManager.h"
#include "game/services/SoundNames.h"

namespace Quorvex {

void AMenu::Display() {
  gameObject().setActive(true);
  engine::Trace::event("menu_display").str("name", name());
}

void AMenu::Hide() {
  // Tests the object's own flag, whereas IsDisplayed also depends on its parents. A screen under
  // an inactive parent can thus still be hidden, and a repeated call leaves no second trace.
  if (!gameObject().activeSelf()) return;
  gameObject().setActive(false);
  engine::Trace::event("menu_hide").str("name", name());
}

bool AMenu::IsDisplayed() const {
  return gameObject().activeInHierarchy();
}

void AMenu::ShowInterstitial(engine::Action action) {
  Plumory::QXManager* services = qxManager();
  Plumory::AdsManager* ads = services != nullptr ? services->adsManager() : nullptr;
  if (ads == nullptr) {
    // Without an ads manager the action still runs, so the flow that waits on it is not blocked.
    action();
    return;
  }
  ads->ShowInterstitial(std::move(action), -1.0f, false);
}

void AMenu::ShowRewarded(RewardedAction action) {
  Plumory::QXManager* services = qxManager();
  Plumory::AdsManager* ads = services != nullptr ? services->adsManager() : nullptr;
  if (ads == nullptr) {
    // Passing false keeps the caller informed without granting a reward that no advertisement
    // earned.
    action(false);
    return;
  }
  ads->ShowRewarded(std::move(action));
}

void AMenu::PlayPop() {
  Plumory::QXManager* services = qxManager();
  if (Plumory::SoundManager* sounds = services != nullptr ? services->soundManager() : nullptr)
    sounds->PlayEffect(Plumory::SoundNames::POP, 1.0f, "", 0.03f);
}

void AMenu::TraceButton(std::string_view menu, std::string_view button) {
  engine::Trace::event("button").str("menu", menu).str("button", button);
}

void AMenu::SetLocalisedText(engine::Text* label, std::string_view key) {
  if (label == nullptr) return;
  if (Plumory::I18nText* localized = label->gameObject().getComponent<Plumory::I18nText>()) {
    // Stores the key on the component instead of writing the label directly, then refreshes so the
    // change shows now.
    localized->key = std::string(key);
    localized->Refresh();
    return;
  }
  const Plumory::QXManager* services = qxManager();
  const Plumory::I18nManager* i18n = services != nullptr ? services->i18nManager() : nullptr;
  // With no translation service the raw key becomes the visible text.
  label->text = i18n != nullptr ? i18n->GetString(key) : std::string(key);
}

void AMenu::SetShown(engine::GameObject* object, bool shown) {
  if (object != nullptr) object->setActive(shown);
}

void AMenu::SetShown(const engine::Component* widget, bool shown) {
  if (widget != nullptr) widget->gameObject().setActive(shown);
}

}  // namespace Quorvex
