/*
 * Tests the settings logic without any taps or layout, by calling the manager directly. The
 * toggles are checked against the raw values in the preference store, and the switches of the
 * configuration decide which toggles exist at all. The vibration and language tests also look at
 * the managers that a setting acts on.
 */
#include "game/services/SettingManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ServicesFixture.h"
#include "game/services/I18nManager.h"
#include "game/services/VibrationManager.h"

namespace services_test {
namespace {

using Quorvex::Plumory::SettingManager;

class SettingManagerTest : public ServicesFixture {
 protected:
  // Looked up through the instance on each call, so boot() has to come first.
  SettingManager& settings() { return *QXManager::instance->settingManager(); }
};

TEST_F(SettingManagerTest, ShowAndHide) {
  boot();
  EXPECT_FALSE(settings().IsVisible());
  settings().Show();
  EXPECT_TRUE(settings().IsVisible());
  settings().Hide();
  EXPECT_FALSE(settings().IsVisible());
}

TEST_F(SettingManagerTest, TogglesStoreOneWhenOffAndZeroWhenOn) {
  struct Case {
    const char* key;
    void (SettingManager::*toggle)();
    bool (SettingManager::*isOn)() const;
  };
  const Case cases[] = {
      {"SOUNDEFFECT", &SettingManager::ToggleSoundEffect, &SettingManager::IsSoundEffectOn},
      {"SOUNDMUSIC", &SettingManager::ToggleSoundMusic, &SettingManager::IsSoundMusicOn},
      {"VIBRATION", &SettingManager::ToggleVibration, &SettingManager::IsVibrationOn},
  };
  boot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The store holds each setting under its name with a 1 appended, as in SOUNDEFFECT1.
    const std::string key = std::string(c.key) + "1";
    EXPECT_TRUE((settings().*c.isOn)()) << "on by default";
    (settings().*c.toggle)();
    EXPECT_EQ(store_.getInt(key, -1), 0);
    EXPECT_FALSE((settings().*c.isOn)());
    (settings().*c.toggle)();
    EXPECT_EQ(store_.getInt(key, -1), 1);
    // The stored 7 reads as off, so the toggle after it must write 1 and not 0.
    store_.setInt(key, 7);  // only 1 reads as on
    EXPECT_FALSE((settings().*c.isOn)());
    (settings().*c.toggle)();
    EXPECT_EQ(store_.getInt(key, -1), 1);
  }
}

TEST_F(SettingManagerTest, TogglesExistOnlyWhenTheirSwitchIsOn) {
  boot([](QXManager& s) {
    s.qxConfig.SoundEffect = false;
    s.qxConfig.SoundMusic = true;
    s.qxConfig.Vibration = false;
  });
  EXPECT_FALSE(settings().HasSoundEffectToggle());
  EXPECT_TRUE(settings().HasSoundMusicToggle());
  EXPECT_FALSE(settings().HasVibrationToggle());
  settings().ToggleSoundEffect();
  settings().ToggleVibration();
  // The key must be absent, not just unchanged: a toggle that is switched off writes nothing.
  EXPECT_FALSE(store_.hasKey("SOUNDEFFECT1"));
  EXPECT_FALSE(store_.hasKey("VIBRATION1"));
}

TEST_F(SettingManagerTest, VibrationToggleTurnedOnPlaysALightPulse) {
  boot();
  seconds(kFrame);
  const Quorvex::Plumory::VibrationManager& vibration = *QXManager::instance->vibrationManager();
  settings().ToggleVibration();
  // Turning the setting off is a toggle too, but it must give no pulse; only the second toggle,
  // which turns it on, raises the count to 1.
  EXPECT_EQ(vibration.PulseCount(), 0) << "turned off: the pulse is muted";
  seconds(kFrame);
  settings().ToggleVibration();
  EXPECT_EQ(vibration.PulseCount(), 1);
}

TEST_F(SettingManagerTest, LanguageButtonCyclesWhenThereIsMoreThanOneTable) {
  boot();
  ASSERT_TRUE(settings().HasLanguageButton());
  EXPECT_EQ(settings().LanguageLabel(), "English");
  settings().NextLanguage();
  EXPECT_EQ(settings().LanguageLabel(), "Español");

  const std::filesystem::path single = dataFolder_ / "single";
  std::filesystem::create_directories(single);
  // The temporary stream closes at the end of this statement, so the table is completely written
  // before Load reads the folder.
  std::ofstream(single / "EN.json") << "{}";
  QXManager::instance->i18nManager()->Load(single, nullptr);
  EXPECT_FALSE(settings().HasLanguageButton());
  settings().NextLanguage();
  EXPECT_EQ(settings().LanguageLabel(), "EN") << "a table that names no language shows its code";
}

TEST_F(SettingManagerTest, VersionLineNamesTheAppAndTheServices) {
  boot([](QXManager& s) { s.qxConfig.AppVersion = "2.3.4"; });
  EXPECT_EQ(settings().VersionLine(), "v2.3.4  sdk" + std::string(QXManager::SDK_VERSION));
}

}  // namespace
}  // namespace services_test
