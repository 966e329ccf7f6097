/*
 * Drives the player through taps, map starts, losses and finger drags in a stepped world. Tapped
 * letters gather in skillName, and the third one locks the player through skillInCooldown. About
 * half a second later currentSkill is filled and the animator plays the skill or the fail gesture,
 * and a reset call with a high enough level clears the word and unlocks. The world tests call boot
 * first, since it creates the game, player and character they read. Many checks need a frame in
 * between, because animator states and button colours follow one step later.
 */
#include "game/player/Player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/core/Game.h"
#include "game/enemies/Cam.h"
#include "game/player/ActionHands.h"
#include "game/player/Character.h"
#include "game/world/Map.h"

namespace player_test {
namespace {

using Quorvex::ActionHands;
using Quorvex::Player;
using States = Quorvex::Game::States;

// Every ordering of three different letters out of A to D, with the row it must find.
struct Word {
  const char* signs;
  const char* skill;  // "" for the one word without a row
  // Index of the matching combo, or -1 when the word has none.
  int row;
  // Number in the name of the power copy. It can't be worked out from the row: rows 6 and 13 share
  // 7, and rows 20 to 22 use 21, 22 and 20. The 0 of the word without a row is never looked up.
  int powerId;
};
const Word kWords[] = {
    {"ABC", "FireBall", 0, 1},       {"CBA", "Laser", 1, 2},         {"ACB", "Paralysis", 2, 3},
    {"BAC", "Pistols", 3, 4},        {"CAB", "Mutation", 4, 5},      {"BCA", "InvokeBugs", 5, 6},
    {"BDA", "InvokeBugQueen", 6, 7}, {"ABD", "ShootingBalls", 7, 8}, {"ADB", "Shurikens", 8, 9},
    {"DCB", "Resizer", 9, 10},       {"DBA", "Tornado", 10, 11},     {"BCD", "FirePunch", 11, 12},
    {"BDC", "BallRaiton", 12, 13},   {"DAC", "BlackHole", 13, 7},    {"CDA", "BubbleBlast", 14, 14},
    {"ACD", "Katana", 15, 15},       {"CDB", "Charm", 16, 16},       {"DCA", "LineBumper", 17, 17},
    {"DAB", "DarkHands", 18, 18},    {"CBD", "KunaiRain", 19, 19},   {"ADC", "Hydrocanon", 20, 21},
    {"BAD", "Boost", 21, 22},        {"DBC", "Fear", 22, 20},        {"CAD", "", -1, 0},
};

class PlayerTest : public PlayerFixture {};

TEST_F(PlayerTest, EveryThreeLetterWordPlaysItsRowOrTheFailGesture) {
  // Four letters taken three at a time without repeats give 4 * 3 * 2 = 24 words, so a row lost
  // from the table is noticed here.
  ASSERT_EQ(std::size(kWords), 24u);
  boot(6);
  for (const Word& w : kWords) {
    SCOPED_TRACE(w.signs);
    const bool hit = w.row >= 0;
    const Player::Combo* combo = Player::FindCombo(w.signs);
    // Must be fatal: the pointer is dereferenced below whenever a hit is expected.
    ASSERT_EQ(combo != nullptr, hit);
    if (hit) {
      EXPECT_EQ(combo->row, w.row);
    }

    player->InitCharacter();  // a fresh character with no power copies and a clear word
    frame();
    for (const char* s = w.signs; *s != '\0'; ++s) tap(*s);
    EXPECT_EQ(player->skillName, w.signs);
    frame();
    EXPECT_TRUE(player->skillInCooldown);
    // The copy must exist as soon as the word is complete, before the skill plays. Comparing the
    // whole list also shows that no copy from an earlier word is left.
    const std::vector<std::string> expectedPowers =
        hit ? std::vector<std::string>{"Power" + std::to_string(w.powerId)} : std::vector<std::string>{};
    EXPECT_EQ(powerCopies(), expectedPowers);
    if (hit) {
      const engine::Transform* copy =
          player->Character()->transform().find("Power" + std::to_string(w.powerId));
      EXPECT_FALSE(copy->gameObject().activeSelf()) << "the animation switches the power on";
    }
    // With the frame of 0.02 s above, this reaches 0.42 s after the last tap. The next run reaches
    // 0.62 s, so the two checks lie on either side of the half second.
    run(0.4f);
    EXPECT_EQ(player->currentSkill, "") << "nothing plays before half a second";
    run(0.2f);
    EXPECT_EQ(player->currentSkill, w.skill);
    // A miss waits just as long as a hit and plays Fail, while currentSkill stays empty.
    EXPECT_EQ(animatorState(), hit ? w.skill : "Fail");
    EXPECT_EQ(player->skillName, w.signs) << "only the reset hook clears the word";
  }
}

TEST_F(PlayerTest, SignButtonsTurnGreyOneByOneAndATappedSignIsIgnoredUntilTheWordEnds) {
  boot(6);
  ActionHands* a = sign('A');
  ActionHands* b = sign('B');
  tap('A');
  // The first tap moves the animator to Start at once, and the sign's own state follows in the
  // next frame.
  EXPECT_EQ(animatorState(), "Start");
  frame();
  EXPECT_EQ(animatorState(), "ActionA");
  EXPECT_TRUE(ActionHands::SameColour(a->image()->color, ActionHands::USED));
  EXPECT_TRUE(ActionHands::SameColour(b->image()->color, ActionHands::READY));
  tap('A');
  EXPECT_EQ(player->skillName, "A") << "a grey button ignores taps";
  tap('B');
  frame();
  EXPECT_EQ(player->skillName, "AB");
  // Ten times the delay after which a full word plays, so a time-out of that order would show.
  run(5.0f);
  EXPECT_EQ(player->skillName, "AB") << "a part word has no time-out";
  EXPECT_FALSE(player->skillInCooldown);
}

TEST_F(PlayerTest, ALockedWordWaitsForAResetCallWithAHighEnoughLevel) {
  boot(6);
  // The reset call must carry at least this level to unlock the player.
  setSkillLevel("FireBall", 2);
  for (char c : std::string("ABC")) tap(c);
  run(0.6f);
  ASSERT_EQ(player->currentSkill, "FireBall");
  // The lock greys all the buttons, including D, which was never tapped.
  for (ActionHands* button : signs())
    EXPECT_TRUE(ActionHands::SameColour(button->image()->color, ActionHands::USED));
  tap('D');
  EXPECT_EQ(player->skillName, "ABC") << "presses are ignored while locked";

  struct Call {
    int level;
    bool unlocks;
  };
  // The levels rise because the call that unlocks also clears the word. Levels 0 and 1 are below
  // FireBall's 2 and must leave the lock and the word untouched.
  for (const Call& call : {Call{0, false}, Call{1, false}, Call{2, true}}) {
    SCOPED_TRACE(call.level);
    player->Character()->ResetActionSkill(call.level);
    EXPECT_EQ(player->skillInCooldown, !call.unlocks);
    EXPECT_EQ(player->skillName, call.unlocks ? "" : "ABC");
  }
  EXPECT_EQ(player->currentSkill, "");
  // The animator returns to Idle and the buttons turn white during the next step, not inside the
  // reset call.
  frame();
  EXPECT_EQ(animatorState(), "Idle");
  for (ActionHands* button : signs())
    EXPECT_TRUE(ActionHands::SameColour(button->image()->color, ActionHands::READY));
  tap('D');
  EXPECT_EQ(player->skillName, "D");
}

TEST_F(PlayerTest, AFailedWordUnlocksAtTheLevelOfTheSkillLastCast) {
  boot(6);
  setSkillLevel("Laser", 1);
  for (char c : std::string("CBA")) tap(c);
  run(0.6f);
  // Laser was set to level 1, so a reset with 1 is just enough.
  player->Character()->ResetActionSkill(1);
  ASSERT_FALSE(player->skillInCooldown);
  frame();  // the buttons turn white again
  // currentSkill was cleared by the unlock, so a miss now unlocks at any level.
  for (char c : std::string("CAD")) tap(c);
  run(0.6f);
  EXPECT_EQ(animatorState(), "Fail");
  const std::vector<std::string> cues = traced("sound");
  // Counts the cues by searching the JSON lines for the quoted name, so a longer name that merely
  // contains it does not match.
  EXPECT_EQ(std::count_if(cues.begin(), cues.end(),
                          [](const std::string& l) { return l.find("\"FailCast\"") != std::string::npos; }),
            1);
  player->ResetActionSkill(0);
  EXPECT_FALSE(player->skillInCooldown);
}

TEST_F(PlayerTest, TheMapStartClearsTheWordRebuildsTheSignsAndPlacesTheCharacter) {
  boot(6);
  tap('B');
  tap('D');
  // Two signs do not lock the player, so the lock is set by hand to see whether the map start
  // changes it.
  player->skillInCooldown = true;
  // Both pitch and yaw are moved away from zero so that a reset of just one of them would be
  // noticed.
  player->Character()->transform().setLocalEulerAngles({20.0f, 75.0f, 0.0f});
  const std::vector<ActionHands*> before = signs();

  // The map gets its Steps child before the component is added. The start-up effects are checked
  // after the next frame.
  engine::GameObject& mapObject = world.createGameObject("Map");
  world.createGameObject("Steps", &mapObject.transform());
  mapObject.addComponent<Quorvex::Map>();
  frame();

  EXPECT_EQ(player->skillName, "");
  EXPECT_TRUE(player->skillInCooldown) << "the map start leaves the lock as it was";
  EXPECT_EQ(player->Character()->transform().position(), glm::vec3(0.0f, 0.5f, 0.0f));
  EXPECT_NEAR(glm::length(player->Character()->transform().localEulerAngles()), 0.0f, 1e-3f);
  EXPECT_EQ(animatorState(), "Start") << "the animator is rebound";
  frame();
  // The old pointers are compared by address and never dereferenced, since their buttons may no
  // longer exist.
  const std::vector<ActionHands*> after = signs();
  ASSERT_EQ(after.size(), 4u);
  for (ActionHands* button : after)
    EXPECT_EQ(std::count(before.begin(), before.end(), button), 0) << "the old buttons are gone";
}

struct SignsCase {
  int level;
  // The button letters joined in panel order, so a wrong order fails as well as a missing sign.
  const char* letters;
};

class PlayerSignsTest : public PlayerFixture, public ::testing::WithParamInterface<SignsCase> {};

TEST_P(PlayerSignsTest, TheFourthSignComesAtLevelSix) {
  boot(GetParam().level);
  std::string letters;
  for (ActionHands* button : signs()) letters += button->actionName;
  EXPECT_EQ(letters, GetParam().letters);
}

// Levels 5 and 6 lie on either side of the change, while 1 and 12 show that it holds further away.
INSTANTIATE_TEST_SUITE_P(Levels, PlayerSignsTest,
                         ::testing::Values(SignsCase{1, "ABC"}, SignsCase{5, "ABC"}, SignsCase{6, "ABCD"},
                                           SignsCase{12, "ABCD"}));

TEST_F(PlayerTest, InitCharacterReplacesTheCharacterAtOnceAndHandsOverItsCamera) {
  boot(6);
  Quorvex::Character* first = player->Character();
  tap('A');
  tap('B');
  tap('C');
  frame();  // locked, PlaySkill pending on the first character
  player->InitCharacter();
  Quorvex::Character* second = player->Character();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  // Checked before any frame runs: the old character is switched off within the InitCharacter
  // call. Its pointer is not used after the run below.
  EXPECT_FALSE(first->gameObject().activeInHierarchy());
  EXPECT_EQ(player->gameObject().getComponentInChildren<Quorvex::Character>(), second);
  EXPECT_FALSE(player->skillInCooldown);
  EXPECT_EQ(player->skillName, "");
  EXPECT_EQ(second->transform().parent(), &player->transform());
  EXPECT_EQ(second->transform().localPosition(), glm::vec3(0.0f));

  const engine::Camera* eyes = second->transform().find("Eyes")->gameObject().getComponent<engine::Camera>();
  EXPECT_EQ(cam->qxCamera.get(), eyes) << "the game camera, not the hands camera";
  EXPECT_FLOAT_EQ(eyes->fieldOfView, 90.0f);
  EXPECT_FLOAT_EQ(second->camHands->fieldOfView, 90.0f);

  // Twice the half-second delay, so a skill still pending from the old character would have played
  // by now.
  run(1.0f);
  EXPECT_EQ(player->currentSkill, "") << "the old character's pending jutsu died with it";
}

TEST_F(PlayerTest, LoseIsIgnoredDuringWinAndRepeatsOtherwise) {
  boot(6);
  // Counts the matching trace lines so far, not those since the last call, so the expected number
  // grows from 0 to 1 to 2.
  const auto heavyPulses = [] {
    int n = 0;
    for (const std::string& line : traced("pulse")) n += line.find("HeavyImpact") != std::string::npos;
    return n;
  };
  game->setState(States::Win);
  player->Lose();
  frame();
  EXPECT_EQ(game->state(), States::Win);
  EXPECT_EQ(heavyPulses(), 0);
  EXPECT_NE(animatorState(), "Lose");

  game->setState(States::Playing);
  player->Lose();
  frame();
  EXPECT_EQ(game->state(), States::Lose);
  EXPECT_EQ(heavyPulses(), 1);
  EXPECT_EQ(animatorState(), "Lose");
  run(0.1f);
  player->Lose();
  frame();
  EXPECT_EQ(heavyPulses(), 2) << "a second call pulses and fires again";
  EXPECT_EQ(game->multiLose(), 1) << "the state was already Lose";
}

// Angles are read as a turn from the horizon, split at 180, and the result is given from 0 to 360.
// So 179 counts as upwards of 40 and gives 40, while 181 counts as -179, is held at -40 and comes
// back as 320. Likewise 400 is first taken as 40, and -20 comes back as 340.
TEST(PlayerClampAngle, KeepsThePitchWithinFortyDegreesOfTheHorizon) {
  struct Case {
    float angle;
    float expected;
  };
  const Case cases[] = {
      {10.0f, 10.0f},   {40.0f, 40.0f},   {60.0f, 40.0f},   {179.0f, 40.0f},  {181.0f, 320.0f},
      {300.0f, 320.0f}, {330.0f, 330.0f}, {-20.0f, 340.0f}, {-60.0f, 320.0f}, {400.0f, 40.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    EXPECT_FLOAT_EQ(Player::ClampAngle(c.angle, -40.0f, 40.0f), c.expected);
  }
}

class PlayerDragTest : public PlayerFixture {
 protected:
  // Drags the finger from the middle of the window by `move` pixels, in `steps` frames.
  void drag(glm::vec2 move, int steps = 10) {
    glm::vec2 at{288.0f, 624.0f};
    // The press gets a frame of its own before the finger moves, so the first step is a move of a
    // finger already down.
    input.pointerDown(at);
    frame();
    for (int i = 0; i < steps; ++i) {
      // The move is shared equally among the steps, so fewer steps mean a larger turn in each
      // frame.
      at += move / static_cast<float>(steps);
      input.pointerMove(at);
      frame();
    }
    input.pointerUp(at);
    frame();
    frame();
  }
  glm::vec3 euler() const { return player->Character()->transform().localEulerAngles(); }
};

TEST_F(PlayerDragTest, DraggingUpLooksUpAndTheLongDragsStopAtFortyDegrees) {
  boot(6);
  game->setState(States::Playing);
  // Scaling the distances keeps the expected angles independent of the window height: 100 units
  // turn the view by 10 degrees.
  const float scale = Quorvex::QXBehaviour::ScreenScaleH();
  drag({0.0f, -100.0f * scale});  // up by 10 degrees
  EXPECT_NEAR(euler().x, 350.0f, 0.01f);
  EXPECT_GT(player->Character()->transform().forward().y, 0.0f) << "a finger moving up looks up";
  // Asks for 300 degrees more, but the pitch stops at -40, which reads as 320.
  drag({0.0f, -3000.0f * scale});
  EXPECT_NEAR(euler().x, 320.0f, 0.01f);
  // Each of the three frames asks for 200 degrees, while the whole range from -40 to 40 spans just
  // 80.
  drag({0.0f, 6000.0f * scale}, 3);  // large steps cannot jump past the limit
  EXPECT_NEAR(euler().x, 40.0f, 0.01f);
  drag({1200.0f * scale, 0.0f});
  EXPECT_NEAR(euler().y, 120.0f, 0.05f);
  drag({3000.0f * scale, 0.0f});
  EXPECT_NEAR(euler().y, 60.0f, 0.05f) << "yaw turns freely (120 + 300 = 420)";
}

TEST_F(PlayerDragTest, DragsTurnNothingOutsidePlayOrWhileControlIsOff) {
  boot(6);
  const float scale = Quorvex::QXBehaviour::ScreenScaleH();
  drag({500.0f * scale, 0.0f});
  EXPECT_NEAR(euler().y, 0.0f, 0.01f) << "home screen";

  game->setState(States::Playing);
  // Control is off for 0.5 s. The press and the five moves below take six frames, 0.12 s, so they
  // all fall inside that time.
  player->SetControl(false, 0.5f);
  glm::vec2 at{288.0f, 624.0f};
  input.pointerDown(at);
  frame();
  for (int i = 0; i < 5; ++i) {
    at.x += 100.0f * scale;
    input.pointerMove(at);
    frame();
  }
  EXPECT_NEAR(euler().y, 0.0f, 0.01f) << "during a step jump";
  run(0.5f);
  ASSERT_TRUE(player->isControllable());
  // One step of 100 units gives 10 degrees. The 50 degrees dragged while control was off are not
  // made up afterwards.
  at.x += 100.0f * scale;
  input.pointerMove(at);
  frame();
  EXPECT_NEAR(euler().y, 10.0f, 0.05f) << "the held drag turns again once control is back";
  input.pointerUp(at);
  frame();
}

}  // namespace
}  // namespace player_test
