#pragma once

#include <array>
#include <string_view>

namespace Quorvex::Plumory {

// The keys the game's code reads from the language tables. Callers pass these rather than
// literals, so that content validation can check that every table has a text for each; keys shown
// through I18nText are found in the content itself.
class I18nKeys {
 public:
  // The bubble of a freed hostage.
  static constexpr std::string_view THANKS = "Thanks!";
  // The win screen's button that leaves without a reward.
  static constexpr std::string_view NO_THANKS = "No thanks";
  static constexpr std::string_view NEXT = "Next";
  // The settings panel: a toggle's state, and the language button's label, the name of the
  // current language in that language.
  static constexpr std::string_view ON = "On";
  static constexpr std::string_view OFF = "Off";
  static constexpr std::string_view LANGUAGE_NAME = "Language name";

  static constexpr std::array ALL{THANKS, NO_THANKS, NEXT, ON, OFF, LANGUAGE_NAME};
};

}  // namespace Quorvex::Plumory
