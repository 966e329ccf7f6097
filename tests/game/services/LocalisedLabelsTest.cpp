#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "game/core/Game.h"
#include "game/services/I18nManager.h"
#include "game/services/I18nText.h"
#include "game/services/QXManager.h"
#include "game/services/SettingManager.h"
#include "game/services/SettingsPanel.h"
#include "game/ui/MenuHome.h"
#include "tests/support/SceneFixture.h"

namespace {

using Quorvex::Plumory::I18nManager;
using Quorvex::Plumory::I18nText;

std::string pathOf(const engine::GameObject& object) {
  std::string path = object.name();
  for (const engine::Transform* up = object.transform().parent(); up != nullptr; up = up->parent())
    path = up->gameObject().name() + "/" + path;
  return path;
}

// Why `text` does not fit `label` as the screen lays it out, or empty when it fits: a word wider
// than the label would be cut in two, and more lines than the label is high would spill out.
std::string misfit(const engine::Text& label, std::string_view text) {
  const engine::RectTransform* rect = label.gameObject().getComponent<engine::RectTransform>();
  if (rect == nullptr) return {};
  const glm::vec2 size = rect->canvasRect().size();
  const engine::Font& font = engine::Font::get(label.bold);
  for (std::size_t begin = 0; begin < text.size();) {
    const std::size_t end = std::min(text.find_first_of(" \n", begin), text.size());
    const std::string_view word = text.substr(begin, end - begin);
    if (engine::TextLayout::measure(font, word, label.fontSize) > size.x)
      return "the word \"" + std::string(word) + "\" is wider than the label";
    begin = end + 1;
  }
  engine::TextLayout layout;
  layout.build(font, text, label.fontSize, size.x);
  const float height = font.lineHeight(label.fontSize) * static_cast<float>(layout.lines().size() - 1) +
                       font.ascent(label.fontSize) + font.descent(label.fontSize);
  if (height > size.y) return std::to_string(layout.lines().size()) + " lines are higher than the label";
  return {};
}

class LocalisedLabelsTest : public QuorvexTest::SceneFixture {
 protected:
  std::vector<I18nText*> labels() {
    std::vector<engine::GameObject*> roots;
    world.roots(roots);
    std::vector<I18nText*> found;
    for (engine::GameObject* root : roots) root->getComponentsInChildren(found, true);
    return found;
  }
  static Quorvex::Plumory::SettingsPanel& panel() {
    std::vector<Quorvex::Plumory::SettingsPanel*> panels;
    Quorvex::Plumory::QXManager::instance->settingManager()->gameObject().getComponentsInChildren(panels,
                                                                                                  true);
    EXPECT_EQ(panels.size(), 1u);
    return *panels.front();
  }
};

// Every label of every screen, hidden ones too, in every language: the words stay whole and the
// lines stay inside the label.
TEST_F(LocalisedLabelsTest, EveryLabelFitsInEveryLanguage) {
  boot(1);
  I18nManager& i18n = *Quorvex::Plumory::QXManager::instance->i18nManager();
  const std::vector<I18nText*> all = labels();
  ASSERT_FALSE(all.empty());

  // The language button names the language in its own words.
  Quorvex::Plumory::SettingManager& settings = *Quorvex::Plumory::QXManager::instance->settingManager();
  const engine::Text& languageState = *panel().tLanguage;

  for (const std::string& code : i18n.Languages()) {
    ASSERT_TRUE(i18n.SetLanguage(code));
    EXPECT_EQ(misfit(languageState, settings.LanguageLabel()), "")
        << code << ": " << settings.LanguageLabel();
    for (const I18nText* label : all) {
      const engine::Text* text = label->gameObject().getComponent<engine::Text>();
      if (text == nullptr) continue;
      const std::string fault = misfit(*text, i18n.GetString(label->key));
      EXPECT_EQ(fault, "") << code << " " << pathOf(label->gameObject()) << ": \""
                           << i18n.GetString(label->key) << "\"";
    }
  }
}

// The language button of the settings, opened from the home screen, goes round every table; each
// tap relabels the screens on show (the home screen, the panel) before the next frame.
TEST_F(LocalisedLabelsTest, TheLanguageButtonRelabelsEveryScreenAtOnce) {
  boot(1);
  I18nManager& i18n = *Quorvex::Plumory::QXManager::instance->i18nManager();
  click(game->menuHome->bSetting.get());
  frame();
  const std::vector<I18nText*> all = labels();

  std::vector<std::string> seen;
  for (std::size_t tap = 0; tap < i18n.Languages().size(); ++tap) {
    click(panel().bLanguage.get());
    seen.push_back(i18n.CurrentLanguage());
    bool homeShown = false;
    for (const I18nText* label : all) {
      const engine::Text* text = label->gameObject().getComponent<engine::Text>();
      if (text == nullptr || !label->gameObject().activeInHierarchy()) continue;
      EXPECT_EQ(text->text, i18n.GetString(label->key)) << seen.back() << " " << pathOf(label->gameObject());
      homeShown = homeShown || label->gameObject().transform().isChildOf(game->menuHome->transform());
    }
    EXPECT_TRUE(homeShown) << "the home screen stays on show behind the settings";
  }
  EXPECT_EQ(seen.back(), "EN") << "after one tap per table the button is back at the first language";
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, i18n.Languages()) << "every table is chosen once on the way";
}

}  // namespace
