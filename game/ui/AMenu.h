#pragma once

#include <string_view>

#include "engine/core/InplaceFunction.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Quorvex {

// Base of every screen: shown and hidden by activating its object. Also holds the few things
// every screen does the same way: gate an action behind an advertisement, play the menu sound,
// show or hide a widget.
class AMenu : public QXBehaviour {
  ENGINE_COMPONENT(AMenu)

 public:
  using RewardedAction = engine::InplaceFunction<void(bool)>;

  virtual void Display();
  virtual void Hide();
  bool IsDisplayed() const;

  // Runs `action` when the interstitial closes, or at once when none is shown.
  static void ShowInterstitial(engine::Action action);
  // Runs `action` with whether the reward was earned (false at once when no ad is ready).
  static void ShowRewarded(RewardedAction action);
  // The menu sound "Pop".
  static void PlayPop();
  // Traces a press of `button` on the screen `menu`.
  static void TraceButton(std::string_view menu, std::string_view button);
  // Shows or hides the object of a widget; does nothing when it is missing.
  static void SetShown(engine::GameObject* object, bool shown);
  // Shows the text of `key` in the player's language on `label`: through its localised-text
  // component when it has one (so a language change follows), else written once.
  static void SetLocalisedText(engine::Text* label, std::string_view key);
  static void SetShown(const engine::Component* widget, bool shown);
};

}  // namespace Quorvex
