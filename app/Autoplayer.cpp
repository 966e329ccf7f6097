#include "app/Autoplayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/QXBehaviour.h"
#include "game/enemies/Archer.h"
#include "game/enemies/Bomber.h"
#include "game/enemies/Enemy.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/ui/BonusActivation.h"
#include "game/ui/BonusManager.h"
#include "game/ui/Bonuses.h"
#include "game/ui/MenuHome.h"
#include "game/world/Hostage.h"
#include "game/world/Map.h"
#include "game/world/Step.h"

namespace Quorvex {

namespace {

// The words the autoplayer knows, and what each is good for.
constexpr Autoplayer::Jutsu kFireBall{"ABC", "FireBall", false, false};
constexpr Autoplayer::Jutsu kBubble{"CDA", "BubbleBlast", true, false};
constexpr Autoplayer::Jutsu kParalysis{"ACB", "Paralysis", false, true};

// Close enough to the target's bearing to shoot.
constexpr float kAimTolerance = 2.5f;
// A hostage this close to the line of fire (metres, sideways) is in the way, unless the line has
// gone into the ground before it gets there.
constexpr float kHostageClearance = 2.0f;
constexpr float kBelowFeet = 0.3f;
// Jutsu leave from this offset of the shooting point (forward, up) and fly straight on.
constexpr float kLaunchForward = 2.0f;
constexpr float kLaunchUp = -1.0f;
// Aim at these heights above an enemy's feet: its body, else its knees.
constexpr std::array<float, 2> kAimHeights{0.8f, 0.3f};
constexpr int kDragFrames = 8;
// The share of the turn each drag makes before the autoplayer looks again.
constexpr float kAimShare = 0.5f;
// From the word to the hit a single-target jutsu takes at most this long.
constexpr double kShotPatience = 2.5;
// Walkers nearer than this are held before an archer or bomber is shot.
constexpr float kNearWalker = 11.0f;
// Frames between two taps of a word, and after a drag for the view to settle.
constexpr int kTapGap = 3;
constexpr int kSettleFrames = 2;
// Frames a person takes to read a menu before pressing its button.
constexpr int kReadMenuFrames = 30;
// The bonuses the autoplayer takes when one is offered, the one it wants most first: allies that
// fight or bring coins by themselves, then special-skill buttons (which it never presses, so they
// change nothing in its play). The turkey's explosion and the monkeys' darts are left out: they
// may hit a hostage.
constexpr std::array<BonusManager::Bonus, 8> kWantedBonuses{
    BonusManager::Bonus::Dog,       BonusManager::Bonus::Bear,    BonusManager::Bonus::Moskito,
    BonusManager::Bonus::Meteor,    BonusManager::Bonus::IceBall, BonusManager::Bonus::Gift,
    BonusManager::Bonus::EdoTensei, BonusManager::Bonus::Chains};
// A map of this many steps or more needs all the time a level is given: the autoplayer starts it
// at once rather than watch an advertisement first.
constexpr int kLongMapSteps = 6;
// How long it waits for a wanted offer to become pressable (a rewarded advertisement to be
// ready) before it declines.
constexpr int kBonusPatienceFrames = 5 * 60;
// Room kept for what one look at a step finds: more only on a step of more enemies or hostages.
constexpr std::size_t kEnemiesInSight = 32;

bool shows(std::string_view signs, std::string_view word) {
  return std::all_of(word.begin(), word.end(),
                     [signs](char letter) { return signs.find(letter) != std::string_view::npos; });
}

// An enemy held by a paralysis wears its effect.
bool showsParalysis(const Enemy& enemy) {
  return enemy.isParalyzed || std::any_of(enemy.fxParalysis.begin(), enemy.fxParalysis.end(),
                                          [](const engine::Ref<engine::GameObject>& effect) {
                                            return effect.get() != nullptr && effect->activeInHierarchy();
                                          });
}

float yawOf(const glm::vec3& direction) {
  return glm::degrees(std::atan2(direction.x, direction.z));
}

// Whether a jutsu leaving `origin` towards `towards` (on the ground plane) tilted down by `pitch`
// degrees passes a hostage: one nearer than the target, or one further on that the line reaches
// before it has gone into the ground.
bool HostageInLine(const glm::vec3& origin, const glm::vec3& towards, float pitch,
                   const std::vector<Hostage*>& hostages) {
  const float distance = glm::length(glm::vec2(towards.x, towards.z));
  for (const Hostage* hostage : hostages) {
    const glm::vec3 toHostage = hostage->transform().position() - origin;
    const float reach = glm::length(glm::vec2(toHostage.x, toHostage.z));
    const float aside = std::abs(Autoplayer::Bearing(towards, toHostage));
    if (aside >= 90.0f || reach * std::sin(glm::radians(aside)) >= kHostageClearance) continue;
    const float lineHeight = -std::tan(glm::radians(pitch)) * reach;
    if (reach < distance + 1.0f || lineHeight > toHostage.y - kBelowFeet) return true;
  }
  return false;
}

}  // namespace

Autoplayer::Autoplayer(engine::World& world, engine::Input& input, Locator locator, Mode mode)
    : world_(world),
      input_(input),
      locator_(std::move(locator)),
      mode_(mode),
      bonusPatience_(kBonusPatienceFrames) {
  touches_.reserve(static_cast<std::size_t>(std::max(kDragFrames + kSettleFrames + 2, 3 * kTapGap)));
  threats_.reserve(kEnemiesInSight);
  seen_.reserve(kEnemiesInSight);
  enemies_.reserve(kEnemiesInSight);
  hostages_.reserve(kEnemiesInSight);
  sighted_.reserve(kEnemiesInSight);
  shotAt_.reserve(kEnemiesInSight);
  world_.addSystem(engine::FramePhase::Input, *this);
}

Autoplayer::~Autoplayer() {
  world_.removeSystem(*this);
}

float Autoplayer::Bearing(const glm::vec3& facing, const glm::vec3& towards) {
  float angle = yawOf(towards) - yawOf(facing);
  while (angle > 180.0f) angle -= 360.0f;
  while (angle < -180.0f) angle += 360.0f;
  return angle;
}

Autoplayer::Decision Autoplayer::Choose(const std::vector<Threat>& threats, std::string_view signsShown) {
  const auto open = [](const Threat& t) { return !t.behindHostage && !t.shotAt; };
  const auto at = [&](int target) -> Decision {
    const bool armoured = threats[static_cast<std::size_t>(target)].armoured;
    const Jutsu* jutsu = armoured && shows(signsShown, kBubble.signs) ? &kBubble : &kFireBall;
    if (!shows(signsShown, jutsu->signs)) return {};
    return {jutsu, target};
  };
  const bool pierces = shows(signsShown, kBubble.signs);
  const auto walks = [](const Threat& t) { return !t.paralysed && !t.ranged; };
  const auto walking = std::count_if(threats.begin(), threats.end(), walks);
  const bool tough = std::any_of(threats.begin(), threats.end(), [&](const Threat& t) {
    return walks(t) && (t.belly || (t.armoured && !pierces));
  });
  const bool hold = (walking >= 2 || tough) && shows(signsShown, kParalysis.signs);
  const bool near = std::any_of(threats.begin(), threats.end(),
                                [&](const Threat& t) { return walks(t) && t.distance < kNearWalker; });
  const int count = static_cast<int>(threats.size());
  for (int i = 0; i < count && !(hold && near); ++i) {
    const Threat& threat = threats[static_cast<std::size_t>(i)];
    if (threat.ranged && open(threat)) return at(i);
  }
  if (hold) return {&kParalysis, -1};
  int target = -1;
  for (int i = 0; i < count; ++i) {
    const Threat& threat = threats[static_cast<std::size_t>(i)];
    if (!open(threat)) continue;
    if (!threat.paralysed) return at(i);
    if (target < 0) target = i;
  }
  return target >= 0 ? at(target) : Decision{};
}

void Autoplayer::tick(engine::World& world, engine::FramePhase phase) {
  if (phase != engine::FramePhase::Input || finished_) return;
  if (nextTouch_ < touches_.size()) {
    const Touch touch = touches_[nextTouch_++];
    if (nextTouch_ == touches_.size()) {
      touches_.clear();
      nextTouch_ = 0;
    }
    perform(touch);
    return;
  }
  if (wait_ > 0) {
    --wait_;
    return;
  }
  const Game* game = QXBehaviour::game();
  if (game == nullptr) return;
  if (tap("AdClose") || onScreen("AdOverlay")) return;
  // The notice that progress is not kept: read, and closed as a person closes it.
  if (tap("bOk")) {
    wait_ = kReadMenuFrames;
    return;
  }
  switch (game->state()) {
    case Game::States::Home:
      if (takeBonus()) {
        wait_ = kReadMenuFrames;
        break;
      }
      // Play, or decline the bonus offer, which starts the level the same way.
      if (tap("bPlay") || tap("bNo")) wait_ = kReadMenuFrames;
      break;
    case Game::States::Playing:
      bonusTaken_ = false;
      offerRead_ = false;
      bonusPatience_ = kBonusPatienceFrames;
      if (!playing_) {
        playing_ = true;
        playStart_ = world.time().time();
        jutsu_ = 0;
        const DataManager* data = QXBehaviour::dataManager();
        level_ = data != nullptr ? data->GetLevel() : 0;
      }
      playLevel();
      break;
    case Game::States::Win:
    case Game::States::Lose:
      afterLevel(world);
      break;
    case Game::States::None:
      break;
  }
}

bool Autoplayer::takeBonus() {
  const Game* game = QXBehaviour::game();
  const MenuHome* home = game != nullptr ? game->menuHome.get() : nullptr;
  const Bonuses* panel = home != nullptr ? home->bonuses.get() : nullptr;
  if (bonusTaken_ || panel == nullptr || !panel->gameObject().activeInHierarchy()) return false;
  const Map* map = game->map();
  if (map == nullptr || map->nbOfSteps() >= kLongMapSteps) return false;
  const engine::Button* wanted = nullptr;
  std::size_t rank = kWantedBonuses.size();
  for (int index : panel->bonusIndexes) {
    if (index < 0 || static_cast<std::size_t>(index) >= panel->offerButtons().size()) continue;
    const engine::Button* button = panel->offerButtons()[static_cast<std::size_t>(index)].get();
    const BonusActivation* info =
        button != nullptr ? button->gameObject().getComponent<BonusActivation>() : nullptr;
    if (info == nullptr || !button->gameObject().activeInHierarchy()) continue;
    const auto at = std::find(kWantedBonuses.begin(), kWantedBonuses.end(), info->bonus);
    const std::size_t wantedRank = static_cast<std::size_t>(at - kWantedBonuses.begin());
    if (wantedRank < rank) {
      rank = wantedRank;
      wanted = button;
    }
  }
  if (wanted == nullptr) return false;
  if (!offerRead_) {
    offerRead_ = true;
    return true;
  }
  if (!wanted->interactable()) {
    // Waits for the advertisement, holding back the decline, for a while.
    return bonusPatience_-- > 0;
  }
  if (!tap(wanted->name())) return false;
  bonusTaken_ = true;
  engine::Trace::event("autoplay_bonus")
      .str("bonus", BonusManager::BonusNames()[static_cast<std::size_t>(kWantedBonuses[rank])]);
  return true;
}

void Autoplayer::afterLevel(engine::World& world) {
  const Game* game = QXBehaviour::game();
  if (playing_) {
    endLevel(world, game->state() == Game::States::Win ? Result::Won : Result::Lost);
    wait_ = kReadMenuFrames;
    return;
  }
  if (mode_ == Mode::OneLevel) return;
  // On the chest the way out shows once the free scroll has been opened.
  if (tap("bNext") || tap("bRetry") || tap("bScroll")) wait_ = kReadMenuFrames;
}

void Autoplayer::stop(engine::World& world) {
  if (playing_) endLevel(world, Result::Playing);
}

void Autoplayer::endLevel(engine::World& world, Result result) {
  playing_ = false;
  const DataManager* data = QXBehaviour::dataManager();
  Level level;
  level.level = level_;
  level.result = result;
  level.seconds = world.time().time() - playStart_;
  level.jutsu = jutsu_;
  level.coins = data != nullptr ? data->GetCoins() : 0;
  levels_.push_back(level);
  engine::Trace::event("autoplay_level")
      .integer("level", level.level)
      .str("result", result == Result::Won    ? "won"
                     : result == Result::Lost ? "lost"
                                              : "unfinished")
      .num("seconds", level.seconds)
      .integer("jutsu", level.jutsu)
      .integer("coins", level.coins);
  if (mode_ == Mode::OneLevel) finished_ = true;
}

void Autoplayer::playLevel() {
  const Player* player = QXBehaviour::player();
  if (player == nullptr || player->Character() == nullptr) return;
  // A jutsu is playing, a word is half typed, or the ninja is jumping: wait for it to finish.
  if (player->skillInCooldown || !player->skillName.empty() || !player->isControllable()) return;
  gatherThreats();
  if (threats_.empty()) return;
  aimAndCast(Choose(threats_, signsShown()));
}

void Autoplayer::gatherThreats() {
  threats_.clear();
  seen_.clear();
  const Game* game = QXBehaviour::game();
  const Map* map = game != nullptr ? game->map() : nullptr;
  const Step* step = map != nullptr ? map->runningStep() : nullptr;
  const Player* player = QXBehaviour::player();
  if (step == nullptr || player == nullptr) return;
  const Character& character = *player->Character();
  const glm::vec3 facing = character.transform().forward();
  const engine::Transform* shooting = character.shootingPos.get();
  const glm::vec3 hands = shooting != nullptr ? shooting->position() : character.transform().position();
  const glm::vec3 origin = hands + kLaunchForward * facing + glm::vec3(0.0f, kLaunchUp, 0.0f);
  const float pitchNow = -glm::degrees(std::asin(std::clamp(facing.y, -1.0f, 1.0f)));
  hostages_.clear();
  map->gameObject().getComponentsInChildren<Hostage>(hostages_);
  const double now = world_.time().time();
  std::erase_if(shotAt_,
                [now](const auto& shot) { return shot.first.get() == nullptr || shot.second < now; });
  sighted_.clear();
  step->GetEnemies(enemies_);
  for (Enemy* enemy : enemies_) {
    if (!enemy->isAlive || enemy->isCharmed) continue;
    const glm::vec3 feet = enemy->transform().position();
    const glm::vec3 towards = feet - origin;
    Threat threat;
    threat.distance = glm::length(glm::vec2(towards.x, towards.z));
    threat.bearing = Bearing(facing, towards);
    // Aim at the body, or at the knees when that sends the line into the ground before a
    // hostage further on.
    threat.behindHostage = true;
    for (std::size_t i = 0; i < kAimHeights.size() && threat.behindHostage; ++i) {
      const float pitch =
          std::clamp(glm::degrees(std::atan2(origin.y - (feet.y + kAimHeights[i]), threat.distance)),
                     Player::PITCH_FROM, Player::PITCH_TO);
      threat.behindHostage = HostageInLine(origin, towards, pitch, hostages_);
      if (i == 0 || !threat.behindHostage) threat.pitch = pitch - pitchNow;
    }
    threat.armoured = enemy->isArmor;
    threat.belly = enemy->isSumo && enemy->sumoLife > 0;
    threat.paralysed = showsParalysis(*enemy);
    threat.ranged = enemy->gameObject().getComponent<Archer>() != nullptr ||
                    enemy->gameObject().getComponent<Bomber>() != nullptr;
    threat.shotAt = std::any_of(shotAt_.begin(), shotAt_.end(),
                                [enemy](const auto& shot) { return shot.first.get() == enemy; });
    sighted_.emplace_back(threat, enemy);
  }
  std::sort(sighted_.begin(), sighted_.end(),
            [](const auto& a, const auto& b) { return a.first.distance < b.first.distance; });
  for (const auto& [threat, enemy] : sighted_) {
    threats_.push_back(threat);
    seen_.push_back(enemy);
  }
}

std::string Autoplayer::signsShown() const {
  std::string signs;
  for (const char* letter : {"A", "B", "C", "D"}) {
    const std::string name = std::string("Sign") + letter;
    if (onScreen(name)) signs += letter;
  }
  return signs;
}

void Autoplayer::aimAndCast(const Decision& decision) {
  if (decision.jutsu == nullptr) return;
  if (decision.target >= 0) {
    const Threat& target = threats_[static_cast<std::size_t>(decision.target)];
    if (std::abs(target.bearing) > kAimTolerance || std::abs(target.pitch) > kAimTolerance) {
      // The view turns DRAG_SPEED degrees per reference-height pixel of finger travel; a finger
      // moving right turns it right, one moving down tilts it down. Like a person, it moves part
      // of the way and looks again, which settles on the target whatever the view's exact speed.
      const glm::vec2 screen{static_cast<float>(engine::Screen::width()),
                             static_cast<float>(engine::Screen::height())};
      const glm::vec2 pixels = kAimShare * glm::vec2(target.bearing, target.pitch) *
                               QXBehaviour::ScreenScaleH() / Player::DRAG_SPEED;
      const glm::vec2 travel = glm::clamp(pixels, -0.4f * screen, 0.4f * screen);
      const glm::vec2 from = glm::vec2(0.5f, 0.4f) * screen - 0.5f * travel;
      engine::Trace::event("autoplay_aim").num("bearing", target.bearing).num("pitch", target.pitch);
      drag(from, from + travel, kDragFrames);
      return;
    }
  }
  engine::Trace::event("autoplay_cast")
      .str("word", decision.jutsu->signs)
      .str("skill", decision.jutsu->skillName)
      .integer("threats", static_cast<std::int64_t>(threats_.size()));
  ++jutsu_;
  if (decision.target >= 0)
    shotAt_.emplace_back(seen_[static_cast<std::size_t>(decision.target)],
                         world_.time().time() + kShotPatience);
  for (const char letter : decision.jutsu->signs) {
    touches_.push_back(Touch{.kind = Touch::Kind::Sign, .sign = letter});
    for (int i = 1; i < kTapGap; ++i) touches_.emplace_back();
  }
}

void Autoplayer::drag(glm::vec2 from, glm::vec2 to, int frames) {
  touches_.push_back(Touch{.kind = Touch::Kind::Down, .point = from});
  for (int i = 1; i <= frames; ++i) {
    const glm::vec2 point = from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames));
    touches_.push_back(Touch{.kind = Touch::Kind::Move, .point = point});
  }
  touches_.push_back(Touch{.kind = Touch::Kind::Up, .point = to});
  for (int i = 0; i < kSettleFrames; ++i) touches_.emplace_back();
}

void Autoplayer::perform(const Touch& touch) {
  switch (touch.kind) {
    case Touch::Kind::Rest:
      break;
    case Touch::Kind::Sign: {
      const char name[] = {'S', 'i', 'g', 'n', touch.sign};
      tap(std::string_view(name, sizeof name));
      break;
    }
    case Touch::Kind::Down:
      input_.pointerDown(touch.point);
      break;
    case Touch::Kind::Move:
      input_.pointerMove(touch.point);
      break;
    case Touch::Kind::Up:
      input_.pointerUp(touch.point);
      break;
  }
}

bool Autoplayer::onScreen(std::string_view name) const {
  return locator_ && locator_(name).has_value();
}

bool Autoplayer::tap(std::string_view name) {
  const std::optional<glm::vec2> centre = locator_ ? locator_(name) : std::nullopt;
  if (!centre) return false;
  engine::Trace::event("autoplay_tap").str("name", name).num("x", centre->x).num("y", centre->y);
  input_.pointerDown(*centre);
  input_.pointerUp(*centre);
  return true;
}

}  // namespace Quorvex
