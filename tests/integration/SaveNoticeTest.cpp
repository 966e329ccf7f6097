#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Trace.h"
#include "engine/storage/MemoryPreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/ui/MenuHome.h"
#include "game/ui/MenuSaveNotice.h"
#include "game/ui/MenuWin.h"
#include "tests/support/SceneFixture.h"

// The real scene on a store that does not keep the player's progress: the player is told so once,
// on a screen between levels, closes the notice, and plays on from memory. A store that keeps
// what it is given (the in-memory store of every other test) shows nothing.
namespace {

using States = Quorvex::Game::States;

// A store whose disk refuses every write once `refusing` is set, as the durable stores report it:
// the write returns false and the store no longer keeps progress; the values live on in memory.
class RefusingStore final : public engine::PreferenceStore {
 public:
  explicit RefusingStore(engine::PreferenceStore& memory) : memory_(memory) {}

  bool refusing = false;

  bool hasKey(std::string_view key) const override { return memory_.hasKey(key); }
  std::optional<std::int32_t> findInt(std::string_view key) const override { return memory_.findInt(key); }
  std::optional<float> findFloat(std::string_view key) const override { return memory_.findFloat(key); }
  std::optional<std::string> findString(std::string_view key) const override {
    return memory_.findString(key);
  }
  bool setInt(std::string_view key, std::int32_t value) override {
    return written(memory_.setInt(key, value));
  }
  bool setFloat(std::string_view key, float value) override { return written(memory_.setFloat(key, value)); }
  bool setString(std::string_view key, std::string_view value) override {
    return written(memory_.setString(key, value));
  }
  bool deleteKey(std::string_view key) override { return written(memory_.deleteKey(key)); }
  bool deleteAll() override { return written(memory_.deleteAll()); }
  bool save() override { return written(true); }

 private:
  bool written(bool inMemory) {
    if (!refusing) return inMemory;
    markNotKept("the disk is full");
    return false;
  }

  engine::PreferenceStore& memory_;
};

class SaveNoticeTest : public QuorvexTest::SceneFixture {
 protected:
  void SetUp() override { engine::Trace::openMemory(); }
  void TearDown() override {
    SceneFixture::TearDown();
    engine::Trace::close();
  }

  Quorvex::MenuSaveNotice& notice() const { return *game->menuSaveNotice; }
  static long traced(const std::string& fragment) {
    const std::vector<std::string>& lines = engine::Trace::lines();
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
  }
  // Plays the level from the home screen and comes back home, through the menus.
  void playAndComeHome() {
    ASSERT_TRUE(tap("bPlay"));
    run(0.5f);
    ASSERT_EQ(game->state(), States::Playing);
    visitHomeAgain();
    run(0.5f);
  }
};

TEST_F(SaveNoticeTest, AStoreThatKeepsProgressShowsNothing) {
  boot(1);
  run(1.0f);
  playAndComeHome();
  game->setState(States::Playing);
  game->setState(States::Win);
  run(1.0f);
  EXPECT_TRUE(store.keepsProgress());
  EXPECT_FALSE(notice().IsDisplayed());
  EXPECT_EQ(traced(R"("ev":"save_notice")"), 0);
}

// As a browser that refuses its storage opens it: the store lives in memory and says so.
TEST_F(SaveNoticeTest, OnTheHomeScreenItShowsOnceOkClosesItAndPlayGoesOn) {
  boot(1);
  const int coins = data().GetCoins();
  const std::optional<glm::vec2> play = uiSystem.screenCentreOf(world, "bPlay");
  ASSERT_TRUE(play);
  store.markNotKept("the browser keeps no storage for this page (private window)");
  frame();
  ASSERT_TRUE(notice().IsDisplayed());
  EXPECT_EQ(
      traced(
          R"x("ev":"save_notice","reason":"the browser keeps no storage for this page (private window)")x"),
      1);
  EXPECT_TRUE(engine::Canvas::covered(world, game->menuHome->gameObject()));
  input.pointerDown(*play);
  frame();
  input.pointerUp(*play);
  run(0.5f);
  EXPECT_EQ(game->state(), States::Home) << "the home screen takes no tap under the notice";
  EXPECT_TRUE(notice().IsDisplayed());

  ASSERT_TRUE(tap("bOk"));
  EXPECT_FALSE(notice().IsDisplayed());
  EXPECT_EQ(game->state(), States::Home);
  EXPECT_EQ(data().GetLevel(), 1);
  EXPECT_EQ(data().GetCoins(), coins);

  playAndComeHome();
  EXPECT_FALSE(notice().IsDisplayed()) << "once per run";
  EXPECT_EQ(traced(R"("ev":"save_notice")"), 1);
  EXPECT_EQ(traced(R"("ev":"menu_display","name":"MenuSaveNotice")"), 1);
}

// A write the disk refuses during a level: the level plays to its end, and the notice shows over
// the win screen; the back gesture closes it, and the game goes on from memory.
TEST_F(SaveNoticeTest, AWriteRefusedInALevelShowsItAfterTheLevelAndBackClosesIt) {
  boot(1);
  RefusingStore refusing(store);
  engine::PreferenceStore::setCurrent(&refusing);
  ASSERT_TRUE(tap("bPlay"));
  run(0.5f);
  ASSERT_EQ(game->state(), States::Playing);
  refusing.refusing = true;
  data().SetCoins(data().GetCoins() + 5);
  run(0.5f);
  EXPECT_FALSE(refusing.keepsProgress());
  EXPECT_FALSE(notice().IsDisplayed()) << "not over a level in play";

  game->setState(States::Win);
  frame();
  ASSERT_TRUE(notice().IsDisplayed());
  EXPECT_TRUE(game->menuWin->IsDisplayed());
  EXPECT_EQ(traced(R"("ev":"save_notice","reason":"the disk is full")"), 1);
  EXPECT_EQ(data().GetLevel(), 2) << "the won level lives on in memory";

  press("Escape");
  EXPECT_FALSE(notice().IsDisplayed());
  EXPECT_TRUE(game->menuWin->IsDisplayed()) << "the gesture was the notice's only";
  EXPECT_EQ(game->state(), States::Win);
  run(2.0f);
  click(game->menuWin->bNext.get());
  for (int frames = 0; frames < 500 && game->state() != States::Home; ++frames) frame();
  EXPECT_EQ(game->state(), States::Home);
  ASSERT_TRUE(waitForMap());
  run(0.5f);
  EXPECT_FALSE(notice().IsDisplayed());
  EXPECT_EQ(traced(R"("ev":"save_notice")"), 1);
}

}  // namespace
