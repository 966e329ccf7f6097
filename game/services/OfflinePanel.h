#pragma once

#include <string_view>

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class Button;
}

namespace Quorvex::Plumory {

class NoInternetManager;

// The blocking offline panel the player sees while the network cannot be reached: a full-screen
// notice over the game with a retry button that checks the network again at once. There is no
// other way out: the panel goes away by itself when the network is back. Traced as
// "offline_panel" with whether it is visible and what caused the change ("check" or "retry").
class OfflinePanel : public QXBehaviour {
  ENGINE_COMPONENT(OfflinePanel)

 public:
  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;

  void Attach(NoInternetManager& manager);
  void SetVisible(bool visible, std::string_view cause);

  engine::Ref<engine::Button> bRetry;

 private:
  engine::Ref<NoInternetManager> _manager;
};

}  // namespace Quorvex::Plumory
