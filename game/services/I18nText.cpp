/*
 * Subscribes to the language change while enabled and rewrites the Text on each change. The
 * manager found in onEnable is kept, so onDisable unsubscribes from the same one.
 */
#include "game/services/I18nText.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/services/I18nManager.h"
#include "game/services/QXManager.h"

namespace Quorvex::Plumory {

void I18nText::reflect(engine::FieldVisitor& visitor) {
  visitor.field("key", key);
}

void I18nText::onEnable() {
  QXManager* services = QXManager::instance.get();
  _i18n = services != nullptr ? services->i18nManager() : nullptr;
  if (I18nManager* i18n = _i18n.get())
    _subscription = i18n->onLanguageChanged.subscribe([this] { Refresh(); });
  // A language change while disabled reached no subscription, so the text is read again here.
  Refresh();
}

void I18nText::onDisable() {
  if (I18nManager* i18n = _i18n.get(); i18n != nullptr && _subscription != 0) {
    i18n->onLanguageChanged.unsubscribe(_subscription);
  }
  _subscription = 0;
  _i18n = nullptr;
}

void I18nText::Refresh() {
  engine::Text* text = gameObject().getComponent<engine::Text>();
  if (text == nullptr) return;
  const I18nManager* i18n = _i18n.get();
  // Without a manager the raw key is shown.
  text->text = i18n != nullptr ? i18n->GetString(key) : key;
}

}  // namespace Quorvex::Plumory
