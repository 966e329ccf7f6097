#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/Ref.h"

namespace engine {
class Input;
class World;
}  // namespace engine

namespace Quorvex {

class Enemy;
class Hostage;

// A headless player. Every frame it looks at what a person would see (the menus on screen, the
// enemies of the running step with their kind, distance and state, the hostages, the sign
// buttons shown and whether they are ready) and answers with the same taps and drags a finger
// would make: by UI element name through the locator, or on window points. It never calls game
// operations. It closes advertisements and the notice that progress is not kept, presses Play,
// casts the jutsu it judges best for the closest threat, waits for each jutsu to end, and after a
// level either stops (one level per run) or presses Next / Retry and plays on. On the home screen it takes an
// offered bonus it wants (watching the rewarded advertisement to its end), or declines the offer.
class Autoplayer final : public engine::FrameSystem {
 public:
  // The window-pixel centre of the named UI element, or none when it is not on screen.
  using Locator = std::function<std::optional<glm::vec2>(std::string_view name)>;

  enum class Result { Playing, Won, Lost };  // Playing: unfinished when the run stopped

  struct Level {
    int level = 0;  // the stored level it was played at
    Result result = Result::Playing;
    double seconds = 0.0;  // from Play to the win or the loss, in game time
    int jutsu = 0;         // words cast that the combo table knows
    int coins = 0;         // the stored coins when it ended
  };

  // A word the autoplayer casts and why: what it is good for, so the choice reads as a rule.
  struct Jutsu {
    std::string_view signs;
    std::string_view skillName;
    bool piercesArmour;  // breaks through armour in one hit
    bool area;           // acts on every enemy of the step at once, no aim needed
  };

  // Plays one level and then stops, or plays on from level to level.
  enum class Mode { OneLevel, PlayOn };

  Autoplayer(engine::World& world, engine::Input& input, Locator locator, Mode mode);
  ~Autoplayer() override;
  Autoplayer(const Autoplayer&) = delete;
  Autoplayer& operator=(const Autoplayer&) = delete;

  void tick(engine::World& world, engine::FramePhase phase) override;

  // The run is over: a level still in play is reported as it stands, unfinished.
  void stop(engine::World& world);
  // One level played to its end and nothing more to do (OneLevel mode).
  bool finished() const { return finished_; }
  const std::vector<Level>& levels() const { return levels_; }

  // What a person sees of one enemy: enough to choose a jutsu for it.
  struct Threat {
    float distance = 0.0f;
    float bearing = 0.0f;  // degrees the view turns to face it (see Bearing)
    float pitch = 0.0f;    // degrees the view tilts down (negative: up) to aim at its body
    bool armoured = false;
    bool belly = false;  // a sumo whose belly still takes the hits
    bool paralysed = false;
    bool behindHostage = false;  // a hostage stands in the line of fire, nearer than the enemy
    bool shotAt = false;         // a jutsu cast at it is still on its way
    bool ranged = false;         // shoots arrows or throws bombs from where it stands
  };
  struct Decision {
    const Jutsu* jutsu = nullptr;  // none: nothing sensible to cast now
    int target = -1;               // the threat to aim at; -1 for an area jutsu
  };
  // The jutsu for the threats in sight (sorted closest first) with the signs shown: a
  // single-target one at the closest archer or bomber first (they hit from afar, held or not)
  // unless walkers that must be held are already near; an area jutsu when two or more threats
  // still walk or one that walks needs several hits
  // (a sumo's belly, armour the signs cannot pierce), else a single-target one at the
  // closest walking threat (the closest at all once every one is held); one that pierces armour
  // when the target wears it and the signs allow it; never at a threat a hostage shields nor at
  // one already shot at.
  static Decision Choose(const std::vector<Threat>& threats, std::string_view signsShown);
  // Degrees from the direction `facing` to `towards` on the ground plane, in the sense in which
  // the view's yaw grows (-180 to 180).
  static float Bearing(const glm::vec3& facing, const glm::vec3& towards);

 private:
  // One frame of the finger: nothing, a tap on a hand sign, or a pointer at a window point.
  struct Touch {
    enum class Kind : std::uint8_t { Rest, Sign, Down, Move, Up };
    Kind kind = Kind::Rest;
    char sign = 0;  // the hand sign's letter, for Sign
    glm::vec2 point{0.0f};
  };

  void playLevel();
  // On the home screen: taps the offered bonus it wants most, once per visit; true while it is
  // busy with the offer (tapped, or waiting for the offer to become pressable).
  bool takeBonus();
  void afterLevel(engine::World& world);
  void aimAndCast(const Decision& decision);
  bool tap(std::string_view name);
  void drag(glm::vec2 from, glm::vec2 to, int frames);
  void perform(const Touch& touch);
  void endLevel(engine::World& world, Result result);
  void gatherThreats();
  std::string signsShown() const;
  bool onScreen(std::string_view name) const;

  engine::World& world_;
  engine::Input& input_;
  Locator locator_;
  Mode mode_;
  // What the finger still has to do, one entry per frame (a drag's moves, a word's taps).
  // Played from nextTouch_ on; emptied (keeping its storage) once played through.
  std::vector<Touch> touches_;
  std::size_t nextTouch_ = 0;
  std::vector<Level> levels_;
  bool playing_ = false;
  bool finished_ = false;
  double playStart_ = 0.0;
  int jutsu_ = 0;
  int level_ = 0;            // the stored level when Play was pressed
  int wait_ = 0;             // frames to let the game answer the last touch before looking again
  bool bonusTaken_ = false;  // a bonus was taken on this home visit
  bool offerRead_ = false;   // the offer of this home visit was read before anything was tapped
  int bonusPatience_ = 0;    // frames still to wait for a wanted offer to become pressable
  std::vector<Threat> threats_;
  std::vector<Enemy*> seen_;  // the enemy of each threat
  // Kept between frames so that looking at the running step allocates nothing.
  std::vector<Enemy*> enemies_;
  std::vector<Hostage*> hostages_;
  std::vector<std::pair<Threat, Enemy*>> sighted_;
  // Enemies a single-target jutsu was cast at, and until when to wait for it to land.
  std::vector<std::pair<engine::Ref<Enemy>, double>> shotAt_;
};

}  // namespace Quorvex
