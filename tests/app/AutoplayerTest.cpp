/*
 * Tests the two decisions behind automatic play as pure functions: which jutsu to cast at which
 * enemy, and how far the view must turn to face a point. Both tests run tables of cases, so a new
 * rule is usually one more row. The small builders make threats that differ in one trait and leave
 * the other fields at their defaults.
 */
#include "app/Autoplayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Quorvex::Autoplayer;
using Threat = Autoplayer::Threat;

Threat walker(float distance) {
  return {.distance = distance, .bearing = 0.0f};
}
Threat held(float distance) {
  return {.distance = distance, .paralysed = true};
}
Threat armoured(float distance) {
  return {.distance = distance, .armoured = true};
}
Threat shielded(float distance) {
  return {.distance = distance, .behindHostage = true};
}

TEST(AutoplayerTest, ChoosesTheJutsuForWhatIsInSight) {
  // `signs` are the letters on show and `word` the jutsu expected from them. `target` is an index
  // into `threats`, or -1 for a cast that is aimed at no single enemy.
  struct Case {
    const char* what;
    std::vector<Threat> threats;
    std::string signs;
    std::string word;  // "" when nothing should be cast
    int target;
  };
  // Neighbouring rows often differ in one fact to pin down a priority. With an archer in sight,
  // walkers at 13 and 15 are left for later and the archer at index 2 is shot, but walkers at 8
  // and 10 are held first.
  const std::vector<Case> cases = {
      {"a lone walker is shot", {walker(9)}, "ABC", "ABC", 0},
      {"a group is held first", {walker(6), walker(9)}, "ABC", "ACB", -1},
      {"one walking among held ones is shot first", {held(4), walker(8), held(9)}, "ABC", "ABC", 1},
      {"once all are held the closest is shot", {held(5), held(7)}, "ABC", "ABC", 0},
      {"armour is pierced when D is shown", {armoured(7)}, "ABCD", "CDA", 0},
      {"without D a walking armoured enemy is held first", {armoured(7)}, "ABC", "ACB", -1},
      {"without D a held armoured enemy is broken by fire",
       {{.distance = 7, .armoured = true, .paralysed = true}},
       "ABC",
       "ABC",
       0},
      {"a walking sumo is held first", {{.distance = 9, .belly = true}}, "ABCD", "ACB", -1},
      {"a held sumo is shot", {{.distance = 9, .belly = true, .paralysed = true}}, "ABCD", "ABC", 0},
      {"a hostage in the line of fire spares that enemy", {shielded(5), held(8)}, "ABC", "ABC", 1},
      {"every enemy behind a hostage: no shot", {shielded(5)}, "ABC", "", -1},
      {"an enemy already shot at is left to its jutsu",
       {{.distance = 4, .shotAt = true}, held(9)},
       "ABC",
       "ABC",
       1},
      {"an archer is shot before walkers still far off are held",
       {walker(13), walker(15), {.distance = 16, .ranged = true}},
       "ABC",
       "ABC",
       2},
      {"walkers already near are held before the archer is shot",
       {walker(8), walker(10), {.distance = 18, .ranged = true}},
       "ABC",
       "ACB",
       -1},
      {"a shot archer leaves the walkers to be held",
       {walker(4), walker(6), {.distance = 12, .shotAt = true, .ranged = true}},
       "ABC",
       "ACB",
       -1},
      {"the only enemy already shot at: wait", {{.distance = 4, .shotAt = true}}, "ABC", "", -1},
      {"a group without the holding signs is shot one by one", {walker(6), walker(9)}, "AB", "", -1},
      {"no sign shown: nothing", {walker(6)}, "", "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Autoplayer::Decision decision = Autoplayer::Choose(c.threats, c.signs);
    EXPECT_EQ(decision.jutsu != nullptr ? std::string(decision.jutsu->signs) : "", c.word);
    // The target has no meaning without a jutsu, so it is not compared in the rows that expect no
    // cast.
    if (decision.jutsu != nullptr) {
      EXPECT_EQ(decision.target, c.target);
    }
  }
}

TEST(AutoplayerTest, BearingIsTheTurnOfTheViewOnTheGround) {
  struct Case {
    glm::vec3 facing;
    glm::vec3 towards;
    float degrees;
  };
  // Positive is a turn towards +x when facing +z, height is ignored, and the result takes the
  // short way round. Facing (-1, 0, -1) is a heading of -135 degrees and (1, 0, -1) one of 135;
  // the difference of 270 is expected as -90.
  const std::vector<Case> cases = {
      {{0, 0, 1}, {0, 0, 5}, 0.0f},  {{0, 0, 1}, {3, 0, 3}, 45.0f},     {{0, 0, 1}, {-3, 0, 3}, -45.0f},
      {{0, -1, 1}, {0, 4, 9}, 0.0f}, {{-1, 0, -1}, {1, 0, -1}, -90.0f}, {{0, 0, 1}, {-1, 0, -1}, -135.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(Autoplayer::Bearing(c.facing, c.towards), c.degrees, 1e-3f);
}

}  // namespace
