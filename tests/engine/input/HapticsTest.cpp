/*
 * Checks that haptic pulses are refused while controller support is off, and that turning it on or
 * off twice does no harm.
 */
#include "engine/input/Haptics.h"

#include <gtest/gtest.h>

namespace {

using engine::HapticPreset;
using engine::Haptics;

TEST(HapticsTest, NothingIsFeltOrOpenedUntilControllersAreEnabledAndAfterTheyAreDisabled) {
  EXPECT_FALSE(Haptics::play(HapticPreset::Heavy));
  EXPECT_FALSE(Haptics::controllersEnabled()) << "a pulse never starts controller support by itself";

  // Enabling may fail on a given machine, so the checks inside run just when it succeeds.
  if (Haptics::enableControllers()) {
    EXPECT_TRUE(Haptics::controllersEnabled());
    EXPECT_TRUE(Haptics::enableControllers()) << "enabling twice is harmless";
    Haptics::play(HapticPreset::Soft);
  }
  Haptics::disableControllers();
  Haptics::disableControllers();
  EXPECT_FALSE(Haptics::controllersEnabled());
  EXPECT_FALSE(Haptics::play(HapticPreset::Medium));
}

}  // namespace
