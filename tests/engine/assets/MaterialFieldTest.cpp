/*
 * Checks how a template's material field turns a name into a material from the content folder's
 * library. The fixture writes a one-component template around a given value and loads it, after
 * the test has written Materials/Materials.json under the same temporary root. One test follows a
 * known and an unknown name along that path; the other feeds faulty library texts straight to the
 * parser, then loads a template against one of them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "ContentFolder.h"
#include "engine/assets/MaterialLibrary.h"
#include "engine/assets/TemplateLoader.h"
#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Template.h"
#include "engine/render/Material.h"

namespace {

using engine::AssetKind;
using engine::AssetRef;
using engine::MaterialLibrary;
using engine::TemplateLoader;
using ::testing::HasSubstr;

class Painted : public engine::Component {
  ENGINE_COMPONENT(Painted)

 public:
  AssetRef look;
  void reflect(engine::FieldVisitor& v) override { v.assetField("look", look, AssetKind::Material); }
};

class MaterialFieldTest : public ::testing::Test {
 protected:
  void SetUp() override { factory_.registerType<Painted>(); }

  // `look` goes in as raw JSON, so a name brings its own quotes: R"("Glass")" yields "look":
  // "Glass". A second call overwrites the same file.
  TemplateLoader::Result load(const std::string& look) const {
    content_.write(
        "Templates/Crate.json",
        R"({ "root": { "components": [ { "type": "Painted", "fields": { "look": )" + look + " } } ] } }");
    return TemplateLoader(factory_).loadFile(content_.root() / "Templates/Crate.json");
  }

  ContentFolder content_;
  engine::ComponentFactory factory_;
};

TEST_F(MaterialFieldTest, NamedMaterialResolvesAndUnknownNameIsAFault) {
  content_.write("Materials/Materials.json",
                 R"({ "materials": { "Wood": { "colour": [0.7, 0.5, 0.3] },
                                     "Glass": { "colour": [1, 1, 1], "alpha": 0.4, "unlit": true } } })");
  const TemplateLoader::Result good = load(R"("Glass")");
  // The streamed text is evaluated only on failure, so front() is not called on an empty list.
  ASSERT_TRUE(good.ok()) << good.errors.front().toString();
  const auto* painted = good.value->root().getComponent<Painted>();
  ASSERT_NE(painted, nullptr);
  const auto glass = painted->look.get<engine::Material>();
  ASSERT_NE(glass, nullptr);
  EXPECT_FLOAT_EQ(glass->colour.a, 0.4f);
  EXPECT_TRUE(glass->unlit);

  const TemplateLoader::Result bad = load(R"("Marble")");
  ASSERT_EQ(bad.errors.size(), 1u);
  EXPECT_EQ(bad.errors[0].path, "/root/components/0/fields/look");
  EXPECT_THAT(bad.errors[0].message, HasSubstr("no material \"Marble\""));
  // The message also lists the names the library holds, Glass before Wood although the file has
  // them the other way round.
  EXPECT_THAT(bad.errors[0].message, HasSubstr("Glass, Wood"));
}

TEST_F(MaterialFieldTest, FaultyLibraryNamesEachFaultAndFailsMaterialFields) {
  struct Case {
    const char* text;
    const char* path;
    const char* message;
  };
  const Case cases[] = {
      {R"({ "materials": { "Wood": { "alpha": 1 } } })", "/materials/Wood", "needs a \"colour\""},
      {R"({ "materials": { "Wood": { "colour": [0.7, 0.5] } } })", "/materials/Wood/colour", "3 numbers"},
      {R"({ "materials": { "Wood": { "colour": [0.7, 0.5, 2] } } })", "/materials/Wood/colour/2",
       "from 0 to 1"},
      {R"({ "materials": { "Wood": { "colour": [1, 1, 1], "shine": 3 } } })", "/materials/Wood/shine",
       "unknown key"},
      {R"({ "looks": {} })", "", "\"materials\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Parsing takes the text and a file name, so these cases need nothing on disk. One fault is
    // enough to leave the library null.
    const MaterialLibrary::Loaded loaded = MaterialLibrary::parse(c.text, "Materials.json");
    EXPECT_EQ(loaded.library, nullptr);
    ASSERT_FALSE(loaded.errors.empty());
    EXPECT_EQ(loaded.errors[0].path, c.path);
    EXPECT_THAT(loaded.errors[0].message, HasSubstr(c.message));
  }
  // The same missing colour, now met through a template: one fault on the field, worded about the
  // library and not about Wood.
  content_.write("Materials/Materials.json", cases[0].text);
  const TemplateLoader::Result result = load(R"("Wood")");
  ASSERT_EQ(result.errors.size(), 1u);
  EXPECT_THAT(result.errors[0].message, HasSubstr("has faults or is missing"));
}

}  // namespace
