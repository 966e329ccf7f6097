#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "game/services/I18nManager.h"
#include "game/services/I18nText.h"
#include "game/services/QXManager.h"
#include "game/services/SettingManager.h"
#include "game/services/SettingsPanel.h"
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

class LocalisedLabelsTest : public QuorvexTest::SceneFixture {};

// Every label of every screen, hidden ones too, in every language: the words stay whole and the
// lines stay inside the label.
TEST_F(LocalisedLabelsTest, EveryLabelFitsInEveryLanguage) {
  boot(1);
  I18nManager& i18n = *Quorvex::Plumory::QXManager::instance->i18nManager();
  std::vector<engine::GameObject*> roots;
  world.roots(roots);
  std::vector<I18nText*> labels;
  for (engine::GameObject* root : roots) root->getComponentsInChildren(labels, true);
  ASSERT_FALSE(labels.empty());

  // The language button names the language in its own words.
  Quorvex::Plumory::SettingManager& settings = *Quorvex::Plumory::QXManager::instance->settingManager();
  std::vector<Quorvex::Plumory::SettingsPanel*> panels;
  settings.gameObject().getComponentsInChildren(panels, true);
  ASSERT_EQ(panels.size(), 1u);
  const engine::Text& languageState = *panels.front()->tLanguage;

  for (const std::string& code : i18n.Languages()) {
    ASSERT_TRUE(i18n.SetLanguage(code));
    EXPECT_EQ(misfit(languageState, settings.LanguageLabel()), "")
        << code << ": " << settings.LanguageLabel();
    for (const I18nText* label : labels) {
      const engine::Text* text = label->gameObject().getComponent<engine::Text>();
      if (text == nullptr) continue;
      const std::string fault = misfit(*text, i18n.GetString(label->key));
      EXPECT_EQ(fault, "") << code << " " << pathOf(label->gameObject()) << ": \""
                           << i18n.GetString(label->key) << "\"";
    }
  }
}

}  // namespace
