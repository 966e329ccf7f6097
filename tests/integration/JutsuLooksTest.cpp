// What each jutsu looks like at a phone's portrait size (576 x 1248), at its first level, on the
// real game scene of map 1 with the first step's enemies walking in: the frame is drawn once as it
// is and once with the renderers that came with the cast hidden (everything switched on or spawned
// since the word was spelt), and the two pictures are compared pixel by pixel. 0.3 s after its
// clip starts a jutsu must change enough of the view to be seen at a glance, mostly in its own
// colours, and leave most of the enemies in sight; up to the end of its clip it never covers half
// of the view.
//
// QUORVEX_JUTSU_LOOKS=DIR also writes the pictures there: `<skill>.png` and `<skill>-without.png`
// at 0.3 s, `<skill>-widest.png` where it covered the most later on.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Screen.h"
#include "engine/render/Bitmap.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/Button.h"
#include "game/core/Game.h"
#include "game/core/QXBehaviour.h"
#include "game/enemies/Enemy.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/ui/MenuHome.h"
#include "game/world/Map.h"
#include "game/world/Step.h"
#include "tests/support/SceneFixture.h"

namespace {

constexpr glm::ivec2 kView{576, 1248};
constexpr float kAfterCast = 0.3f;
// Later looks are checked every kEvery seconds up to kClipEnd into the clip (the longest clips
// have launched everything by then).
constexpr float kEvery = 0.1f;
constexpr float kClipEnd = 1.5f;
// Shares of the view's pixels: the least a jutsu changes to be seen at a glance, and the most it
// may ever change. A larger share of the enemies' own pixels changed hides them.
constexpr double kFaintest = 0.02;
constexpr double kWidest = 0.5;
constexpr double kMostOfTheEnemies = 0.5;

// The colour families a jutsu may be told by, on the hue circle (degrees), plus the greys and
// whites of steel, wind and blades.
enum class Family { Red, Orange, Yellow, Green, Cyan, Blue, Violet, Pink, Neutral };

const char* NameOf(Family family) {
  static constexpr std::array<const char*, 9> kNames{"red",  "orange", "yellow", "green",  "cyan",
                                                     "blue", "violet", "pink",   "neutral"};
  return kNames[static_cast<std::size_t>(family)];
}

// The family of one pixel: grey when it has little colour or light to show a hue.
Family FamilyOf(const std::uint8_t* rgb) {
  const float r = rgb[0] / 255.0f, g = rgb[1] / 255.0f, b = rgb[2] / 255.0f;
  const float high = std::max({r, g, b});
  const float low = std::min({r, g, b});
  const float chroma = high - low;
  if (high < 0.1f || chroma < 0.25f * high) return Family::Neutral;
  float hue = 0.0f;
  if (high == r) {
    hue = 60.0f * std::fmod((g - b) / chroma + 6.0f, 6.0f);
  } else if (high == g) {
    hue = 60.0f * ((b - r) / chroma + 2.0f);
  } else {
    hue = 60.0f * ((r - g) / chroma + 4.0f);
  }
  struct Band {
    float below;
    Family family;
  };
  for (const Band band :
       {Band{15, Family::Red}, Band{45, Family::Orange}, Band{70, Family::Yellow}, Band{160, Family::Green},
        Band{195, Family::Cyan}, Band{250, Family::Blue}, Band{295, Family::Violet}, Band{345, Family::Pink}})
    if (hue < band.below) return band.family;
  return Family::Red;
}

// What the cast changed between two pictures of the same frame.
struct Change {
  double share = 0.0;  // of the view's pixels
  std::array<int, 9> families{};
  int changed = 0;

  Family dominant() const {
    return static_cast<Family>(std::max_element(families.begin(), families.end()) - families.begin());
  }
  double shareOf(Family family) const {
    return changed > 0 ? static_cast<double>(families[static_cast<std::size_t>(family)]) / changed : 0.0;
  }
};

// A pixel counts as changed when one of its channels moved by more than a tenth of the range.
bool Moved(const engine::Bitmap& a, const engine::Bitmap& b, std::size_t pixel) {
  constexpr int kVisible = 26;
  const std::uint8_t* p = a.pixels() + pixel * 4;
  const std::uint8_t* q = b.pixels() + pixel * 4;
  return std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])}) > kVisible;
}

std::size_t PixelCount(const engine::Bitmap& picture) {
  return static_cast<std::size_t>(picture.width()) * static_cast<std::size_t>(picture.height());
}

// The changed pixels' families are read from the picture with the cast, as the player sees it.
Change Compare(const engine::Bitmap& with, const engine::Bitmap& without) {
  Change change;
  for (std::size_t i = 0; i < PixelCount(with); ++i) {
    if (!Moved(with, without, i)) continue;
    ++change.changed;
    ++change.families[static_cast<std::size_t>(FamilyOf(with.pixels() + i * 4))];
  }
  change.share = static_cast<double>(change.changed) / static_cast<double>(PixelCount(with));
  return change;
}

// The share of the enemies' pixels (where the picture without the cast and the one without the
// enemies differ) that the cast changed.
double HiddenShare(const engine::Bitmap& with, const engine::Bitmap& without, const engine::Bitmap& empty) {
  int enemies = 0;
  int hidden = 0;
  for (std::size_t i = 0; i < PixelCount(with); ++i) {
    if (!Moved(without, empty, i)) continue;
    ++enemies;
    if (Moved(with, without, i)) ++hidden;
  }
  return enemies > 0 ? static_cast<double>(hidden) / enemies : 0.0;
}

struct Look {
  const char* skill;
  const char* word;
  std::vector<Family> families;  // the colours it is told by
};

void PrintTo(const Look& look, std::ostream* out) {
  *out << look.skill;
}

// Each jutsu's colours as the art direction gives them.
const std::vector<Look>& Looks() {
  using F = Family;
  static const std::vector<Look> looks{
      {"FireBall", "ABC", {F::Orange, F::Yellow}},
      {"Laser", "CBA", {F::Red, F::Orange}},
      {"Paralysis", "ACB", {F::Yellow, F::Violet}},
      {"Pistols", "BAC", {F::Neutral, F::Yellow}},
      {"Mutation", "CAB", {F::Green}},
      {"InvokeBugs", "BCA", {F::Green}},
      {"InvokeBugQueen", "BDA", {F::Green}},
      {"ShootingBalls", "ABD", {F::Orange, F::Yellow}},
      {"Shurikens", "ADB", {F::Neutral}},
      {"Resizer", "DCB", {F::Cyan, F::Blue, F::Violet}},
      {"Tornado", "DBA", {F::Neutral}},
      {"FirePunch", "BCD", {F::Orange, F::Yellow}},
      {"BallRaiton", "BDC", {F::Yellow, F::Violet}},
      {"BlackHole", "DAC", {F::Violet}},
      {"BubbleBlast", "CDA", {F::Cyan, F::Blue}},
      {"Katana", "ACD", {F::Neutral}},
      {"Charm", "CDB", {F::Pink}},
      {"LineBumper", "DCA", {F::Orange, F::Neutral}},
      {"DarkHands", "DAB", {F::Violet}},
      {"KunaiRain", "CBD", {F::Neutral}},
      {"Hydrocanon", "ADC", {F::Blue, F::Cyan}},
      {"Boost", "BAD", {F::Yellow, F::Orange}},
      {"Fear", "DBC", {F::Violet}},
  };
  return looks;
}

// Switches renderers off for one picture and back on: the jutsu's own, or the enemies'.
class Hider {
 public:
  // The drawables of the world as the renderer finds them now; hideNew() leaves these alone.
  void takeStock() {
    stock_.clear();
    forEach([&](engine::Behaviour& item) { stock_.insert(&item); });
  }
  void hideNew() {
    forEach([&](engine::Behaviour& item) {
      if (!stock_.contains(&item)) hidden_.push_back(&item);
    });
    hide();
  }
  void hide(const std::vector<Quorvex::Enemy*>& enemies) {
    std::vector<engine::MeshRenderer*> renderers;
    for (const Quorvex::Enemy* enemy : enemies) enemy->gameObject().getComponentsInChildren(renderers);
    hidden_.insert(hidden_.end(), renderers.begin(), renderers.end());
    hide();
  }
  std::size_t count() const { return hidden_.size(); }
  void showAgain() {
    for (engine::Behaviour* item : hidden_) item->setEnabled(true);
    hidden_.clear();
  }

 private:
  template <class Visit>
  static void forEach(Visit visit) {
    for (engine::MeshRenderer* item : engine::RenderRegistry::all<engine::MeshRenderer>()) visit(*item);
    for (engine::ParticleSystem* item : engine::RenderRegistry::all<engine::ParticleSystem>()) visit(*item);
    for (engine::LineRenderer* item : engine::RenderRegistry::all<engine::LineRenderer>()) visit(*item);
  }
  void hide() {
    for (engine::Behaviour* item : hidden_) item->setEnabled(false);
  }

  std::unordered_set<const engine::Behaviour*> stock_;
  std::vector<engine::Behaviour*> hidden_;
};

class JutsuLooksTest : public QuorvexTest::SceneFixture, public ::testing::WithParamInterface<Look> {
 protected:
  void SetUp() override {
    std::string error;
    context_ = engine::OffscreenContext::create(kView, error);
    if (context_ == nullptr) GTEST_SKIP() << "no OpenGL context: " << error;
    engine::Screen::setSize(kView.x, kView.y);
    boot(1);
    click(game->menuHome->bPlay.get());
    ASSERT_EQ(game->state(), Quorvex::Game::States::Playing);
    // A step ends once only its landing is left: this keeps the ninja facing the first step's
    // enemies whatever the jutsu does to them.
    world.createGameObject("Hold", &game->map()->runningStep()->transform());
    run(0.5f);
    player_ = Quorvex::QXBehaviour::player();
    ASSERT_NE(player_, nullptr);
    ASSERT_NE(player_->Character(), nullptr);
  }
  void TearDown() override {
    SceneFixture::TearDown();
    engine::Screen::setSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
  }

  std::unique_ptr<engine::Bitmap> draw() {
    renderer_.render(world, kView);
    return engine::Screenshot::capture(kView);
  }

  struct Pictures {
    std::unique_ptr<engine::Bitmap> with, without, empty;
    std::size_t hidden = 0;
  };
  // The frame as it is, without what the cast brought, and (when `enemies`) without the enemies too.
  Pictures shoot(bool enemies) {
    Pictures pictures;
    pictures.with = draw();
    hider_.hideNew();
    pictures.hidden = hider_.count();
    pictures.without = draw();
    if (enemies) {
      hider_.hide(game->map()->runningStep()->GetEnemies());
      pictures.empty = draw();
    }
    hider_.showAgain();
    return pictures;
  }

  static void keep(const engine::Bitmap& picture, const std::string& name) {
    const char* folder = std::getenv("QUORVEX_JUTSU_LOOKS");
    if (folder == nullptr || *folder == '\0') return;
    std::filesystem::create_directories(folder);
    std::string error;
    EXPECT_TRUE(engine::Screenshot::writePng(picture, std::filesystem::path(folder) / (name + ".png"), error))
        << error;
  }

  std::unique_ptr<engine::OffscreenContext> context_;
  engine::Renderer renderer_;
  Quorvex::Player* player_ = nullptr;
  Hider hider_;
};

TEST_P(JutsuLooksTest, ReadsAtAGlanceAndNeverHidesTheView) {
  const Look& look = GetParam();
  hider_.takeStock();
  player_->skillName = look.word;
  engine::Animator& animator = *player_->Character()->animator();
  for (int frames = 0; frames < 100 && animator.currentState() != look.skill; ++frames) frame();
  ASSERT_EQ(animator.currentState(), look.skill);
  run(kAfterCast);

  const Pictures early = shoot(true);
  ASSERT_GT(early.hidden, 0u) << "the cast brought nothing to draw";
  keep(*early.with, look.skill);
  keep(*early.without, std::string(look.skill) + "-without");
  const Change change = Compare(*early.with, *early.without);
  const double enemiesHidden = HiddenShare(*early.with, *early.without, *early.empty);
  std::string families;
  for (std::size_t i = 0; i < change.families.size(); ++i)
    families += std::string(" ") + NameOf(static_cast<Family>(i)) + " " +
                std::to_string(change.shareOf(static_cast<Family>(i))).substr(0, 4);
  SCOPED_TRACE("at " + std::to_string(kAfterCast).substr(0, 3) + " s: changed " +
               std::to_string(change.share).substr(0, 5) + " of the view, " +
               std::to_string(enemiesHidden).substr(0, 4) + " of the enemies;" + families);
  EXPECT_GT(change.share, kFaintest) << "too faint to read at a glance";
  EXPECT_LT(enemiesHidden, kMostOfTheEnemies) << "hides the enemies";
  EXPECT_NE(std::find(look.families.begin(), look.families.end(), change.dominant()), look.families.end())
      << "mostly " << NameOf(change.dominant());

  double widest = change.share;
  float widestAt = kAfterCast;
  for (float t = kAfterCast + kEvery; t < kClipEnd && animator.currentState() == look.skill; t += kEvery) {
    run(kEvery);
    const Pictures later = shoot(false);
    const double share = Compare(*later.with, *later.without).share;
    if (share <= widest) continue;
    widest = share;
    widestAt = t;
    keep(*later.with, std::string(look.skill) + "-widest");
  }
  RecordProperty("changed", std::to_string(change.share));
  RecordProperty("enemiesHidden", std::to_string(enemiesHidden));
  RecordProperty("widest", std::to_string(widest));
  EXPECT_LT(widest, kWidest) << "covers the view " << widestAt << " s into its clip";
}

INSTANTIATE_TEST_SUITE_P(EveryJutsu, JutsuLooksTest, ::testing::ValuesIn(Looks()),
                         [](const ::testing::TestParamInfo<Look>& param) {
                           return std::string(param.param.skill);
                         });

}  // namespace
