/*
 * Checks that a coin counter mirrors the data manager's balance and pulses its text on each gain.
 * The fixture builds a small world by hand: an in-memory store, a data manager, a text object and
 * the counter. Time moves only when a test calls frame(), one hundredth of a second each, so
 * pulses can be sampled step by step. The counter adds gains to the number it last showed, so
 * tests that change the balance directly call DisplayCoins first when they want it noticed.
 */
#include "game/ui/CoinDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/World.h"
#include "engine/storage/MemoryPreferenceStore.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"

namespace {

constexpr float kFrame = 1.0f / 100.0f;

// A coin counter with its text, over an in-memory store holding `kStored` coins.
class CoinDisplayTest : public ::testing::Test {
 protected:
  static constexpr int kStored = 200;

  void SetUp() override {
    // The store becomes current before the data manager exists, so the coins set below go to this
    // test's memory.
    engine::PreferenceStore::setCurrent(&store);
    world.addSystem(engine::FramePhase::Tweens, tweens);
    data = &world.createGameObject("DataManager").addComponent<Quorvex::DataManager>();
    data->SetCoins(kStored);
    engine::GameObject& root = world.createGameObject("Coins");
    text = &world.createGameObject("tCoin", &root.transform()).addComponent<engine::Text>();
    coins = &root.addComponent<Quorvex::CoinDisplay>();
    coins->tCoin = text;
    // The text is assigned after the counter is added, so this first frame is what lets it start
    // and show 200.
    frame();
  }
  void TearDown() override {
    world.quit();
    world.removeSystem(tweens);
    Quorvex::QXBehaviour::ClearRegistry();
    // Clears the global pointer last, before the store member it refers to is destroyed.
    engine::PreferenceStore::setCurrent(nullptr);
  }
  void frame() { world.step(kFrame); }
  float scale() const { return text->transform().localScale().x; }

  engine::MemoryPreferenceStore store;
  engine::World world;
  engine::TweenManager tweens;
  Quorvex::DataManager* data = nullptr;
  engine::Text* text = nullptr;
  Quorvex::CoinDisplay* coins = nullptr;
};

TEST_F(CoinDisplayTest, ShowsTheStoredCoinsWhenItStartsAndTellsEveryRefresh) {
  EXPECT_EQ(text->text, std::to_string(kStored));
  int refreshes = 0;
  coins->onCoinSpend.subscribe([&refreshes] { ++refreshes; });
  data->SetCoins(75);
  coins->DisplayCoins();
  coins->GainCoins(5);
  EXPECT_EQ(text->text, "80");
  // One refresh from DisplayCoins and one from GainCoins; SetCoins alone raises none.
  EXPECT_EQ(refreshes, 2);
}

TEST_F(CoinDisplayTest, AGainPulsesOutAndBackAndStoresFromTheCountItShowed) {
  struct Case {
    int gain;
    float peak;
  };
  for (const Case c :
       {Case{30, Quorvex::CoinDisplay::PULSE_UP}, Case{-50, Quorvex::CoinDisplay::PULSE_DOWN}}) {
    SCOPED_TRACE(c.gain);
    data->SetCoins(kStored);
    coins->DisplayCoins();
    data->SetCoins(1000);  // changed behind the counter's back: the gain counts from what it showed
    coins->GainCoins(c.gain);
    EXPECT_EQ(data->GetCoins(), kStored + c.gain);
    EXPECT_EQ(text->text, std::to_string(kStored + c.gain));
    float lowest = scale();
    float highest = scale();
    // Thirty frames are 0.3 s, longer than a whole pulse, so both extremes and the return to rest
    // are sampled.
    for (int i = 0; i < 30; ++i) {
      frame();
      lowest = std::min(lowest, scale());
      highest = std::max(highest, scale());
    }
    // A gain must rise to its peak without dipping under 1, and a loss the reverse. The looser
    // 0.01 allows for a peak that falls between two frames.
    EXPECT_NEAR(c.gain > 0 ? highest : lowest, c.peak, 0.01f);
    EXPECT_NEAR(c.gain > 0 ? lowest : highest, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    EXPECT_FALSE(coins->coinTween().isActive());
  }
}

TEST_F(CoinDisplayTest, ASecondGainDuringAPulseKillsItAndStartsAgainFromScaleOne) {
  coins->GainCoins(1);
  for (int i = 0; i < 8; ++i) frame();
  ASSERT_GT(scale(), 1.05f);
  coins->GainCoins(1);
  EXPECT_FLOAT_EQ(scale(), 1.0f);
  // A count of 1 shows that the first tween was killed, not left running beside the second.
  EXPECT_EQ(tweens.activeCount(), 1u);
  EXPECT_EQ(data->GetCoins(), kStored + 2);
  for (int i = 0; i < 8; ++i) frame();
  EXPECT_GT(scale(), 1.05f) << "the second pulse runs its whole way out";
  for (int i = 0; i < 15; ++i) frame();
  EXPECT_FLOAT_EQ(scale(), 1.0f);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

}  // namespace
