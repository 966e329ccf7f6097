/*
 * Drives the player: it turns the character by drag, turns a three-sign word into a jutsu, and
 * manages the character skin and the summoned allies. `update` locks the input once the word has
 * three signs and has it looked up in the combo table; the character then plays the jutsu or the
 * fail gesture after a delay. The lock holds until `ResetActionSkill` or `InitCharacter` clears
 * the word. Templates load in `awake`, while drag and monkey slots are set up on first enabling,
 * so both must have run before powers, signs or monkeys can appear. The monkey gang runs as a loop
 * of tween and timer callbacks, tagged with a cycle number.
 */
#include "game/player/Player.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/animation/PositionConstraint.h"
#include "engine/assets/Resources.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/input/GestureService.h"
#include "engine/input/PanGestureRecognizer.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenManager.h"
#include "game/allies/AnimalBehaviour.h"
#include "game/allies/MonkeyBehaviour.h"
#include "game/allies/Moskito.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/enemies/Cam.h"
#include "game/player/Character.h"
#include "game/player/SkillNames.h"
#include "game/player/SoundCharacter.h"
#include "game/services/QXManager.h"
#include "game/services/VibrationManager.h"
#include "game/ui/InputGate.h"
#include "game/ui/MenuGame.h"
#include "game/world/ResourcesManager.h"

namespace Quorvex {

// Each row holds its own position, the word, the skill name and a power id counted from 1. The
// words are the orderings of three different signs out of A to D: 4 * 3 * 2 = 24, of which "CAD"
// has no row and so counts as a miss. No word appears twice, so lookup order doesn't matter. Power
// ids may repeat: "BDA" and "DAC" both use 7.
const std::array<Player::Combo, 23> Player::COMBOS{{
    {0, "ABC", "FireBall", 1},       {1, "CBA", "Laser", 2},         {2, "ACB", "Paralysis", 3},
    {3, "BAC", "Pistols", 4},        {4, "CAB", "Mutation", 5},      {5, "BCA", "InvokeBugs", 6},
    {6, "BDA", "InvokeBugQueen", 7}, {7, "ABD", "ShootingBalls", 8}, {8, "ADB", "Shurikens", 9},
    {9, "DCB", "Resizer", 10},       {10, "DBA", "Tornado", 11},     {11, "BCD", "FirePunch", 12},
    {12, "BDC", "BallRaiton", 13},   {13, "DAC", "BlackHole", 7},    {14, "CDA", "BubbleBlast", 14},
    {15, "ACD", "Katana", 15},       {16, "CDB", "Charm", 16},       {17, "DCA", "LineBumper", 17},
    {18, "DAB", "DarkHands", 18},    {19, "CBD", "KunaiRain", 19},   {20, "ADC", "Hydrocanon", 21},
    {21, "BAD", "Boost", 22},        {22, "DBC", "Fear", 20},
}};

namespace {

constexpr float kLoseHapticDelta = 0.03f;

// Passes a missing character on as a missing animator, so callers test one pointer instead of two.
engine::Animator* AnimatorOf(const Character* character) {
  return character != nullptr ? character->animator() : nullptr;
}

void FireTrigger(const Character* character, std::string_view trigger) {
  if (engine::Animator* animator = AnimatorOf(character)) animator->setTrigger(trigger);
}

// The first camera among the character's children that is not the one of its hands.
engine::Camera* GameCamera(const Character& character) {
  // The hands' camera is told apart by identity with `camHands`, not by name or order. If
  // `camHands` is empty, the first camera found is returned, whichever it is.
  std::vector<engine::Camera*> cameras;
  character.gameObject().getComponentsInChildren<engine::Camera>(cameras);
  const auto it = std::find_if(cameras.begin(), cameras.end(), [&character](const engine::Camera* c) {
    return c != character.camHands.get();
  });
  return it != cameras.end() ? *it : nullptr;
}

// Degrees in (-180, 180].
float Signed(float degrees) {
  // `fmod` keeps the sign of its input, so the remainder lies between -360 and 360 and one
  // correction is enough: 350 becomes -10, -190 becomes 170, and -180 becomes 180.
  const float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped > 180.0f) return wrapped - 360.0f;
  if (wrapped <= -180.0f) return wrapped + 360.0f;
  return wrapped;
}

}  // namespace

// Matches the whole word exactly, case included. The result points into the static table, so it
// stays valid for the program's life; null means the word is no combo.
const Player::Combo* Player::FindCombo(std::string_view signs) {
  const auto it =
      std::find_if(COMBOS.begin(), COMBOS.end(), [signs](const Combo& c) { return c.signs == signs; });
  return it != COMBOS.end() ? &*it : nullptr;
}

Player::Player() = default;

// Copies just the configured fields, the same six that `reflect` exposes. The current character,
// loaded templates, drag recognizer, monkeys and typed word are not carried over: `awake` and
// `onEnable` build them for the copy, whose drag callback must capture its own `this`.
Player::Player(const Player& other)
    : QXBehaviour(other),
      powers(other.powers),
      Actions(other.Actions),
      soundCharacter(other.soundCharacter),
      FlammeUlti(other.FlammeUlti),
      monkeySpots(other.monkeySpots),
      monkeySpotsConstraint(other.monkeySpotsConstraint) {}

Player::~Player() = default;

Quorvex::Character* Player::Character() const {
  return _character.get();
}

void Player::reflect(engine::FieldVisitor& visitor) {
  visitor.field("powers", powers);
  visitor.field("Actions", Actions);
  visitor.field("soundCharacter", soundCharacter, "SoundCharacter");
  visitor.field("FlammeUlti", FlammeUlti, "Transform");
  visitor.field("monkeySpots", monkeySpots, "Transform");
  visitor.field("monkeySpotsConstraint", monkeySpotsConstraint, "PositionConstraint");
}

void Player::awake() {
  QXBehaviour::awake();
  setPlayer(this);
  // Picks up a character already placed under the player; `InitCharacter` later replaces it with
  // the selected skin.
  _character = gameObject().getComponentInChildren<Quorvex::Character>();
  LoadTemplates();
}

void Player::LoadTemplates() {
  const auto load = [this](const std::vector<std::string>& paths, const char* field) {
    std::vector<std::shared_ptr<const engine::Template>> loaded;
    for (const std::string& path : paths) {
      // A template that fails to load still takes its place in the list as null. Dropping it would
      // shift the ones behind it, and `SetPower` would then place the wrong power for an id.
      loaded.push_back(engine::Resources::instance().loadTemplate(engine::Resources::templatePath(path)));
      if (loaded.back() == nullptr)
        engine::Log::error("[PLAYER] " + name() + ": field " + field + ": no template \"" + path + "\"");
    }
    return loaded;
  };
  _powerTemplates = load(powers, "powers");
  _actionTemplates = load(Actions, "Actions");
}

void Player::onEnable() {
  // The recognizer doubles as the mark that set-up is done. Without this check, enabling the
  // player again would register a second recognizer and empty the slots of a gang that is still
  // running.
  if (_pan != nullptr) return;
  SetUpDrag();
  _monkeys.assign(monkeySpots ? monkeySpots->childCount() : 0, nullptr);
}

void Player::SetUpDrag() {
  _pan = std::make_unique<engine::PanGestureRecognizer>(0.0f);
  _pan->onStateChanged.subscribe([this](engine::PanGestureRecognizer& gesture) { OnPan(gesture); });
  if (engine::GestureService* gestures = engine::GestureService::of(*world()))
    gestures->registerRecognizer(*_pan);
}

// Brings the angle into 0 to 360, where a negative limit sits near the top of the range. This
// expects `from` to be negative and `to` to be at most 180. With limits -60 and 60, -30 becomes
// 330 and stays, since max(330, 300) is 330; -80 becomes 280 and is raised to 300; 100 is cut to
// 60.
float Player::ClampAngle(float angle, float from, float to) {
  float a = std::fmod(angle, 360.0f);
  if (a < 0.0f) a += 360.0f;
  if (a > 180.0f) return std::max(a, from + 360.0f);
  return std::min(a, to);
}

void Player::OnPan(const engine::PanGestureRecognizer& gesture) {
  const Game* g = game();
  if (g == nullptr || g->state() != Game::States::Playing) return;
  using State = engine::PanGestureRecognizer::State;
  // A drag over a panel that covers the level is the panel's; one that began under it ends here.
  if (!InputGate::Reaches(*this)) {
    _panDown = false;
    return;
  }
  Quorvex::Character* character = _character.get();
  // Movement counts after a `Began` that reached the level, which sets `_panDown`. With control
  // switched off the drag is still tracked, so turning resumes within the same drag once control
  // returns.
  if (gesture.state() == State::Executing && _panDown && _isControllable && character != nullptr) {
    engine::Transform& turned = character->transform();
    const glm::vec3 euler = turned.localEulerAngles();
    const glm::vec2 delta = gesture.deltaTranslation() / ScreenScaleH() * DRAG_SPEED;
    // Window y grows downwards and a positive pitch looks down: a finger moving up looks up.
    const float pitch = std::clamp(Signed(euler.x) + delta.y, PITCH_FROM, PITCH_TO);
    // The pitch was made signed before clamping because Euler angles may read 350 for -10, which a
    // plain clamp would push to the wrong limit. `ClampAngle` then puts it back into the 0 to 360
    // form. Yaw is left unlimited and roll is kept.
    turned.setLocalEulerAngles({ClampAngle(pitch, PITCH_FROM, PITCH_TO), euler.y + delta.x, euler.z});
  } else if (gesture.state() == State::Began) {
    _panDown = true;
  }
  if (gesture.state() != State::Ended) return;
  if (_panDown && character != nullptr) {
    const glm::vec3 euler = character->transform().localEulerAngles();
    engine::Trace::event("view_turned").num("yaw", euler.y).num("pitch", Signed(euler.x));
  }
  _panDown = false;
}

void Player::update() {
  Quorvex::Character* character = _character.get();
  if (engine::Transform* flame = FlammeUlti.get(); flame != nullptr && character != nullptr)
    flame->setLocalPosition(character->transform().localPosition() - glm::vec3(0.0f, FLAMME_ULTI_DROP, 0.0f));
  // Shorter words wait for more signs. The lock is set before evaluation because the word stays in
  // `skillName` while the jutsu plays; without it, the same word would be cast again on every
  // frame.
  if (skillName.size() != 3 || skillInCooldown) return;
  skillInCooldown = true;
  EvaluateWord();
}

void Player::EvaluateWord() {
  Quorvex::Character* character = _character.get();
  const Combo* combo = FindCombo(skillName);
  engine::Trace::event("combo")
      .str("word", skillName)
      .str("result", combo != nullptr ? "hit" : "miss")
      .str("skill", combo != nullptr ? combo->skillName : "")
      .integer("row", combo != nullptr ? combo->row : -1);
  if (combo != nullptr) {
    // The id counts from 1 and the template list from 0: "BDA" has id 7, so it places entry 6 of
    // `powers` under the name "Power7".
    SetPower(combo->powerId, combo->powerId - 1);
    if (character != nullptr) {
      // The call is scheduled on the character, not on the player, so it dies with the character
      // when the skin is replaced. That is what makes capturing the bare pointer acceptable; the
      // same holds for `Fail` below.
      character->InvokeCallback(
          CAST_DELAY, [character, skill = std::string(combo->skillName)] { character->PlaySkill(skill); });
    }
    if (SoundCharacter* sounds = soundCharacter.get()) sounds->PlayCastSound();
    return;
  }
  if (character != nullptr) character->InvokeCallback(CAST_DELAY, [character] { character->Fail(); });
  if (SoundCharacter* sounds = soundCharacter.get()) sounds->PlayFailCastSound();
}

void Player::SetPower(int idPower, int index) {
  Quorvex::Character* character = _character.get();
  // An id without a template, or a missing character, just places no power; the cast itself goes
  // on.
  if (character == nullptr || index < 0 || index >= static_cast<int>(_powerTemplates.size())) return;
  const engine::Template* power = _powerTemplates[static_cast<std::size_t>(index)].get();
  if (power == nullptr) return;
  engine::GameObject& copy = world()->instantiate(*power, &character->transform());
  copy.setName("Power" + std::to_string(idPower));
  // The power is placed switched off; nothing in this class turns it on.
  copy.setActive(false);
  engine::Trace::event("power_placed").str("name", copy.name()).integer("index", index);
}

void Player::SetSigns() {
  const Game* g = game();
  const MenuGame* menu = g != nullptr ? g->menuGame.get() : nullptr;
  engine::Transform* panel = menu != nullptr ? menu->ActionsPanel.get() : nullptr;
  if (panel == nullptr) return;
  const DataManager* data = dataManager();
  // Without a data manager the player gets three signs. The count is also capped by the number of
  // loaded templates, so a short `Actions` list is never read past its end.
  const bool fourth = data != nullptr && data->GetLevel() >= FOURTH_SIGN_LEVEL;
  const std::size_t count = std::min<std::size_t>(fourth ? 4 : 3, _actionTemplates.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (const engine::Template* sign = _actionTemplates[i].get()) world()->instantiate(*sign, panel);
  }
  engine::Trace::event("signs_created").integer("count", static_cast<std::int64_t>(count));
}

void Player::SetControl(bool control, float revertTime) {
  _isControllable = control;
  // A revert still pending from an earlier call must not undo this one. After `SetControl(false,
  // 2)` control returns two seconds later, but a `SetControl(false, 0)` in between cancels that
  // and leaves control off until the next call.
  _revert.cancel();
  engine::Trace::event("player_control").flag("control", control).num("revert", revertTime);
  if (revertTime <= 0.0f) return;
  _revert = InvokeCallback(revertTime, [this, control] {
    _isControllable = !control;
    engine::Trace::event("player_control").flag("control", !control).str("reason", "revert");
  });
}

void Player::ResetActionSkill(int level) {
  const DataManager* data = dataManager();
  const int skillLevel = data != nullptr ? data->GetSkillLevel(currentSkill) : 0;
  // A clip may call the unlock at several moments, each with a level. Calls below the skill's own
  // level are ignored: for a skill at level 2, the call with 1 does nothing and the call with 2
  // unlocks.
  if (skillLevel > level) {
    engine::Trace::event("unlock")
        .str("skill", currentSkill)
        .integer("level", level)
        .str("result", "ignored");
    return;
  }
  FireTrigger(_character.get(), "Idle");
  // Traced before `ClearInput`, which empties `currentSkill`.
  engine::Trace::event("unlock").str("skill", currentSkill).integer("level", level).str("result", "unlocked");
  ClearInput();
}

// The word and the lock must be cleared together: releasing the lock with three signs still in
// place would make the next `update` cast the word again.
void Player::ClearInput() {
  skillInCooldown = false;
  skillName.clear();
  currentSkill.clear();
}

void Player::Lose() {
  Game* g = game();
  // A level already won can't be lost afterwards.
  if (g == nullptr || g->state() == Game::States::Win) {
    engine::Trace::event("player_lose").str("result", "ignored");
    return;
  }
  if (const Plumory::QXManager* services = qxManager()) {
    if (Plumory::VibrationManager* vibration = services->vibrationManager())
      vibration->HeavyImpact(kLoseHapticDelta, "");
  }
  FireTrigger(_character.get(), "Lose");
  engine::Trace::event("player_lose").str("result", "lost");
  g->setState(Game::States::Lose);
}

void Player::InitCharacter() {
  if (Quorvex::Character* old = _character.get()) {
    // Switched off and let go of at once: its pending calls die now, its object at the frame's end.
    old->gameObject().setActive(false);
    // `destroy` takes effect at the end of the frame, so until then the old object would still be
    // found among the player's children.
    old->transform().setParent(nullptr, false);
    world()->destroy(old->gameObject());
  }
  // Cleared before the skin is looked up, so when there is none the player is left without a
  // character, a case the other methods check for.
  _character = nullptr;
  const ResourcesManager* resources = resourcesManager();
  const Quorvex::Character* skin = resources != nullptr ? resources->GetCharacter() : nullptr;
  if (skin != nullptr) {
    // The catalogue's character serves as the original and is left untouched; the player works on
    // a copy, centred on itself with no rotation of its own.
    engine::GameObject& copy = world()->instantiate(skin->gameObject(), &transform());
    copy.transform().setLocalPosition(glm::vec3(0.0f));
    copy.transform().setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    _character = copy.getComponent<Quorvex::Character>();
  }
  if (Quorvex::Character* character = _character.get()) {
    if (engine::Camera* view = GameCamera(*character)) {
      if (Cam* rig = cam()) rig->qxCamera = view;
      view->fieldOfView = CAMERA_FOV;
    }
    if (engine::Camera* hands = character->camHands.get()) hands->fieldOfView = CAMERA_FOV;
    FollowWithMonkeySpots(*character);
  }
  // The old character's pending cast died with it, and so did the clip that would have sent the
  // unlock. Without this call, a word typed just before the change would keep the input locked.
  ClearInput();
  engine::Trace::event("character_created").str("label", skin != nullptr ? skin->label : "");
}

void Player::FollowWithMonkeySpots(Quorvex::Character& character) {
  engine::PositionConstraint* constraint = monkeySpotsConstraint.get();
  if (constraint == nullptr) return;
  // Source 0 is overwritten rather than a new one added, so the spots follow the new character in
  // place of the replaced one.
  constraint->setSource(0, character.transform());
  if (engine::Transform* spots = monkeySpots.get()) spots->gameObject().setActive(true);
}

// Creates an ally under the game's trash. With a position it is placed there unrotated; with null,
// no placement is passed, and the caller's `Init` takes over. Returns null when the catalogue has
// no such ally, so callers must check.
engine::GameObject* Player::Summon(std::string_view ally, const glm::vec3* position) {
  const ResourcesManager* resources = resourcesManager();
  const engine::Template* original = resources != nullptr ? resources->GetPrefab(ally) : nullptr;
  if (original == nullptr) {
    engine::Trace::event("summoned").str("ally", ally).integer("count", 0);
    return nullptr;
  }
  const Game* g = game();
  engine::Transform* bin = g != nullptr ? g->trash.get() : nullptr;
  if (position == nullptr) return &world()->instantiate(*original, bin);
  return &world()->instantiate(*original, *position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), bin);
}

void Player::CreateMonkeyGang() {
  engine::Transform* spots = monkeySpots.get();
  // `_monkeys` got its size when the player was first enabled, so spots added later have no entry
  // and are left out.
  const std::size_t slots = spots != nullptr ? std::min(spots->childCount(), _monkeys.size()) : 0;
  int count = 0;
  for (std::size_t i = 0; i < slots; ++i) {
    engine::Transform& slot = spots->child(i);
    const glm::vec3 at = slot.position();
    engine::GameObject* copy = Summon("Monkey", &at);
    MonkeyBehaviour* monkey = copy != nullptr ? copy->getComponent<MonkeyBehaviour>() : nullptr;
    if (monkey == nullptr) continue;
    monkey->Init(slot);
    _monkeys[i] = monkey;
    ++count;
  }
  engine::Trace::event("summoned").str("ally", "Monkey").integer("count", count);
  // The new number makes tween and timer callbacks left from an earlier gang return without
  // effect. Without it, two loops would turn the same spots at once.
  ++_monkeyCycle;
  ActivateMonkeys();
}

void Player::ActivateMonkeys() {
  ActivateMonkeys(_monkeyCycle);
}

// One round of the loop: launch the monkeys, turn the spots, let `MonkeysTurned` make them shoot,
// then pause and come back here with the same number. The first empty entry ends the loop for the
// whole gang, though monkeys before it have already been launched in this round.
void Player::ActivateMonkeys(int cycle) {
  // A newer gang runs a cycle of its own: a cycle left from an earlier gang stops here.
  if (cycle != _monkeyCycle) return;
  int launched = 0;
  for (const engine::Ref<MonkeyBehaviour>& entry : _monkeys) {
    MonkeyBehaviour* monkey = entry.get();
    if (monkey == nullptr) {
      engine::Trace::event("monkeys_cycle").integer("launched", launched).str("result", "stopped");
      return;
    }
    monkey->Launch();
    ++launched;
  }
  engine::Transform* spots = monkeySpots.get();
  auto* tweens = world()->findSystem<engine::TweenManager>();
  // With no monkey slots at all nothing is launched, and the loop ends here instead of turning
  // empty spots forever.
  const bool turning = launched > 0 && spots != nullptr && tweens != nullptr;
  engine::Trace::event("monkeys_cycle")
      .integer("launched", launched)
      .str("result", turning ? "turning" : "stopped");
  if (!turning) return;
  // The tween belongs to the world's tween system and can outlive the player, so its callback
  // holds a `Ref` and checks it instead of capturing `this`.
  tweens->rotateBy(*spots, {0.0f, MONKEYS_TURN, 0.0f}, MONKEYS_TURN_DURATION)
      .ease(engine::Ease::Linear)
      .onComplete([self = engine::Ref<Player>(this), cycle] {
        if (Player* ninja = self.get()) ninja->MonkeysTurned(cycle);
      });
}

void Player::MonkeysTurned(int cycle) {
  if (cycle != _monkeyCycle) return;
  // Empty entries are skipped here, so the remaining monkeys still shoot; the next
  // `ActivateMonkeys` is where the gap stops the loop.
  for (const engine::Ref<MonkeyBehaviour>& entry : _monkeys) {
    if (MonkeyBehaviour* monkey = entry.get()) monkey->Shoot();
  }
  InvokeCallback(MONKEYS_PAUSE, [this, cycle] { ActivateMonkeys(cycle); });
}

// An extra volley outside the loop: it leaves the cycle number and the running turn alone. Unlike
// `MonkeysTurned`, it stops at the first empty entry.
void Player::RefreshMonkeys() {
  int shot = 0;
  for (const engine::Ref<MonkeyBehaviour>& entry : _monkeys) {
    MonkeyBehaviour* monkey = entry.get();
    if (monkey == nullptr) break;
    monkey->Shoot();
    ++shot;
  }
  engine::Trace::event("monkeys_refresh").integer("shot", shot);
}

void Player::CreateMoskito() {
  const Quorvex::Character* character = _character.get();
  // Without a character, the player's own position and direction are used. The height is added
  // along the world's up axis, so looking up or down changes it just through the forward part.
  const engine::Transform& from = character != nullptr ? character->transform() : transform();
  const glm::vec3 at =
      from.position() + MOSKITO_AHEAD * from.forward() + MOSKITO_ABOVE * glm::vec3(0.0f, 1.0f, 0.0f);
  engine::GameObject* copy = Summon("Moskito", &at);
  Moskito* moskito = copy != nullptr ? copy->getComponent<Moskito>() : nullptr;
  if (moskito != nullptr) {
    moskito->SetNewPositions();
    moskito->ChangeDestination();
  }
  engine::Trace::event("summoned").str("ally", "Moskito").integer("count", moskito != nullptr ? 1 : 0);
}

// `side` is handed to the animal's `Init`: the dog gets -1, the bear and the turkey 1. A template
// lacking `AnimalBehaviour` is still instantiated, but is traced with count 0.
void Player::CreateAnimal(std::string_view ally, float side) {
  engine::GameObject* copy = Summon(ally, nullptr);
  AnimalBehaviour* animal = copy != nullptr ? copy->getComponent<AnimalBehaviour>() : nullptr;
  if (animal != nullptr) animal->Init(side);
  engine::Trace::event("summoned").str("ally", ally).integer("count", animal != nullptr ? 1 : 0);
}

void Player::CreateDog() {
  CreateAnimal("Dog", -1.0f);
}

void Player::CreateBear() {
  CreateAnimal("Bear", 1.0f);
}

void Player::CreateTurkey() {
  CreateAnimal("Turkey", 1.0f);
}

}  // namespace Quorvex
