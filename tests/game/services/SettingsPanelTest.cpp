/*
 * Tests the settings window through the UI: rows are tapped by name, and the texts on screen are
 * compared with the stored preferences. A test opens the window with open(), which boots the
 * services, shows the settings and runs a frame. Tests that need several runs call
 * shutDownServices() before opening again, while the preference store lives on, so a new run finds
 * what the last one saved.
 */
#include "game/services/SettingsPanel.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "ServicesUiFixture.h"
#include "game/services/NoInternetManager.h"
#include "game/services/SettingManager.h"

namespace services_test {
namespace {

using Quorvex::Plumory::SettingManager;

class SettingsPanelTest : public ServicesUiFixture {
 protected:
  // The configuration is adjusted before the first frame, so the panel appears with it in effect.
  // The returned reference is valid only until shutDownServices().
  SettingManager& open(const std::function<void(QXManager&)>& configure = {}) {
    SettingManager& settings = *boot(configure).settingManager();
    settings.Show();
    seconds(kFrame);
    return settings;
  }
  static const engine::GameObject& panel() { return QXManager::instance->settingManager()->gameObject(); }
  static std::string shown(std::string_view path) { return textAt(panel(), path); }
  // Gives the height of a row's centre on screen, or nothing when the row is not showing.
  std::optional<float> rowY(std::string_view row) {
    const std::optional<glm::vec2> at = ui_.screenCentreOf(world_, row);
    return at ? std::optional<float>(at->y) : std::nullopt;
  }
  // The step lets the destruction take effect; without it the next boot would find the old
  // instance and its own object would be the one to go.
  void shutDownServices() {
    world_.destroy(QXManager::instance->gameObject());
    seconds(kFrame);
  }
};

TEST_F(SettingsPanelTest, TogglesShowTheirStateAndPersistIt) {
  struct Case {
    const char* row;
    const char* key;
  };
  const Case cases[] = {{"SettingsSound", "SOUNDEFFECT1"},
                        {"SettingsMusic", "SOUNDMUSIC1"},
                        {"SettingsVibration", "VIBRATION1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const std::string state = std::string("SettingsPanel/Window/") + c.row + "/State";
    open();
    EXPECT_EQ(shown(state), "On");
    // A tap runs two frames, press and release, so the state text can be read straight after it.
    ASSERT_TRUE(tap(c.row));
    EXPECT_EQ(store_.getInt(c.key, -1), 0);
    EXPECT_EQ(shown(state), "Off");
    shutDownServices();

    open();  // a new run reads the stored setting
    EXPECT_EQ(shown(state), "Off");
    ASSERT_TRUE(tap(c.row));
    EXPECT_EQ(store_.getInt(c.key, -1), 1);
    EXPECT_EQ(shown(state), "On");
    shutDownServices();
  }
  // Three rows are tapped twice each, once per run, which gives 6 events.
  EXPECT_EQ(traced("settings_toggle"), 6);
}

TEST_F(SettingsPanelTest, RowsHiddenByTheConfigurationLeaveNoGap) {
  open();
  // With every toggle present, the sound row is on top; its height is the mark that the first
  // remaining row must reach in the cases below.
  const std::optional<float> firstRow = rowY("SettingsSound");
  const std::optional<float> secondRow = rowY("SettingsMusic");
  ASSERT_TRUE(firstRow && secondRow);
  shutDownServices();

  struct Case {
    const char* name;
    bool sound, music, vibration;
    const char* first;  // the row at the top, or null when none is left
  };
  const Case cases[] = {
      {"no sound effects", false, true, true, "SettingsMusic"},
      {"no vibration", true, true, false, "SettingsSound"},
      {"only vibration", false, false, true, "SettingsVibration"},
      {"no toggles", false, false, false, "SettingsLanguage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open([&](QXManager& s) {
      s.qxConfig.SoundEffect = c.sound;
      s.qxConfig.SoundMusic = c.music;
      s.qxConfig.Vibration = c.vibration;
    });
    EXPECT_EQ(onScreen("SettingsSound"), c.sound);
    EXPECT_EQ(onScreen("SettingsMusic"), c.music);
    EXPECT_EQ(onScreen("SettingsVibration"), c.vibration);
    // Compares optionals: firstRow is known to hold a height, so a row that is not showing fails
    // here as well.
    EXPECT_EQ(rowY(c.first), firstRow);
    if (!c.vibration) {
      const std::string key = "VIBRATION1";
      EXPECT_FALSE(tap("SettingsVibration"));
      EXPECT_FALSE(store_.hasKey(key));
    }
    shutDownServices();
  }
  // Shows that the comparison above means something: if both rows had the same height, it would
  // pass even with a gap left.
  EXPECT_GT(*secondRow, *firstRow);
}

TEST_F(SettingsPanelTest, LanguageButtonRelabelsTheScreenAtOnce) {
  open();
  EXPECT_EQ(shown("SettingsPanel/Window/Title"), "Settings");
  EXPECT_EQ(shown("SettingsPanel/Window/SettingsLanguage/State"), "English");
  ASSERT_TRUE(tap("SettingsLanguage"));
  EXPECT_EQ(shown("SettingsPanel/Window/Title"), "Ajustes");
  EXPECT_EQ(shown("SettingsPanel/Window/SettingsSound/Label"), "Sonido");
  EXPECT_EQ(shown("SettingsPanel/Window/SettingsSound/State"), "Sí");
  EXPECT_EQ(shown("SettingsPanel/Window/SettingsLanguage/State"), "Español");
  EXPECT_EQ(store_.getString("LANGUAGE1", ""), "ES");
  ASSERT_TRUE(tap("SettingsLanguage"));
  EXPECT_EQ(shown("SettingsPanel/Window/Title"), "Réglages");
  // The second tap went from Spanish to French, and the last event must name both ends of that
  // change.
  EXPECT_NE(lastTraced("language_changed").find("\"from\":\"ES\",\"to\":\"FR\""), std::string::npos);

  // A screen that was hidden during the change shows the new language when it appears.
  engine::Reachability::force(engine::Reachability::Mode::Offline);
  QXManager::instance->noInternetManager()->CheckInternet();
  seconds(kFrame);
  EXPECT_EQ(textAt(QXManager::instance->noInternetManager()->gameObject(), "OfflinePanel/Window/Title"),
            "Pas d'internet");
}

TEST_F(SettingsPanelTest, LanguageButtonCyclesThroughEveryTableAndBack) {
  struct Step {
    const char* stored;
    const char* label;
    const char* title;
  };
  // The codes in sorted order are DE, EN, ES, FR. Starting at EN, the taps give ES and FR, wrap
  // round to DE and come back to EN with the fourth.
  const Step steps[] = {{"ES", "Español", "Ajustes"},
                        {"FR", "Français", "Réglages"},
                        {"DE", "Deutsch", "Optionen"},
                        {"EN", "English", "Settings"}};
  open();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.stored);
    ASSERT_TRUE(tap("SettingsLanguage"));
    EXPECT_EQ(store_.getString("LANGUAGE1", ""), step.stored);
    EXPECT_EQ(shown("SettingsPanel/Window/SettingsLanguage/State"), step.label);
    EXPECT_EQ(shown("SettingsPanel/Window/Title"), step.title);
  }
}

TEST_F(SettingsPanelTest, CloseButtonAndBackgroundCloseTheWindowButItDoesNot) {
  struct Case {
    const char* name;
    // A failed ASSERT inside such a function leaves only that function, so the case still runs on
    // to its own checks.
    std::function<void()> tapIt;
    bool closes;
  };
  const Case cases[] = {
      {"close button", [this] { ASSERT_TRUE(tap("SettingsClose")); }, true},
      {"background above the window",
       [this] {
         tapAt({100.0f, 100.0f});
       },
       true},
      {"the window under its title", [this] { tapAt(*ui_.screenCentreOf(world_, "Title")); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingManager& settings = open();
    // Makes sure the window is open first; otherwise the closing cases could pass without the tap
    // having done anything.
    ASSERT_TRUE(onScreen("SettingsClose"));
    c.tapIt();
    EXPECT_EQ(settings.IsVisible(), !c.closes);
    EXPECT_EQ(onScreen("SettingsClose"), !c.closes);
    shutDownServices();
  }
}

TEST_F(SettingsPanelTest, VersionLineIsShown) {
  SettingManager& settings = open([](QXManager& s) { s.qxConfig.AppVersion = "2.3.4"; });
  EXPECT_EQ(shown("SettingsPanel/Window/Version"), settings.VersionLine());
  // The line above only compares the panel with the manager, so this one pins the text itself,
  // including the two spaces.
  EXPECT_EQ(shown("SettingsPanel/Window/Version"), "v2.3.4  sdk" + std::string(QXManager::SDK_VERSION));
}

}  // namespace
}  // namespace services_test
