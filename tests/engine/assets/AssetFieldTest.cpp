/*
 * Loads templates whose component fields name other assets and checks how those names are
 * resolved. Each test passes a JSON object of fields to load, which writes it into a template file
 * and reads that back through the template loader. The fields of Launcher then hold references, or
 * the result holds faults. A Resources object turns a template reference into the template itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "ContentFolder.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TemplateLoader.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Template.h"

namespace {

using engine::AssetKind;
using engine::AssetRef;
using engine::TemplateLoader;
using ::testing::HasSubstr;

// Has one reference for each asset kind under test. The kind given in reflect decides where a name
// is looked up: a sound in Sounds/Effects, for example, and a sprite by its key in the sprite
// list.
class Launcher : public engine::Component {
  ENGINE_COMPONENT(Launcher)

 public:
  AssetRef projectile;
  AssetRef sound;
  AssetRef icon;
  void reflect(engine::FieldVisitor& v) override {
    v.assetField("projectile", projectile, AssetKind::Template);
    v.assetField("sound", sound, AssetKind::AudioClip);
    v.assetField("icon", icon, AssetKind::Sprite);
  }
};

class AssetFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Lets the loader create the component that Hand.json names by its type.
    factory_.registerType<Launcher>();
    content_.writeTemplate("Templates/FireBall0.json", "FireBall0");
    content_.writeTemplate("Skills/Packs/Swords.json", "Swords");
    content_.writeWav("Sounds/Effects/Whoosh.wav", 20);
    content_.write("Sprites/Sprites.json",
                   R"({ "sprites": { "Icons/FireBall0": { "recipe": "circle", "size": [8, 8] } } })");
  }

  // Writes Hand.json anew on each call. The fields text goes in as it is, so it must be a complete
  // JSON object.
  TemplateLoader::Result load(const std::string& fields) const {
    content_.write("Templates/Hand.json",
                   R"({ "root": { "components": [ { "type": "Launcher", "fields": )" + fields + " } ] } }");
    return TemplateLoader(factory_).loadFile(content_.root() / "Templates/Hand.json");
  }

  ContentFolder content_;
  engine::ComponentFactory factory_;
};

TEST_F(AssetFieldTest, NamesResolveAgainstTheContentFolders) {
  const TemplateLoader::Result result =
      load(R"({ "projectile": "FireBall0", "sound": "Whoosh", "icon": "Icons/FireBall0" })");
  ASSERT_TRUE(result.ok()) << result.errors.front().toString();
  // The component belongs to the template in result, so it is usable only while result is alive.
  auto* launcher = result.value->root().getComponent<Launcher>();
  ASSERT_NE(launcher, nullptr);
  ASSERT_NE(launcher->sound.get<engine::AudioClip>(), nullptr);
  EXPECT_EQ(launcher->sound.get<engine::AudioClip>()->frameCount(), 20u);
  EXPECT_EQ(launcher->icon.name, "Icons/FireBall0");

  engine::Resources resources(factory_);
  // Works on a copy, since loadTemplate stores what it loads in the reference it is given.
  AssetRef projectile = launcher->projectile;
  const auto loaded = resources.loadTemplate(projectile);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->root().name(), "FireBall0");
  EXPECT_EQ(projectile.get<engine::Template>(), loaded) << "kept in the reference";
}

TEST_F(AssetFieldTest, TemplatesByContentPathAndNullForNone) {
  // A name with folders is a path from the content root without its extension, here
  // Skills/Packs/Swords.json, whereas a bare name is sought in Templates.
  const TemplateLoader::Result result = load(R"({ "projectile": "Skills/Packs/Swords", "sound": null })");
  ASSERT_TRUE(result.ok()) << result.errors.front().toString();
  auto* launcher = result.value->root().getComponent<Launcher>();
  ASSERT_NE(launcher, nullptr);
  EXPECT_TRUE(launcher->sound.empty());
  engine::Resources resources(factory_);
  const auto swords = resources.loadTemplate(launcher->projectile);
  ASSERT_NE(swords, nullptr);
  EXPECT_EQ(swords->root().name(), "Swords");
  // An empty reference gives null and is not an error.
  EXPECT_EQ(resources.loadTemplate(launcher->sound), nullptr);
}

TEST_F(AssetFieldTest, UnresolvedOrMistypedNamesAreFaultsWithTheirPath) {
  const TemplateLoader::Result result = load(R"({ "projectile": "FireBall9", "sound": "Boom", "icon": 4 })");
  // One load reports all three faults instead of stopping at the first, in the order of the
  // fields.
  ASSERT_EQ(result.errors.size(), 3u);
  EXPECT_THAT(result.errors[0].toString(),
              HasSubstr("Hand.json: /root/components/0/fields/projectile: expected the name of a template; "
                        "no file \"Templates/FireBall9.json\""));
  EXPECT_THAT(
      result.errors[1].toString(),
      HasSubstr("/fields/sound: expected the name of a sound effect; no file \"Sounds/Effects/Boom.wav\""));
  EXPECT_THAT(result.errors[2].toString(),
              HasSubstr("/fields/icon: expected the name of a sprite, or null, found 4"));
}

}  // namespace
