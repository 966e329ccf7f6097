#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/InplaceFunction.h"
#include "game/core/BackHandler.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace Quorvex {

// Base of every screen: shown and hidden by activating its object. Also holds the few things
// every screen does the same way: gate an action behind an advertisement, play the menu sound,
// show or hide a widget, and go back on the back gesture (by default a screen has no way back).
//
// A press gated behind an advertisement is taken only while no advertisement is being asked for
// or shown: a second press while the first one waits does nothing. Its continuation runs only if
// the game has not moved on since the press (Game::generation): one that arrives after a newer
// state, level reload or screen is dropped, so it cannot undo what came after it.
class AMenu : public QXBehaviour, public BackHandler {
  ENGINE_COMPONENT(AMenu)

 public:
  // Room for what a continuation captures: it travels inside the advertisement's own callback
  // together with the generation it was asked for in.
  static constexpr std::size_t CONTINUATION_CAPACITY = 40;
  using Continuation = engine::InplaceFunction<void(), CONTINUATION_CAPACITY>;
  using RewardedAction = engine::InplaceFunction<void(bool), CONTINUATION_CAPACITY>;

  virtual void Display();
  virtual void Hide();
  bool IsDisplayed() const;
  void OnBack() override {}

  // Runs `action` when the interstitial closes, or at once when none is shown.
  static void ShowInterstitial(Continuation action);
  // Runs `action` with whether the reward was earned (false at once when no ad is ready).
  static void ShowRewarded(RewardedAction action);
  // The menu sound "Pop".
  static void PlayPop();
  // Traces a press of `button` on the screen `menu`.
  static void TraceButton(std::string_view menu, std::string_view button);
  // Presses `button` as a tap would; false when it is missing, hidden or not interactable.
  static bool Press(engine::Button* button);
  // Shows or hides the object of a widget; does nothing when it is missing.
  static void SetShown(engine::GameObject* object, bool shown);
  // Shows the text of `key` in the player's language on `label`: through its localised-text
  // component when it has one (so a language change follows), else written once.
  static void SetLocalisedText(engine::Text* label, std::string_view key);
  static void SetShown(const engine::Component* widget, bool shown);

 private:
  // True (and traced) when an advertisement is being asked for or shown, so a press waits.
  static bool AdvertisementInProgress(std::string_view format);
  // True (and traced) when the game moved on since `issued`.
  static bool MovedOn(std::uint64_t issued, std::string_view format);
  static std::uint64_t Generation();
};

}  // namespace Quorvex
