#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class Text;
}

namespace Quorvex::Plumory {

class I18nManager;

// Shows the localised text of `key` in the Text of its object, in the current language of the
// services, and shows it again as soon as the language changes while the object is active.
class I18nText : public QXBehaviour {
  ENGINE_COMPONENT(I18nText)

 public:
  void reflect(engine::FieldVisitor& visitor) override;
  void onEnable() override;
  void onDisable() override;

  // Writes the text of `key` into the Text of this object.
  void Refresh();

  std::string key;

 private:
  engine::Ref<I18nManager> _i18n;
  engine::SubscriptionToken _subscription = 0;
};

}  // namespace Quorvex::Plumory
