/*
 * Checks the cache that loads templates, texts and sound clips from the content folder. Each test
 * starts with a fresh folder of sound and faulty files and an empty cache, then compares the
 * returned pointers to tell a cached resource from one loaded again. The later tests cover what
 * may be dropped from the cache, that a cached request costs no heap allocation, and that the two
 * ways of resolving a content path agree.
 */
#include "engine/assets/Resources.h"

#include <gtest/gtest.h>

#include <string>

#include "ContentFolder.h"
#include "engine/assets/ContentRoot.h"
#include "engine/core/Template.h"
#include "tests/support/counting/AllocationCounter.h"

namespace {

using engine::Resources;

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content_.writeTemplate("Templates/Crate.json", "CrateRoot");
    content_.writeTemplate("Templates/Barrel.json", "BarrelRoot");
    // The faulty files sit beside sound ones, so that loading a whole folder has something to
    // leave out.
    content_.write("Templates/Broken.json", R"({ "root": { "name": 3 } })");
    content_.write("Templates/notes.txt", "not a template");
    content_.write("I18n/EN.json", R"({ "Play": "Play" })");
    content_.write("I18n/FR.json", R"({ "Play": "Jouer" })");
    content_.writeWav("Sounds/Effects/Coin.wav", 80);
    content_.writeWav("Sounds/Effects/Hit.wav", 40);
    content_.write("Sounds/Effects/Bad.wav", "not a wave file");
  }

  ContentFolder content_;
  engine::ComponentFactory factory_;
  // Declared last because it is built from the factory: members are constructed in the order they
  // are declared and destroyed in reverse.
  Resources resources_{factory_};
};

TEST_F(ResourcesTest, LoadsEachKindByPathWithOrWithoutItsExtension) {
  const auto crate = resources_.loadTemplate("Templates/Crate");
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->root().name(), "CrateRoot");
  // Equal pointers show that both spellings lead to one cache entry; a second load would give
  // another object.
  EXPECT_EQ(resources_.loadTemplate("Templates/Crate.json"), crate) << "one cached template per file";

  const auto text = resources_.loadText("I18n/FR.json");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(*text, R"({ "Play": "Jouer" })");

  const auto clip = resources_.loadClip("Sounds/Effects/Coin");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->frameCount(), 80u);
  EXPECT_EQ(resources_.loadClip("Sounds/Effects/Coin.wav"), clip);
}

TEST_F(ResourcesTest, MissingOrFaultyResourcesGiveNone) {
  EXPECT_EQ(resources_.loadTemplate("Templates/Absent"), nullptr);
  EXPECT_EQ(resources_.loadTemplate("Templates/Broken"), nullptr);
  EXPECT_EQ(resources_.loadTemplate("Templates"), nullptr) << "a folder is not a template";
  EXPECT_EQ(resources_.loadText("I18n/DE.json"), nullptr);
  EXPECT_EQ(resources_.loadText("I18n"), nullptr);
  EXPECT_EQ(resources_.loadClip("Sounds/Effects/Absent"), nullptr);
  EXPECT_EQ(resources_.loadClip("Sounds/Effects/Bad"), nullptr);
  // A failed load leaves no entry behind, not even an empty one.
  EXPECT_EQ(resources_.cachedCount(), 0u);
}

TEST_F(ResourcesTest, LoadsEveryUsableResourceOfAFolderByName) {
  // The keys of the result are file names without their extension, so Templates/Barrel.json is
  // found as "Barrel".
  const auto templates = resources_.loadTemplates("Templates");
  ASSERT_EQ(templates.size(), 2u) << "the broken template and the text file are left out";
  EXPECT_EQ(templates.at("Barrel")->root().name(), "BarrelRoot");
  EXPECT_EQ(templates.at("Crate")->root().name(), "CrateRoot");

  // The folder may be given with a slash at its end. Bad.wav is left out, which leaves Coin and
  // Hit.
  const auto clips = resources_.loadClips("Sounds/Effects/");
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips.at("Hit")->frameCount(), 40u);

  const auto texts = resources_.loadTexts("I18n");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(*texts.at("EN"), R"({ "Play": "Play" })");

  EXPECT_TRUE(resources_.loadTemplates("Absent").empty());
}

TEST_F(ResourcesTest, UnloadUnusedDropsOnlyWhatNothingHolds) {
  auto kept = resources_.loadTemplate("Templates/Crate");
  const auto* keptAddress = kept.get();
  // The result is let go at once, so from here the cache is the sole holder of the barrel; the
  // same goes for the text below. The crate and the coin clip stay held by local variables.
  resources_.loadTemplate("Templates/Barrel");
  auto clip = resources_.loadClip("Sounds/Effects/Coin");
  resources_.loadText("I18n/EN.json");
  ASSERT_EQ(resources_.cachedCount(), 4u);

  // The return value is the number of entries dropped: the barrel and the text go, the crate and
  // the clip stay.
  EXPECT_EQ(resources_.unloadUnused(), 2u);
  EXPECT_EQ(resources_.cachedCount(), 2u);
  // The same address as before shows that the held crate was served from the cache and not read
  // again.
  EXPECT_EQ(resources_.loadTemplate("Templates/Crate").get(), keptAddress);

  kept.reset();
  clip.reset();
  EXPECT_EQ(resources_.unloadUnused(), 2u);
  EXPECT_EQ(resources_.cachedCount(), 0u);
  EXPECT_NE(resources_.loadTemplate("Templates/Barrel"), nullptr) << "a dropped resource loads again";
  EXPECT_EQ(resources_.cachedCount(), 1u);
}

// A template is asked for at every spawn and a clip at every sound: a request the cache serves,
// spelled either way, allocates nothing and gives what the first request loaded.
TEST_F(ResourcesTest, ARequestTheCacheServesAllocatesNothing) {
  const auto crate = resources_.loadTemplate("Templates/Crate");
  const auto text = resources_.loadText("I18n/FR.json");
  const auto clip = resources_.loadClip("Sounds/Effects/Coin");
  ASSERT_TRUE(crate && text && clip);
  // The outcome is gathered in a plain bool and checked after the counter is gone, so that no
  // assertion runs while allocations are counted. The first loads, which do allocate, are made
  // before the counter starts.
  bool same = false;
  long allocations = -1;
  {
    const AllocationCounter counter;
    same = resources_.loadTemplate("Templates/Crate") == crate &&
           resources_.loadTemplate("Templates/Crate.json") == crate &&
           resources_.loadText("I18n/FR.json") == text &&
           resources_.loadClip("Sounds/Effects/Coin") == clip &&
           resources_.loadClip("Sounds/Effects/Coin.wav") == clip;
    // The count has to be read while the counter is still in scope.
    allocations = counter.heapCount();
  }
  EXPECT_TRUE(same);
  EXPECT_EQ(allocations, 0);
}

// The cache spells its keys through resolveInto; it must name the file resolve names, or a
// cached resource would be looked up under another path than it was read from.
TEST(ContentRootTest, ResolveIntoSpellsThePathResolveGives) {
  // The content root is shared by the whole process, so it is put back at the end. The loop uses
  // EXPECT and not ASSERT, which would return on a mismatch and skip that.
  const std::filesystem::path kept = engine::ContentRoot::path();
  // The string starts with old text and is reused for all 16 pairs, so a result that was appended
  // instead of replaced would show.
  std::string into = "left over from an earlier call";
  for (const char* root : {"", "/content", "/content/", "content"}) {
    engine::ContentRoot::set(root);
    for (const char* relative : {"Templates/Walker.json", "/elsewhere/Walker.json", "", "Fonts/"}) {
      engine::ContentRoot::resolveInto(into, relative);
      EXPECT_EQ(into, engine::ContentRoot::resolve(relative).native())
          << "root '" << root << "', '" << relative << "'";
    }
  }
  engine::ContentRoot::set(kept);
}

}  // namespace
