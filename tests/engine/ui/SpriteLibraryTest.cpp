/*
 * Checks that the entries of Sprites/Sprites.json, drawn recipes and PNG files alike, become
 * bitmaps that can be found by name, and that bad entries are reported by file and JSON path. The
 * tests set up a content folder first and ask SpriteLibrary for faults and sprites afterwards,
 * since the library is one shared instance that reads from the current content root. Pixels are
 * then sampled through texel, and colourFamily turns a sampled colour into a word. The last test
 * follows a sprite name into the template loader, which has to refuse names the library does not
 * hold.
 */
#include "engine/ui/SpriteLibrary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "UiFixture.h"
#include "engine/assets/TemplateLoader.h"
#include "engine/core/ComponentFactory.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/RegisterUiComponents.h"
#include "tests/engine/assets/ContentFolder.h"

namespace {

using engine::SpriteLibrary;
using ::testing::HasSubstr;

// Rows are packed without padding, four bytes a texel, so in the 40 wide Box texel (20, 10) starts
// at byte (10 * 40 + 20) * 4 = 1680. The position is not checked against the bitmap's size;
// callers must stay inside it.
glm::vec4 texel(const engine::Sprite& sprite, int x, int y) {
  const std::uint8_t* p =
      sprite.bitmap->pixels() + (std::size_t(y) * std::size_t(sprite.bitmap->width()) + std::size_t(x)) * 4;
  // A byte of 255 becomes exactly 1, which lets the tests compare opaque colours with ==. Half has
  // no exact byte (128 gives 0.502), so those checks use a tolerance.
  return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

// The colour name a player would give `c`, by hue.
const char* colourFamily(glm::vec3 c) {
  const float high = std::max({c.r, c.g, c.b});
  const float low = std::min({c.r, c.g, c.b});
  // White goes before grey because it has almost no spread between its channels either and would
  // be caught by the next test.
  if (low > 0.85f) return "white";
  // This return also keeps the divisions by high - low below away from zero.
  if (high - low < 0.1f) return "grey";
  float hue = 0.0f;
  if (high == c.r) {
    // Adding 6 before the fmod keeps reds that lean towards blue from going negative: (1, 0, 0.5)
    // gives -0.5 + 6 = 5.5, a hue of 330, which still counts as red.
    hue = 60.0f * std::fmod((c.g - c.b) / (high - low) + 6.0f, 6.0f);
  } else if (high == c.g) {
    hue = 60.0f * ((c.b - c.r) / (high - low) + 2.0f);
  } else {
    hue = 60.0f * ((c.r - c.g) / (high - low) + 4.0f);
  }
  // Red lies on both sides of 0 degrees, hence the two-sided test. The bounds after it rise in
  // order, so each one needs just its upper limit: (1, 0.5, 0) has hue 30 and is orange.
  if (hue < 15.0f || hue >= 330.0f) return "red";
  if (hue < 36.0f) return "orange";
  if (hue < 65.0f) return "gold";
  if (hue < 170.0f) return "green";
  if (hue < 250.0f) return "blue";
  return "violet";
}

// A 2 × 1 PNG: one opaque red texel, one half-transparent blue one.
constexpr std::array<unsigned char, 71> kTinyPng{
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4,
    0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00, 0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
    0xcf, 0xc0, 0x00, 0x42, 0x0d, 0x00, 0x0f, 0x7a, 0x03, 0x7e, 0x77, 0xe9, 0x7f, 0x97, 0x00,
    0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

TEST(SpriteLibraryTest, RecipesAndPngFilesBecomeSpritesByName) {
  ContentFolder content;
  // The length is passed explicitly because the PNG data contains zero bytes, at which a string
  // built from the bare pointer would end.
  content.write("Sprites/Tiny.png",
                std::string(reinterpret_cast<const char*>(kTinyPng.data()), kTinyPng.size()));
  content.write("Sprites/Sprites.json", R"({ "sprites": {
    "Box": { "recipe": "roundedRect", "size": [40, 20], "radius": 10, "color": [1, 0, 0, 1], "border": [10, 10, 10, 10] },
    "Dot": { "recipe": "circle", "size": [32, 32] },
    "Halo": { "recipe": "ring", "size": [32, 32], "thickness": 4 },
    "Fade": { "recipe": "gradient", "size": [1, 11], "from": [1, 1, 1, 1], "to": [0, 0, 0, 0], "direction": "vertical" },
    "Tiny": { "png": "Tiny.png" } } })");
  SpriteLibrary& library = SpriteLibrary::instance();
  // The message is evaluated only when the expectation fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(library.faults().empty()) << library.faults().front().toString();

  const engine::Sprite* box = library.find("Box");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->size(), glm::vec2(40, 20));
  EXPECT_TRUE(box->sliced());
  EXPECT_EQ(texel(*box, 20, 10), glm::vec4(1, 0, 0, 1)) << "filled in the middle";
  // The corner texel's centre (0.5, 0.5) is about 13.4 from the corner circle's centre (10, 10),
  // well beyond the radius of 10.
  EXPECT_LT(texel(*box, 0, 0).a, 0.1f) << "rounded off at the corner";

  const engine::Sprite* dot = library.find("Dot");
  ASSERT_NE(dot, nullptr);
  EXPECT_EQ(texel(*dot, 16, 16).a, 1.0f);
  // The centre of texel (1, 1) is about 20.5 from the middle of the sprite, outside the circle's
  // radius of 16.
  EXPECT_EQ(texel(*dot, 1, 1).a, 0.0f);
  const engine::Sprite* halo = library.find("Halo");
  ASSERT_NE(halo, nullptr);
  EXPECT_EQ(texel(*halo, 16, 16).a, 0.0f) << "a ring is hollow";
  // Texel (16, 1) is about 14.5 from the middle, inside the 4 wide band between radius 12 and 16.
  EXPECT_EQ(texel(*halo, 16, 1).a, 1.0f);
  const engine::Sprite* fade = library.find("Fade");
  ASSERT_NE(fade, nullptr);
  // With 11 rows, row 5 is the exact middle of the fade from alpha 1 to 0.
  EXPECT_NEAR(texel(*fade, 0, 5).a, 0.5f, 0.01f);

  const engine::Sprite* tiny = library.find("Tiny");
  ASSERT_NE(tiny, nullptr);
  EXPECT_EQ(tiny->size(), glm::vec2(2, 1));
  EXPECT_EQ(texel(*tiny, 0, 0), glm::vec4(1, 0, 0, 1));
  EXPECT_NEAR(texel(*tiny, 1, 0).a, 0.5f, 0.01f);
  EXPECT_EQ(library.find("Missing"), nullptr);
}

TEST(SpriteLibraryTest, FaultsNameTheFileAndTheJsonPathAndLeaveTheSpriteOut) {
  ContentFolder content;
  // Apart from Good, every entry breaks one rule, so six faults are due. Frame asks for borders of
  // 6 + 6 = 12 on a side of 8.
  content.write("Sprites/Sprites.json", R"({ "sprites": {
    "Good": { "recipe": "circle", "size": [8, 8] },
    "Shape": { "recipe": "hexagon", "size": [8, 8] },
    "Huge": { "recipe": "circle", "size": [8, 99999] },
    "Typo": { "recipe": "circle", "size": [8, 8], "radious": 3 },
    "Lost": { "png": "Nowhere.png" },
    "Odd/Sign": { "recipe": "sign", "size": [8, 8], "pictogram": "spiral" },
    "Frame": { "recipe": "roundedRect", "size": [8, 8], "border": [6, 0, 6, 0] } } })");
  SpriteLibrary& library = SpriteLibrary::instance();
  std::string all;
  for (const engine::ContentError& fault : library.faults()) {
    EXPECT_EQ(fault.file, (content.root() / "Sprites/Sprites.json").string());
    all += fault.toString() + "\n";
  }
  EXPECT_EQ(library.faults().size(), 6u) << all;
  EXPECT_THAT(all, HasSubstr("/sprites/Shape/recipe: expected roundedRect, circle, ring, gradient, sign or portrait"));
  EXPECT_THAT(all, HasSubstr("/sprites/Huge/size: expected 2 numbers from 1 to 2048, found [8,99999]"));
  EXPECT_THAT(all, HasSubstr("/sprites/Typo/radious: unknown key"));
  EXPECT_THAT(all, HasSubstr("/sprites/Lost/png: cannot read the PNG file"));
  // The slash inside the sprite's name is written ~1, as JSON Pointer requires, so that it does
  // not read as another path level.
  EXPECT_THAT(all, HasSubstr("/sprites/Odd~1Sign/pictogram: expected triangle"));
  EXPECT_THAT(all, HasSubstr("/sprites/Frame/border: the border is wider than the sprite"));
  // The same faults, for the content check, without reading the file into the shared library.
  EXPECT_EQ(SpriteLibrary::check(content.root() / "Sprites/Sprites.json"), library.faults());
  // A bad entry costs only itself: the sprites beside it still load.
  EXPECT_NE(library.find("Good"), nullptr);
  EXPECT_EQ(library.find("Shape"), nullptr);
  EXPECT_EQ(library.find("Typo"), nullptr);
}

TEST(SpriteLibraryTest, TheGameSpritesLoadCleanlyAndEverySignHasItsOwnPicture) {
  ContentFolder restore;  // brings the previous root back afterwards
  // The root is changed after `restore` is constructed, so its destructor can put the earlier root
  // back even when an assertion leaves the test early.
  engine::ContentRoot::set(std::filesystem::path(QUORVEX_SOURCE_DIR) / "content");
  SpriteLibrary& library = SpriteLibrary::instance();
  EXPECT_TRUE(library.faults().empty()) << library.faults().front().toString();

  // A red, B blue, C green, D gold, E white, F orange, G violet: the hue of each sign's
  // background, and a picture distinct from every other sign's.
  const std::array<std::pair<const char*, const char*>, 7> signs{{{"Signs/A", "red"},
                                                                  {"Signs/B", "blue"},
                                                                  {"Signs/C", "green"},
                                                                  {"Signs/D", "gold"},
                                                                  {"Signs/E", "white"},
                                                                  {"Signs/F", "orange"},
                                                                  {"Signs/G", "violet"}}};
  std::set<std::uint64_t> pictures;  // a digest of each picture's texels
  for (const auto& [name, family] : signs) {
    const engine::Sprite* sprite = library.find(name);
    ASSERT_NE(sprite, nullptr) << name;
    // The sample near the top has to fall on the background, clear of the pictogram, for the hue
    // to be the sign's own.
    EXPECT_STREQ(colourFamily(glm::vec3(texel(*sprite, 128, 20))), family) << name;
    const std::uint8_t* pixels = sprite->bitmap->pixels();
    std::uint64_t digest = 14695981039346656037ull;
    for (std::size_t i = 0;
         i < std::size_t(sprite->bitmap->width()) * std::size_t(sprite->bitmap->height()) * 4; ++i) {
      // FNV-1a over the raw bytes: the multiplication after each xor makes the order of bytes
      // matter, and unsigned overflow simply wraps.
      digest = (digest ^ pixels[i]) * 1099511628211ull;
    }
    pictures.insert(digest);
  }
  // The set drops equal digests, so two signs with the same picture would leave fewer than seven.
  EXPECT_EQ(pictures.size(), signs.size());
}

TEST(SpriteLibraryTest, ABrokenFileIsOneFaultWithItsLineAndColumn) {
  ContentFolder content;
  // The trailing comma after "circle" is the syntax error, and it stands on the second line of the
  // text.
  content.write("Sprites/Sprites.json", "{ \"sprites\": {\n  \"Dot\": { \"recipe\": \"circle\", } } }");
  const std::vector<engine::ContentError> faults =
      SpriteLibrary::check(content.root() / "Sprites/Sprites.json");
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].line, 2);
  // A file that does not exist is reported as one fault too, not as an empty library.
  EXPECT_EQ(SpriteLibrary::check(content.root() / "Sprites/None.json").size(), 1u);
}

TEST(SpriteLibraryTest, TemplatesNamingAnUnknownSpriteAreRefused) {
  ContentFolder content;
  content.write("Sprites/Sprites.json",
                R"({ "sprites": { "Coin": { "recipe": "circle", "size": [8, 8] } } })");
  engine::ComponentFactory factory;
  engine::registerUiComponents(factory);
  // `sprite` is pasted in as raw JSON, so a name must bring its own quotes, while null goes in
  // bare.
  const auto load = [&](const std::string& sprite) {
    return engine::TemplateLoader(factory).loadText(
        R"({ "root": { "name": "Icon", "components": [ { "type": "Image", "fields": { "sprite": )" + sprite +
            " } } ] } }",
        "Icon.json");
  };
  const engine::TemplateLoader::Result known = load(R"("Coin")");
  ASSERT_TRUE(known.ok()) << known.errors.front().toString();
  EXPECT_EQ(componentOf<engine::Image>(known.value->root()).sprite.name, "Coin");
  // Null means no sprite and is accepted without a lookup by name.
  EXPECT_TRUE(load("null").ok());

  const engine::TemplateLoader::Result unknown = load(R"("Coins")");
  ASSERT_EQ(unknown.errors.size(), 1u);
  EXPECT_THAT(
      unknown.errors[0].toString(),
      HasSubstr(
          "Icon.json: /root/components/0/fields/sprite: expected the name of a sprite; \"Coins\" is not in "
          "\"Sprites/Sprites.json\""));
}

}  // namespace
