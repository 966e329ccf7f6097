#pragma once

#include <array>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/TimerHandle.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class GameObject;
class PanGestureRecognizer;
class PositionConstraint;
class Template;
class Transform;
}  // namespace engine

namespace Quorvex {

class Character;
class MonkeyBehaviour;
class SoundCharacter;

// The ninja the player controls, registered as PLAYER when created. It owns the sign buffer and
// the combo table, the live character (a child of this object), the view drag and the lose
// trigger. This object carries the step jumps; its character turns under it with the view drag.
class Player : public QXBehaviour {
  ENGINE_COMPONENT(Player)

 public:
  // One row of the combo table: the row number is the jutsu index.
  struct Combo {
    int row;
    std::string_view signs;
    std::string_view skillName;
    int powerId;
  };
  static const std::array<Combo, 23> COMBOS;
  // The row whose signs are exactly `signs`, or null.
  static const Combo* FindCombo(std::string_view signs);

  static constexpr float CAST_DELAY = 0.5f;
  static constexpr float DRAG_SPEED = 0.1f;
  static constexpr float PITCH_FROM = -40.0f;
  static constexpr float PITCH_TO = 40.0f;
  static constexpr float CAMERA_FOV = 90.0f;
  static constexpr float FLAMME_ULTI_DROP = 1.012f;
  // From this persisted level on, the fourth sign button is shown.
  static constexpr int FOURTH_SIGN_LEVEL = 6;
  // The monkey gang's half-turn (degrees about the local vertical), its length and the pause
  // after the shots.
  static constexpr float MONKEYS_TURN = 180.0f;
  static constexpr float MONKEYS_TURN_DURATION = 2.0f;
  static constexpr float MONKEYS_PAUSE = 1.0f;
  // Where the mosquito appears: ahead of and above the character.
  static constexpr float MOSKITO_AHEAD = 12.0f;
  static constexpr float MOSKITO_ABOVE = 4.0f;

  Player();
  // A copy (template instantiation) gets a drag recogniser of its own when it is first enabled.
  Player(const Player& other);
  ~Player() override;

  // Power templates by content path; the template of power id N is entry N - 1.
  std::vector<std::string> powers;
  // Sign-button templates by content path: entries 0 to 2 always, entry 3 from FOURTH_SIGN_LEVEL.
  std::vector<std::string> Actions;
  engine::Ref<SoundCharacter> soundCharacter;
  // An effect that follows the character's feet.
  engine::Ref<engine::Transform> FlammeUlti;
  // The monkey gang's anchor; one slot per child. Its constraint keeps it on the live character,
  // which InitCharacter points it at before switching the anchor on.
  engine::Ref<engine::Transform> monkeySpots;
  engine::Ref<engine::PositionConstraint> monkeySpotsConstraint;

  // The input lock: set when a three-sign word is evaluated, cleared by ResetActionSkill.
  bool skillInCooldown = false;
  // The sign buffer: the letters tapped so far.
  std::string skillName;
  // The jutsu being played (set by the character when it plays one).
  std::string currentSkill;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
  void onEnable() override;
  void update() override;

  // The live character, or null.
  Quorvex::Character* Character() const;
  bool isControllable() const { return _isControllable; }
  const engine::PanGestureRecognizer* pan() const { return _pan.get(); }
  std::size_t monkeySlotCount() const { return _monkeys.size(); }

  // Replaces the character with the selected skin's, puts the monkey spots on it and clears the
  // input state.
  void InitCharacter();
  // Creates this level's sign buttons in the in-game menu's ActionsPanel.
  void SetSigns();
  // Places a switched-off copy of power template `index` under the character, named
  // "Power<idPower>".
  void SetPower(int idPower, int index);
  // Sets the control flag; a positive `revertTime` flips it back after that many seconds (a newer
  // call replaces a pending revert).
  void SetControl(bool control, float revertTime);
  // The unlock hook: unlocks the input unless the current skill's upgrade level is above `level`.
  void ResetActionSkill(int level);
  // The ninja was hit: the Lose state, unless the level is already won.
  void Lose();
  // Summons, called once when a level's bonuses are applied; allies live under GAME.trash.
  // A monkey in each slot of monkeySpots, then the gang's attack cycle.
  void CreateMonkeyGang();
  // The gang's cycle: launch every monkey, a half-turn of monkeySpots over 2 s, every monkey
  // shoots, again 1 s later. Stops for good at the first monkey gone.
  void ActivateMonkeys();
  // Every monkey shoots, in order, up to the first one gone.
  void RefreshMonkeys();
  // The mosquito, 12 ahead of and 4 above the character.
  void CreateMoskito();
  void CreateDog();
  void CreateBear();
  void CreateTurkey();

  // The view-drag pitch rule: an angle below 0 is read modulo 360, then kept within `to` degrees
  // below the horizon or -`from` degrees above it (returned in 0..360).
  static float ClampAngle(float angle, float from, float to);

 private:
  void LoadTemplates();
  // A copy of the template catalogue's `ally` under the game's trash, at `position` with no
  // rotation, or at the template's own placement when `position` is null.
  engine::GameObject* Summon(std::string_view ally, const glm::vec3* position);
  void CreateAnimal(std::string_view ally, float side);
  // Points the monkey spots' constraint at `character` and switches the spots on.
  void FollowWithMonkeySpots(Quorvex::Character& character);
  // The gang cycle numbered `cycle`, and the end of its half-turn: every monkey shoots, and the
  // next round is due. A cycle that is not the newest gang's does nothing.
  void ActivateMonkeys(int cycle);
  void MonkeysTurned(int cycle);
  void SetUpDrag();
  void OnPan(const engine::PanGestureRecognizer& gesture);
  void EvaluateWord();
  void ClearInput();

  engine::Ref<Quorvex::Character> _character;
  std::vector<std::shared_ptr<const engine::Template>> _powerTemplates;
  std::vector<std::shared_ptr<const engine::Template>> _actionTemplates;
  std::vector<engine::Ref<MonkeyBehaviour>> _monkeys;
  // Numbers the gangs created, so that only the newest gang's cycle runs.
  int _monkeyCycle = 0;
  std::unique_ptr<engine::PanGestureRecognizer> _pan;
  bool _panDown = false;
  bool _isControllable = true;
  engine::TimerHandle _revert;
};

}  // namespace Quorvex
