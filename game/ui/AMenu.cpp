/*
 * Switches a screen's object on and off and supplies helpers that tolerate missing services and
 * widgets. The two advertisement gates share one path: they refuse a press while an advertisement
 * is busy, note the game's generation, and run the caller's action later only if that number still
 * matches. Displaying a hidden screen advances the generation, so it cancels the actions still
 * waiting from before.
 */
#include "game/ui/AMenu.h"

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/Game.h"
#include "game/services/AdsManager.h"
#include "game/services/I18nManager.h"
#include "game/services/I18nText.h"
#include "game/services/QXManager.h"
#include "game/services/SoundManager.h"
#include "game/services/SoundNames.h"

namespace Quorvex {

namespace {

// Null when the services or their advertisement manager are missing; callers then act as if there
// were no advertisement.
Plumory::AdsManager* Ads() {
  Plumory::QXManager* services = QXBehaviour::qxManager();
  return services != nullptr ? services->adsManager() : nullptr;
}

}  // namespace

void AMenu::Display() {
  // Counts as a move only when the object was off: displaying a screen that is already up leaves
  // waiting continuations valid.
  if (!gameObject().activeSelf()) {
    if (Game* g = game()) g->AdvanceGeneration();
  }
  gameObject().setActive(true);
  engine::Trace::event("menu_display").str("name", name());
}

void AMenu::Hide() {
  if (!gameObject().activeSelf()) return;
  gameObject().setActive(false);
  engine::Trace::event("menu_hide").str("name", name());
}

bool AMenu::IsDisplayed() const {
  // Reads the whole hierarchy, so a screen that is itself active under an inactive parent is not
  // displayed.
  return gameObject().activeInHierarchy();
}

void AMenu::ShowInterstitial(Continuation action) {
  Plumory::AdsManager* ads = Ads();
  if (ads == nullptr) {
    action();
    return;
  }
  if (AdvertisementInProgress("interstitial")) return;
  ads->ShowInterstitial(
      [issued = Generation(), action = std::move(action)] {
        if (!MovedOn(issued, "interstitial")) action();
      },
      -1.0f, false);
}

void AMenu::ShowRewarded(RewardedAction action) {
  Plumory::AdsManager* ads = Ads();
  // Without a manager no reward can be earned, so the action hears false instead of being left
  // waiting.
  if (ads == nullptr) {
    action(false);
    return;
  }
  if (AdvertisementInProgress("rewarded")) return;
  ads->ShowRewarded([issued = Generation(), action = std::move(action)](bool earned) {
    if (!MovedOn(issued, "rewarded")) action(earned);
  });
}

bool AMenu::AdvertisementInProgress(std::string_view format) {
  const Plumory::AdsManager* ads = Ads();
  if (ads == nullptr || !ads->IsBusy()) return false;
  engine::Trace::event("menu_press_ignored").str("format", format).str("reason", "advertisement in progress");
  return true;
}

bool AMenu::MovedOn(std::uint64_t issued, std::string_view format) {
  // An action issued at generation 7 runs if the game is still at 7 and is dropped at 8. Without a
  // game both readings are 0, so it runs.
  if (Generation() == issued) return false;
  engine::Trace::event("menu_continuation_dropped").str("format", format).str("reason", "the game moved on");
  return true;
}

std::uint64_t AMenu::Generation() {
  const Game* g = game();
  return g != nullptr ? g->generation() : 0;
}

void AMenu::PlayPop() {
  Plumory::QXManager* services = qxManager();
  if (Plumory::SoundManager* sounds = services != nullptr ? services->soundManager() : nullptr)
    sounds->PlayEffect(Plumory::SoundNames::POP, 1.0f, "", 0.03f);
}

void AMenu::TraceButton(std::string_view menu, std::string_view button) {
  engine::Trace::event("button").str("menu", menu).str("button", button);
}

bool AMenu::Press(engine::Button* button) {
  return button != nullptr && button->click();
}

void AMenu::SetLocalisedText(engine::Text* label, std::string_view key) {
  if (label == nullptr) return;
  if (Plumory::I18nText* localized = label->gameObject().getComponent<Plumory::I18nText>()) {
    localized->key = std::string(key);
    localized->Refresh();
    return;
  }
  const Plumory::QXManager* services = qxManager();
  const Plumory::I18nManager* i18n = services != nullptr ? services->i18nManager() : nullptr;
  // With no translation service the key itself is shown.
  label->text = i18n != nullptr ? i18n->GetString(key) : std::string(key);
}

void AMenu::SetShown(engine::GameObject* object, bool shown) {
  if (object != nullptr) object->setActive(shown);
}

void AMenu::SetShown(const engine::Component* widget, bool shown) {
  if (widget != nullptr) widget->gameObject().setActive(shown);
}

}  // namespace Quorvex
