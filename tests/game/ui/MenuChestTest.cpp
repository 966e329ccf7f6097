/*
 * Plays the chest screen inside the booted game and checks its scrolls, gifts and ways out. A test
 * wins level 2 and presses Next to bring the chest up, then either clicks scrolls as a player
 * would or calls SetupGiftUi() and OnGift() directly to fix the outcome. The count of opened
 * scrolls, chest().click(), decides which tier the next gift comes from, and Display() starts it
 * again at zero. A bonus won here waits on the chest until a level starts, while coins and
 * characters go straight into the player's data. Gifts arrive only once a scroll has unrolled, so
 * tests run the clock before looking.
 */
#include "game/ui/MenuChest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/player/Character.h"
#include "game/services/AdsManager.h"
#include "game/ui/BonusActivation.h"
#include "game/ui/BonusManager.h"
#include "game/ui/Bonuses.h"
#include "game/ui/MenuGame.h"
#include "game/ui/MenuHome.h"
#include "game/ui/MenuWin.h"
#include "game/ui/UIScroll.h"
#include "game/world/Map.h"
#include "game/world/ResourcesManager.h"
#include "tests/support/SceneFixture.h"

namespace {

using Quorvex::BonusManager;
using Quorvex::MenuChest;
using States = Quorvex::Game::States;
using Bonus = BonusManager::Bonus;

// A scroll flies to the front, unrolls (1.75 s), shows its gift for 1 s and leaves in 0.5 s.
constexpr float kUnrolled = 1.8f;
// The three phases add up to 3.25 s, which leaves 0.15 s of slack. kUnrolled sits 0.05 s past the
// unrolling in the same way, early in the second during which the gift stays on show.
constexpr float kScrollDone = 3.4f;

// The chest screen shown as the win menu opens it.
class MenuChestTest : public QuorvexTest::SceneFixture {
 protected:
  MenuChest& chest() const { return *game->menuChest; }
  const std::vector<Quorvex::Character*>& characters() const {
    return Quorvex::QXBehaviour::resourcesManager()->characters();
  }
  // Changes the player's data only. The tests call Display() afterwards and then expect skin() to
  // be null, because no locked character is left to preview.
  void unlockAll() {
    for (const Quorvex::Character* c : characters()) data().UnlockCharacter(c->label);
  }
  // Boots at `level`, wins it and presses Next on the win screen.
  void winAndNext(int level) {
    boot(level);
    // The level has to be playing before it can be won, and the frame after the win comes before
    // the press on Next.
    game->setState(States::Playing);
    game->setState(States::Win);
    frame();
    click(game->menuWin->bNext.get());
    frame();
  }
  void openChest() {
    // Winning level 2 makes the new level 3, a multiple of MenuChest::LVL_RATE, so Next leads here
    // and not to the home screen.
    winAndNext(2);
    ASSERT_TRUE(chest().IsDisplayed());
  }
  Quorvex::UIScroll& ui(int index) const { return *chest().scrolls[static_cast<std::size_t>(index)].ui; }
  engine::Button& scrollButton(int index) const {
    return *chest().scrolls[static_cast<std::size_t>(index)].button;
  }
  static bool shown(const engine::GameObject& object) { return object.activeInHierarchy(); }
  // Child 0 of a scroll button is the free mark and child 1 the mark of a scroll that costs an
  // advertisement. activeSelf() reads the mark's own flag, so the answer does not depend on
  // whether the button itself is visible.
  static bool markShown(const engine::Button& button, std::size_t mark) {
    return button.transform().child(mark).gameObject().activeSelf();
  }
  engine::Text& nextLabel() const {
    return *chest().bNext->gameObject().getComponentInChildren<engine::Text>(true);
  }
  // Opens scroll `index` (for an advertisement watched to its end after the first) and waits
  // until it has left the screen.
  void openScroll(int index) {
    // Read before the press, because opening the scroll raises click(). At 0 the scroll is free;
    // from 1 on an advertisement must be ready before the press and watched after it.
    const bool paid = chest().click() > 0;
    if (paid) readyRewarded();
    click(&scrollButton(index));
    if (paid) watchAd();
    run(kScrollDone);
  }
  std::vector<Bonus> pendingBonuses() const {
    std::vector<Bonus> out;
    // The scan covers the values from 1 up to, but not including, Count; value 0 is left out.
    for (int b = 1; b < static_cast<int>(Bonus::Count); ++b)
      if (chest().bonusPending(static_cast<Bonus>(b))) out.push_back(static_cast<Bonus>(b));
    return out;
  }
  // The bonus pictures of the home screen's offer buttons.
  std::vector<std::string> bonusPictures() const {
    std::vector<Quorvex::BonusActivation*> offers;
    game->menuHome->bonuses->gameObject().getComponentsInChildren<Quorvex::BonusActivation>(offers, true);
    std::vector<std::string> out;
    for (const Quorvex::BonusActivation* offer : offers) {
      // The picture sits on child 1, so an offer with fewer than two children is skipped before
      // that child is asked for.
      if (offer->transform().childCount() < 2) continue;
      const auto* picture = offer->transform().child(1).gameObject().getComponent<engine::Image>();
      if (picture != nullptr) out.push_back(picture->sprite.name);
    }
    return out;
  }
};

TEST_F(MenuChestTest, DisplayClearsTheLevelAndSealsEveryScrollWithItsFreeMark) {
  openChest();
  frame();
  EXPECT_EQ(MenuChest::LVL_RATE, 3);
  // The won level's map is gone, and the single object in the trash is the room that takes its
  // place.
  EXPECT_EQ(game->map(), nullptr);
  ASSERT_EQ(game->trash->childCount(), 1u);
  EXPECT_EQ(game->trash->child(0).gameObject().name(), "ChestRoom");
  EXPECT_EQ(chest().click(), 0);
  EXPECT_FALSE(shown(chest().bNext->gameObject()));
  ASSERT_EQ(chest().scrolls.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(shown(scrollButton(i).gameObject())) << i;
    // With no scroll opened yet the next one is free, so each button shows mark 0 and hides mark
    // 1.
    EXPECT_TRUE(markShown(scrollButton(i), 0)) << i;
    EXPECT_FALSE(markShown(scrollButton(i), 1)) << i;
    EXPECT_FALSE(ui(i).isUnlocked()) << i;
    EXPECT_FALSE(ui(i).tGift->gameObject().activeSelf()) << i;
    // The gift picture is revealed by its fill, so a sealed scroll has it at 0 and an unrolled one
    // at 1.
    EXPECT_FLOAT_EQ(ui(i).iGift->fillAmount, 0.0f) << i;
  }
}

TEST_F(MenuChestTest, TheFirstScrollGivesFifteenToTwentyFourCoinsWhicheverIsPicked) {
  openChest();
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    for (int index = 0; index < 3; ++index) {
      // Gives nine different seeds, from 10 (seed 1, scroll 0) to 32 (seed 3, scroll 2), so the
      // range is tried with different draws for each scroll.
      world.random().setSeed(seed * 10 + static_cast<std::uint32_t>(index));
      // Starts a new visit: click() is back at 0, which makes the next scroll free and puts it in
      // the first tier again.
      chest().Display();
      const int before = data().GetCoins();
      click(&scrollButton(index));
      // Long enough for the coins to be granted, though the scroll is still on screen.
      run(kUnrolled);
      const int gained = data().GetCoins() - before;
      EXPECT_GE(gained, 15) << "seed " << seed << " scroll " << index;
      EXPECT_LE(gained, 24) << "seed " << seed << " scroll " << index;
      EXPECT_EQ(chest().click(), 1);
      // The remaining 1.6 s let the scroll leave before the next Display() seals it again.
      run(kScrollDone - kUnrolled);
    }
  }
}

// The gift of each tier, granted by the action the scroll runs once unrolled.
TEST_F(MenuChestTest, TheGiftDependsOnTheNumberOfScrollsOpenedBefore) {
  // One row: the scrolls opened before, whether a locked character is left, the coin-or-bonus
  // choice handed to OnGift(), and the gift expected from it.
  struct Case {
    int opened;
    bool lockedLeft;
    bool giveCoin;
    MenuChest::GiftKind gift;
  };
  using Kind = MenuChest::GiftKind;
  // giveCoin matters only where the tier leaves a choice. The first gift is coins even with false,
  // the third is the character either way while one is locked, and a fourth gives nothing. Two
  // rows unlock a character each and the row after them still needs a locked one, so at least
  // three must be locked at the start.
  const Case cases[] = {
      {0, true, false, Kind::Coins},    {1, true, true, Kind::Coins},      {1, true, false, Kind::Bonus},
      {2, true, true, Kind::Character}, {2, true, false, Kind::Character}, {3, true, true, Kind::Nothing},
      {0, false, true, Kind::Coins},    {2, false, true, Kind::Coins},     {2, false, false, Kind::Bonus},
      {3, false, false, Kind::Nothing},
  };
  openChest();
  for (const Case& c : cases) {
    // The rows with a locked character left come first; the others find every character unlocked.
    if (!c.lockedLeft) unlockAll();
    chest().Display();
    const Quorvex::Character* prize = chest().skin();
    ASSERT_EQ(prize != nullptr, c.lockedLeft);
    // OnGift() only returns the action; the trailing parentheses run it. Zero coins, no bonus and
    // no character move the count on without giving anything.
    for (int i = 0; i < c.opened; ++i) chest().OnGift(true, 0, Bonus::None, nullptr)();
    const int coins = data().GetCoins();
    // Offers 60 coins, the Chains bonus and the previewed character all at once, so the checks
    // below show which one the tier picked and that the other two were left alone.
    chest().OnGift(c.giveCoin, 60, Bonus::Chains, chest().skin())();
    const std::string row =
        std::to_string(c.opened) + (c.lockedLeft ? " locked" : " all") + (c.giveCoin ? " coin" : " no coin");
    EXPECT_EQ(data().GetCoins() - coins, c.gift == Kind::Coins ? 60 : 0) << row;
    EXPECT_EQ(chest().bonusPending(Bonus::Chains), c.gift == Kind::Bonus) << row;
    // The prize is null in the rows where every character is unlocked, so its label is read only
    // here.
    if (prize != nullptr) {
      EXPECT_EQ(data().IsUnlockCharacter(prize->label), c.gift == Kind::Character) << row;
    }
    // The count rises even when nothing is given: after three opened scrolls it reads 4.
    EXPECT_EQ(chest().click(), c.opened + 1) << row;
    // Empties the pending bonuses. Otherwise Chains from the third row would still be pending in
    // the fourth, where only the character is expected.
    chest().SetBonuses();
  }
}

TEST_F(MenuChestTest, TheScrollShowsItsGiftAsItUnrolls) {
  openChest();
  Quorvex::UIScroll& scroll = ui(1);
  // No scroll has been opened, so this draws the first tier: the coin picture at half size and the
  // amount as "x20".
  chest().SetupGiftUi(1, true, 20, Bonus::None, nullptr);
  EXPECT_EQ(scroll.iGift->sprite.name, chest().sCoin.name);
  EXPECT_FLOAT_EQ(scroll.iGift->transform().localScale().x, 0.5f);
  EXPECT_EQ(scroll.tGift->text, "x20");
  EXPECT_FALSE(scroll.tGift->gameObject().activeSelf());
  // The amount stays hidden for most of the unrolling: it is still off at 1.4 s and on at 1.6 s,
  // shortly before the scroll is fully open at 1.75 s.
  run(1.4f);
  EXPECT_FALSE(scroll.tGift->gameObject().activeSelf());
  run(0.2f);
  EXPECT_TRUE(scroll.tGift->gameObject().activeSelf());

  // An empty gift raises the count to 1, so the next call draws the second tier.
  chest().OnGift(true, 0, Bonus::None, nullptr)();
  const std::vector<std::string> pictures = bonusPictures();
  // With giveCoin false the 60 coins are ignored and the amount is hidden; the picture and its
  // colour must match those on the home screen's Bear offer.
  chest().SetupGiftUi(1, false, 60, Bonus::Bear, nullptr);
  EXPECT_FALSE(scroll.tGift->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(scroll.iGift->transform().localScale().x, 0.5f);
  std::vector<Quorvex::BonusActivation*> offers;
  game->menuHome->bonuses->gameObject().getComponentsInChildren<Quorvex::BonusActivation>(offers, true);
  const auto bear = std::find_if(offers.begin(), offers.end(),
                                 [](const Quorvex::BonusActivation* b) { return b->bonus == Bonus::Bear; });
  ASSERT_NE(bear, offers.end());
  ASSERT_GE((*bear)->transform().childCount(), 2u);
  const auto* picture = (*bear)->transform().child(1).gameObject().getComponent<engine::Image>();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(scroll.iGift->sprite.name, picture->sprite.name);
  EXPECT_EQ(scroll.iGift->color, picture->color);

  // Raises the count to 2. With a locked character left, the third tier shows the character at
  // full size, although coins and a bonus are passed as well.
  chest().OnGift(true, 0, Bonus::None, nullptr)();
  ASSERT_NE(chest().skin(), nullptr);
  chest().SetupGiftUi(1, true, 120, Bonus::Bear, chest().skin());
  EXPECT_EQ(scroll.iGift->sprite.name, chest().skin()->sprite.name);
  EXPECT_FLOAT_EQ(scroll.iGift->transform().localScale().x, 1.0f);
  EXPECT_FALSE(scroll.tGift->gameObject().activeSelf());
}

TEST_F(MenuChestTest, WithALockedCharacterLeftTheThirdGiftIsThePreviewedCharacterUnlockedButNotSelected) {
  openChest();
  const std::string selected = data().GetCharacter();
  // Each visit unlocks one more character, so at least three must be locked before the loop;
  // otherwise the preview would be null in a later round.
  for (std::uint32_t seed : {4u, 5u, 6u}) {
    world.random().setSeed(seed);
    chest().Display();
    const Quorvex::Character* prize = chest().skin();
    ASSERT_NE(prize, nullptr);
    EXPECT_FALSE(data().IsUnlockCharacter(prize->label));
    EXPECT_EQ(chest().iPreview->sprite.name, prize->sprite.name);
    EXPECT_FLOAT_EQ(chest().iPreview->transform().localScale().x, 1.0f);
    // Opened in the order 2, 0, 1: the character comes with the third scroll opened, whatever its
    // index. The first is free and the other two are paid for with advertisements.
    openScroll(2);
    openScroll(0);
    EXPECT_FALSE(data().IsUnlockCharacter(prize->label)) << seed;
    openScroll(1);
    EXPECT_TRUE(data().IsUnlockCharacter(prize->label)) << seed;
    EXPECT_EQ(data().GetCharacter(), selected);
    EXPECT_EQ(chest().click(), 3);
    EXPECT_TRUE(shown(chest().bNext->gameObject()));
    // With nothing left to open, the button is a plain "Next" in full white with its background
    // visible, unlike the faint "No thanks" shown while scrolls remain.
    EXPECT_EQ(nextLabel().text, "Next");
    EXPECT_EQ(nextLabel().color, glm::vec4(1.0f));
    EXPECT_FLOAT_EQ(chest().bNext->gameObject().getComponent<engine::Image>()->color.a, 1.0f);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(shown(scrollButton(i).gameObject())) << i;
  }
}

TEST_F(MenuChestTest, WithEveryCharacterUnlockedThePreviewIsABonusAndTheThirdGiftManyCoinsOrABonus) {
  openChest();
  unlockAll();
  // Taken once before the loop, as the set of pictures a bonus preview may show.
  const std::vector<std::string> pictures = bonusPictures();
  ASSERT_FALSE(pictures.empty());
  for (std::uint32_t seed : {7u, 8u, 9u, 10u}) {
    world.random().setSeed(seed);
    chest().Display();
    EXPECT_EQ(chest().skin(), nullptr);
    EXPECT_NE(std::find(pictures.begin(), pictures.end(), chest().iPreview->sprite.name), pictures.end())
        << chest().iPreview->sprite.name;
    // A bonus is previewed at three quarters of the size used for a character.
    EXPECT_FLOAT_EQ(chest().iPreview->transform().localScale().x, 0.75f);
    openScroll(0);
    openScroll(1);
    // The second gift may have been a bonus. Emptying the pending ones here, and reading the
    // balance afterwards, leaves only the third gift to be measured.
    chest().SetBonuses();
    const int coins = data().GetCoins();
    openScroll(2);
    const int gained = data().GetCoins() - coins;
    const std::vector<Bonus> bonuses = pendingBonuses();
    // The draw gives either 100 to 149 coins or exactly one bonus, never both, so the absence of a
    // pending bonus tells which range applies.
    if (bonuses.empty()) {
      EXPECT_GE(gained, 100) << seed;
      EXPECT_LE(gained, 149) << seed;
    } else {
      EXPECT_EQ(gained, 0) << seed;
      EXPECT_EQ(bonuses.size(), 1u) << seed;
    }
    chest().SetBonuses();
  }
}

TEST_F(MenuChestTest, ClosingAfterOneScrollGivesOnlyTheFirstGiftBehindAFaintNoThanks) {
  openChest();
  const int coins = data().GetCoins();
  openScroll(1);
  const int gained = data().GetCoins() - coins;
  EXPECT_GE(gained, 15);
  EXPECT_LE(gained, 24);
  ASSERT_TRUE(shown(chest().bNext->gameObject()));
  EXPECT_EQ(nextLabel().text, "No thanks");
  // An alpha of about 0.4, while the button's own image is fully transparent: only the faint text
  // can be seen.
  EXPECT_NEAR(nextLabel().color.a, 103.0f / 255.0f, 1e-6f);
  EXPECT_FLOAT_EQ(chest().bNext->gameObject().getComponent<engine::Image>()->color.a, 0.0f);
  // The two scrolls still sealed have swapped the free mark for the advertisement mark; the opened
  // one is hidden.
  for (int i : {0, 2}) {
    EXPECT_TRUE(shown(scrollButton(i).gameObject())) << i;
    EXPECT_FALSE(markShown(scrollButton(i), 0)) << i;
    EXPECT_TRUE(markShown(scrollButton(i), 1)) << i;
  }
  EXPECT_FALSE(shown(scrollButton(1).gameObject()));
  click(chest().bNext.get());
  EXPECT_EQ(game->state(), States::Home);
  EXPECT_FALSE(chest().IsDisplayed());
  EXPECT_TRUE(waitForMap());
  // Going home adds nothing more to the balance.
  EXPECT_EQ(data().GetCoins(), coins + gained);
  EXPECT_TRUE(pendingBonuses().empty());
  // Starts at 1 because the first character is unlocked from the beginning.
  for (std::size_t i = 1; i < characters().size(); ++i)
    EXPECT_FALSE(data().IsUnlockCharacter(characters()[i]->label));
}

TEST_F(MenuChestTest, APaidScrollWithoutARewardStaysSealed) {
  openChest();
  emptyAdNetwork();
  // The first scroll is free, so it opens even with no advertisement to be had.
  openScroll(0);
  const int coins = data().GetCoins();
  ASSERT_FALSE(ads().IsRewardBasedVideo());
  click(&scrollButton(2));
  run(kScrollDone);
  EXPECT_FALSE(ui(2).isUnlocked());
  EXPECT_TRUE(shown(scrollButton(2).gameObject()));

  readyRewarded();
  click(&scrollButton(2));
  // The advertisement is closed before its end, so the press earns nothing: the scroll stays
  // sealed, the count stays 1 and the coins do not change.
  watchAd(false);
  run(kScrollDone);
  EXPECT_FALSE(ui(2).isUnlocked());
  EXPECT_EQ(chest().click(), 1);
  EXPECT_EQ(data().GetCoins(), coins);
}

TEST_F(MenuChestTest, AChestBonusAppliesFromTheNextLevelStartAndIsClearedByTheResets) {
  openChest();
  openScroll(0);
  // One scroll is open, so this lands in the second tier, where giveCoin false yields the bonus.
  chest().OnGift(false, 0, Bonus::Meteor, nullptr)();
  ASSERT_TRUE(chest().bonusPending(Bonus::Meteor));
  click(chest().bNext.get());
  ASSERT_TRUE(waitForMap());
  frame();
  BonusManager& registry = *game->bonusManager;
  // Back home the bonus is still held by the chest; it enters the registry only when the level
  // starts, and is then no longer pending.
  EXPECT_FALSE(registry.GetBonus(Bonus::Meteor));
  game->setState(States::Playing);
  frame();
  EXPECT_TRUE(registry.GetBonus(Bonus::Meteor));
  EXPECT_FALSE(chest().bonusPending(Bonus::Meteor));
  EXPECT_TRUE(game->menuHome->bonuses->bonusActive());
  EXPECT_TRUE(game->menuGame->bMeteor->gameObject().activeSelf());
  EXPECT_FALSE(game->menuGame->bIceBall->gameObject().activeSelf());

  // Keeps hold of the current map so that waitForMap() can tell the newly loaded one from it.
  const engine::Ref<Quorvex::Map> previous = game->map();
  game->setState(States::Home);
  ASSERT_TRUE(waitForMap(previous));
  frame();
  // The bonus outlives the first return home and is dropped by the second, so it serves two level
  // starts at most.
  EXPECT_TRUE(registry.GetBonus(Bonus::Meteor));
  visitHomeAgain();
  EXPECT_FALSE(registry.GetBonus(Bonus::Meteor));
}

TEST_F(MenuChestTest, AScrollUnrollsOnItsTimelineAndLeaves) {
  openChest();
  Quorvex::UIScroll& scroll = ui(0);
  EXPECT_NEAR(scroll.transform().localEulerAngles().z, 90.0f, 1e-3f);
  // The sealed pose. The bottom rod keeps step with the paper at minus five times its scale: 0.1
  // gives -0.5 here, and 0.5 gives -2.5 once unrolled.
  EXPECT_FLOAT_EQ(scroll._paper->localScale().z, 0.1f);
  EXPECT_FLOAT_EQ(scroll._bottom->localPosition().y, -0.5f);
  // An idle scroll floats: it moves only up and down, by no more than 0.25, and keeps its base x.
  run(4.0f);
  EXPECT_NEAR(scroll.transform().localPosition().x, scroll.basePos().x, 1e-5f);
  EXPECT_GT(scroll.transform().localPosition().y, 0.0f);
  EXPECT_LE(scroll.transform().localPosition().y, 0.25f + 1e-5f);

  int unlocked = 0;
  int ended = 0;
  // The first callback runs when the scroll is unrolled, the second when it has left the screen;
  // separate counters show that each runs once.
  scroll.Unlock([&unlocked] { ++unlocked; }, [&ended] { ++ended; });
  // The checks sit just around the phase borders: 0.76 s (arrived in front), 1.76 s (unrolled at
  // 1.75), 2.72 s (still held, as leaving starts at 2.75) and 3.28 s (gone at 3.25).
  run(0.76f);
  const glm::vec3 open = scroll.transform().localPosition();
  EXPECT_NEAR(open.x, 0.22f, 1e-4f);
  EXPECT_NEAR(open.y, 1.65f, 1e-4f);
  EXPECT_NEAR(open.z, -5.0f, 1e-4f);
  EXPECT_NEAR(scroll.transform().localEulerAngles().z, 0.0f, 1e-2f);
  EXPECT_EQ(unlocked, 0);
  run(1.0f);
  EXPECT_NEAR(scroll._paper->localScale().z, 0.5f, 1e-4f);
  EXPECT_NEAR(scroll._bottom->localPosition().y, -2.5f, 1e-4f);
  EXPECT_FLOAT_EQ(scroll.iGift->fillAmount, 1.0f);
  EXPECT_TRUE(scroll.isUnlocked());
  EXPECT_EQ(unlocked, 1);
  run(0.96f);
  EXPECT_NEAR(scroll.transform().localPosition().y, 1.65f, 1e-4f);
  EXPECT_EQ(ended, 0);
  run(0.56f);
  EXPECT_NEAR(scroll.transform().localPosition().y, 10.0f, 1e-4f);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(unlocked, 1);

  // Puts the sealed pose back at once, with no frame needed, and at exactly the base position.
  scroll.Reset();
  EXPECT_FALSE(scroll.isUnlocked());
  EXPECT_EQ(scroll.transform().localPosition(), scroll.basePos());
  EXPECT_FLOAT_EQ(scroll.iGift->fillAmount, 0.0f);
  EXPECT_FLOAT_EQ(scroll._paper->localScale().z, 0.1f);
}

TEST_F(MenuChestTest, AScrollDestroyedWhileUnrollingCallsNothingMore) {
  openChest();
  int calls = 0;
  // Both callbacks raise the same counter, so a call to either one would be noticed.
  ui(1).Unlock([&calls] { ++calls; }, [&calls] { ++calls; });
  run(0.5f);
  // Half a second in, neither callback is due yet; running on past the whole timeline shows that
  // the destroyed scroll's pending steps are dropped.
  world.destroy(ui(1).gameObject());
  run(kScrollDone);
  EXPECT_EQ(calls, 0);
}

TEST_F(MenuChestTest, HidingTheScreenHidesTheScrolls) {
  openChest();
  chest().Hide();
  EXPECT_FALSE(chest().IsDisplayed());
  // Reads each scroll's own flag, so the scrolls themselves must be switched off and not merely
  // sit under a hidden screen.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(ui(i).gameObject().activeSelf()) << i;
}

TEST_F(MenuChestTest, AVisitIsTracedLineByLine) {
  // Opened before the chest appears, so that chest_shown is recorded too.
  engine::Trace::openMemory();
  openChest();
  openScroll(2);
  click(chest().bNext.get());
  std::vector<nlohmann::json> events;
  for (const std::string& line : engine::Trace::lines()) {
    // With exceptions turned off, a malformed line comes back as a discarded value, which the next
    // check reports along with its text.
    const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(event.is_discarded()) << line;
    if (event["ev"].get<std::string>().starts_with("chest_")) events.push_back(event);
  }
  engine::Trace::close();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0]["ev"], "chest_shown");
  EXPECT_EQ(events[0]["preview"], "character");
  EXPECT_EQ(events[1]["ev"], "chest_scroll_opened");
  EXPECT_EQ(events[1]["index"], 2);
  EXPECT_EQ(events[1]["gift"], "coins");
  EXPECT_EQ(events[2]["ev"], "chest_gift");
  // The amount announced when the scroll opens is the one later paid out, and the balance in the
  // same event already includes it.
  EXPECT_EQ(events[2]["coins"], events[1]["coins"]);
  EXPECT_EQ(events[2]["balance"], data().GetCoins());
  EXPECT_EQ(events[3]["ev"], "chest_next");
  EXPECT_EQ(events[3]["gifts"], 1);
}

// The win of a level leads to the chest when the new level is a multiple of the chest rate.
class MenuChestAfterWinTest : public MenuChestTest,
                              public ::testing::WithParamInterface<std::pair<int, bool>> {};

// The game stays in the Win state while the chest is up; without a chest, Next goes straight to
// Home.
TEST_P(MenuChestAfterWinTest, TheChestFollowsTheWinOnlyWhenTheNewLevelIsAMultipleOfThree) {
  const auto [won, chestShown] = GetParam();
  winAndNext(won);
  EXPECT_EQ(data().GetLevel(), won + 1);
  EXPECT_EQ(chest().IsDisplayed(), chestShown);
  EXPECT_EQ(game->state(), chestShown ? States::Win : States::Home);
}

// Winning 2 gives level 3 and winning 5 gives level 6, both multiples of three; winning 3 gives
// level 4, which has no chest.
INSTANTIATE_TEST_SUITE_P(Levels, MenuChestAfterWinTest,
                         ::testing::Values(std::pair{2, true}, std::pair{3, false}, std::pair{5, true}));

}  // namespace
