/*
 * Checks single tweens: where the value is at a chosen moment, where it ends, and which callbacks
 * run when a tween completes, is killed or loses its target. A test starts tweens on transforms,
 * components or plain variables, steps the world at 60 frames a second and compares the result
 * with numbers worked out from the duration, delay, loops and ease. The parameterised suites run
 * one body over a table of loop types or turns. Shake sampling builds a world of its own, because
 * it needs to choose the seed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "TweenFixture.h"
#include "engine/core/Behaviour.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Transform;
using engine::Tween;

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 kRight{1.0f, 0.0f, 0.0f};

// A component whose colour a tween drives through a getter and setter.
class Tinted : public engine::Behaviour {
  ENGINE_COMPONENT(Tinted)

 public:
  glm::vec4 colour{1.0f, 1.0f, 1.0f, 1.0f};
  int writes = 0;
};

class TweenTest : public TweenFixture {
 protected:
  // The component is passed as the tween's target as well as captured by reference. That ties the
  // tween to the component, so it stops when the component is destroyed and the captured reference
  // is not used after that.
  Tween colourTween(Tinted& tinted, const glm::vec4& end, float duration) {
    return tweens.vec4To(
        &tinted, [&tinted] { return tinted.colour; },
        [&tinted](const glm::vec4& c) {
          tinted.colour = c;
          ++tinted.writes;
        },
        end, duration);
  }
};

TEST_F(TweenTest, MovesToTheEndAndCompletesOnce) {
  Transform& t = spawn({1.0f, 0.0f, 0.0f});
  int completed = 0;
  Tween tween =
      tweens.moveTo(t, {3.0f, 0.0f, 0.0f}, 1.0f).ease(Ease::Linear).onComplete([&] { ++completed; });
  run(0.5f);
  EXPECT_NEAR(t.position().x, 2.0f, 1e-4f);
  EXPECT_TRUE(tween.isActive());
  EXPECT_NEAR(tween.elapsed(), 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(tween.duration(), 1.0f);
  run(0.6f);
  EXPECT_FLOAT_EQ(t.position().x, 3.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(tween.isActive());
  run(0.5f);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndCanBeChanged) {
  Transform& a = spawn();
  tweens.moveTo(a, {4.0f, 0.0f, 0.0f}, 1.0f);
  // The default is taken when a tween is created, so a keeps out-quad. Halfway, out-quad gives 1 -
  // 0.5 * 0.5 = 0.75 of 4, which is 3, and in-quad gives 0.5 * 0.5 = 0.25 of 4, which is 1.
  tweens.setDefaultEase(Ease::InQuad);
  Transform& b = spawn();
  tweens.moveTo(b, {4.0f, 0.0f, 0.0f}, 1.0f);
  run(0.5f);
  EXPECT_NEAR(a.position().x, 3.0f, 1e-3f);
  EXPECT_NEAR(b.position().x, 1.0f, 1e-3f);
}

TEST_F(TweenTest, WorldAndLocalTargetsDifferUnderAMovedParent) {
  Transform& parent = spawn({10.0f, 0.0f, 0.0f});
  Transform& worldChild = spawn();
  Transform& localChild = spawn();
  worldChild.setParent(&parent, false);
  localChild.setParent(&parent, false);
  // Both get the same numbers in different spaces. With the parent at x = 10, the world target is
  // local (0, 0, 5), and the local target is world (20, 0, 5).
  tweens.moveTo(worldChild, {10.0f, 0.0f, 5.0f}, 0.5f);
  tweens.localMoveTo(localChild, {10.0f, 0.0f, 5.0f}, 0.5f);
  run(0.6f);
  EXPECT_NEAR(glm::distance(worldChild.localPosition(), glm::vec3(0.0f, 0.0f, 5.0f)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(localChild.position(), glm::vec3(20.0f, 0.0f, 5.0f)), 0.0f, 1e-5f);
}

struct LoopCase {
  const char* name;
  LoopType type;
  int loops;
  float at1_25;  // x a quarter into the second loop
  // Restart and odd yoyo counts end at 1, even yoyo counts at 0, and incremental adds 1 per loop,
  // so three loops end at 3.
  float atEnd;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name instead
// of the struct's bytes.
void PrintTo(const LoopCase& c, std::ostream* os) {
  *os << c.name;
}

class TweenLoopTest : public TweenFixture, public ::testing::WithParamInterface<LoopCase> {};

// x goes 0 -> 1 linearly in 1 s per loop.
TEST_P(TweenLoopTest, EndsWhereTheLoopTypeSays) {
  const LoopCase& c = GetParam();
  Transform& t = spawn();
  int completed = 0;
  tweens.moveTo(t, {1.0f, 0.0f, 0.0f}, 1.0f).ease(Ease::Linear).loops(c.loops, c.type).onComplete([&] {
    ++completed;
  });
  run(1.25f);
  EXPECT_NEAR(t.position().x, c.at1_25, 1e-3f);
  EXPECT_EQ(completed, 0);
  // The first run is subtracted so that the total is the loops plus 0.1 s: for three loops, 1.85 s
  // more makes 3.1 s.
  run(static_cast<float>(c.loops) - 1.25f + 0.1f);
  EXPECT_NEAR(t.position().x, c.atEnd, 1e-6f);
  EXPECT_EQ(completed, 1);
}

// The row names become part of the test names, so they have to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Types, TweenLoopTest,
    ::testing::Values(LoopCase{"RestartTwice", LoopType::Restart, 2, 0.25f, 1.0f},
                      LoopCase{"RestartThrice", LoopType::Restart, 3, 0.25f, 1.0f},
                      LoopCase{"YoyoTwice", LoopType::Yoyo, 2, 0.75f, 0.0f},
                      LoopCase{"YoyoThrice", LoopType::Yoyo, 3, 0.75f, 1.0f},
                      LoopCase{"IncrementalThrice", LoopType::Incremental, 3, 1.25f, 3.0f}),
    [](const ::testing::TestParamInfo<LoopCase>& row) { return std::string(row.param.name); });

TEST_F(TweenTest, EndlessLoopsNeverComplete) {
  Transform& t = spawn();
  int completed = 0;
  Tween tween =
      tweens.moveTo(t, {1.0f, 0.0f, 0.0f}, 0.5f).ease(Ease::Linear).loops(-1, LoopType::Yoyo).onComplete([&] {
        ++completed;
      });
  // 10.75 s is 21.5 loops of 0.5 s. Even yoyo loops run from 1 back to 0, so finishing the 22nd
  // lands on 0, not on the tween's end value.
  run(10.75f);
  EXPECT_TRUE(tween.isPlaying());
  EXPECT_EQ(completed, 0);
  EXPECT_NEAR(t.position().x, 0.5f, 1e-3f);  // halfway back in the 22nd loop
  tween.complete();
  EXPECT_FLOAT_EQ(t.position().x, 0.0f);  // the end of that loop
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, RelativeEndAndStartValueAreReadWhenTheDelayEnds) {
  Transform& t = spawn({2.0f, 0.0f, 0.0f});
  tweens.moveTo(t, {1.0f, 0.0f, 0.0f}, 0.5f).relative().delay(0.5f).ease(Ease::Linear);
  run(0.4f);
  EXPECT_FLOAT_EQ(t.position().x, 2.0f);
  t.setPosition({5.0f, 0.0f, 0.0f});  // moved by something else while the tween waits
  // At 0.75 s the tween is 0.25 s past its delay, half of the way from 5 to 5 + 1. A start read at
  // creation would have given 2.5 instead.
  run(0.35f);
  EXPECT_NEAR(t.position().x, 5.5f, 1e-3f);
  run(0.5f);
  EXPECT_FLOAT_EQ(t.position().x, 6.0f);
}

TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensOnly) {
  Transform& scaled = spawn();
  Transform& real = spawn();
  tweens.moveTo(scaled, {1.0f, 0.0f, 0.0f}, 1.0f).ease(Ease::Linear);
  tweens.moveTo(real, {1.0f, 0.0f, 0.0f}, 1.0f).ease(Ease::Linear).unscaled();
  run(0.25f);
  world.time().setTimeScale(0.0f);
  run(0.5f);
  EXPECT_NEAR(scaled.position().x, 0.25f, 1e-3f);
  EXPECT_NEAR(real.position().x, 0.75f, 1e-3f);
  // Scaled time gains 0.1 * 2 = 0.2 on top of the 0.25 from before the freeze. The unscaled tween
  // has 0.25 + 0.5 + 0.1 = 0.85 whatever the scale.
  world.time().setTimeScale(2.0f);
  run(0.1f);
  EXPECT_NEAR(scaled.position().x, 0.45f, 1e-3f);
  EXPECT_NEAR(real.position().x, 0.85f, 1e-3f);
}

struct TurnCase {
  const char* name;
  float fromYaw;
  float toYaw;
  float midYaw;  // the shortest way passes here
};

void PrintTo(const TurnCase& c, std::ostream* os) {
  *os << c.name;
}

class ShortestTurnTest : public TweenFixture, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(ShortestTurnTest, RotationTakesTheShortestWay) {
  const TurnCase& c = GetParam();
  Transform& parent = spawn();
  // A tilted parent makes world and local rotation differ, so mixing up the two spaces would show
  // in one of the children.
  parent.setRotation(about(90.0f, kRight));
  Transform& global = spawn();
  Transform& local = spawn();
  global.setParent(&parent, false);
  local.setParent(&parent, false);
  global.setRotation(about(c.fromYaw, kUp));
  local.setLocalRotation(about(c.fromYaw, kUp));
  tweens.rotateTo(global, about(c.toYaw, kUp), 1.0f).ease(Ease::Linear);
  tweens.localRotateTo(local, about(c.toYaw, kUp), 1.0f).ease(Ease::Linear);
  run(0.5f);
  EXPECT_LT(degreesBetween(global.rotation(), about(c.midYaw, kUp)), 0.5f);
  EXPECT_LT(degreesBetween(local.localRotation(), about(c.midYaw, kUp)), 0.5f);
  run(0.6f);
  EXPECT_LT(degreesBetween(global.rotation(), about(c.toYaw, kUp)), 1e-3f);
  EXPECT_LT(degreesBetween(local.localRotation(), about(c.toYaw, kUp)), 1e-3f);
}

// From 170 to -170 is 20 degrees through 180, not 340 through 0. From 0 to 270 is 90 degrees
// backwards, so the middle is -45.
INSTANTIATE_TEST_SUITE_P(Turns, ShortestTurnTest,
                         ::testing::Values(TurnCase{"ThreeQuartersIsAQuarterBack", 0.0f, 270.0f, -45.0f},
                                           TurnCase{"AcrossTheBack", 170.0f, -170.0f, 180.0f},
                                           TurnCase{"PlainQuarter", 0.0f, 90.0f, 45.0f}),
                         [](const ::testing::TestParamInfo<TurnCase>& row) {
                           return std::string(row.param.name);
                         });

TEST_F(TweenTest, WholeTurnsReturnToTheStartEveryLoop) {
  Transform& t = spawn();
  const glm::quat start = about(30.0f, kRight);
  t.setLocalRotation(start);
  // A 360 degree turn ends on the rotation it started from, so blending between the two end
  // rotations would show no movement. The samples at a quarter and a half turn prove that the
  // angle itself is swept. They multiply the turn on the right of the start, which makes it a turn
  // about the object's own axis.
  tweens.rotateBy(t, {0.0f, 360.0f, 0.0f}, 1.0f).ease(Ease::Linear).loops(3);
  for (int loop = 0; loop < 3; ++loop) {
    run(0.25f);
    EXPECT_LT(degreesBetween(t.localRotation(), start * about(90.0f, kUp)), 0.5f) << "loop " << loop;
    run(0.25f);
    EXPECT_LT(degreesBetween(t.localRotation(), start * about(180.0f, kUp)), 0.5f) << "loop " << loop;
    run(0.5f);
    EXPECT_LT(degreesBetween(t.localRotation(), start), 0.5f) << "loop " << loop;
  }
}

TEST_F(TweenTest, JumpReachesItsHeightHalfwayThroughEachHop) {
  Transform& once = spawn();
  Transform& twice = spawn();
  tweens.jump(once, {4.0f, 0.0f, 0.0f}, 2.0f, 1.0f).ease(Ease::Linear);
  tweens.jump(twice, {4.0f, 0.0f, 0.0f}, 2.0f, 1.0f, 2).ease(Ease::Linear);
  // The heights follow a parabola, 4 * height * p * (1 - p). At 0.25 s the single hop has p = 0.25
  // and is 8 * 0.25 * 0.75 = 1.5 high, while the first of the two hops is at its middle, 2 high.
  // At 0.5 s that one is back on the ground between hops.
  run(0.25f);
  EXPECT_NEAR(once.position().y, 1.5f, 1e-3f);
  EXPECT_NEAR(twice.position().y, 2.0f, 1e-3f);
  run(0.25f);
  EXPECT_NEAR(glm::distance(once.position(), glm::vec3(2.0f, 2.0f, 0.0f)), 0.0f, 1e-3f);
  EXPECT_NEAR(twice.position().y, 0.0f, 1e-3f);
  run(0.6f);
  EXPECT_EQ(once.position(), glm::vec3(4.0f, 0.0f, 0.0f));
  EXPECT_EQ(twice.position(), glm::vec3(4.0f, 0.0f, 0.0f));
}

TEST_F(TweenTest, JumpEasingPacesTheTravelButNotTheHop) {
  Transform& t = spawn({0.0f, 1.0f, 0.0f});
  tweens.jump(t, {4.0f, 1.0f, 0.0f}, 3.0f, 1.0f);  // default out-quad
  // Out-quad has covered 0.75 of the 4 units in x by half time. The hop follows plain time, so it
  // is at its peak then, 3 above the y of 1.
  run(0.5f);
  EXPECT_NEAR(t.position().x, 3.0f, 1e-3f);
  EXPECT_NEAR(t.position().y, 4.0f, 1e-3f);
}

TEST_F(TweenTest, PunchSwingsBothWaysAndComesBackToTheStart) {
  Transform& elastic = spawn({1.0f, 0.0f, 0.0f});
  Transform& stiff = spawn({1.0f, 0.0f, 0.0f});
  tweens.punchPosition(elastic, {0.5f, 0.0f, 0.0f}, 1.0f, 4, 1.0f);
  tweens.punchPosition(stiff, {0.5f, 0.0f, 0.0f}, 1.0f, 4, 0.0f);
  float elasticMin = 1.0f;
  float elasticMax = 1.0f;
  float stiffMin = 1.0f;
  // 59 frames stop one short of the 1 s duration, so the extremes come from the swing itself. The
  // 0.1 s run below then crosses the end.
  for (int i = 0; i < 59; ++i) {
    world.step(kFrame);
    elasticMin = std::min(elasticMin, elastic.position().x);
    elasticMax = std::max(elasticMax, elastic.position().x);
    stiffMin = std::min(stiffMin, stiff.position().x);
  }
  EXPECT_NEAR(elasticMax, 1.5f, 0.01f);  // the full punch at the first peak
  EXPECT_LT(elasticMin, 0.7f);           // and well past the start the other way
  EXPECT_GE(stiffMin, 1.0f - 1e-6f);     // no elasticity: never past the start
  run(0.1f);
  EXPECT_FLOAT_EQ(elastic.position().x, 1.0f);
  EXPECT_FLOAT_EQ(stiff.position().x, 1.0f);
}

TEST_F(TweenTest, PunchRotationLoopsForEverAndEachLoopEndsAtTheStart) {
  Transform& padlock = spawn();
  const glm::quat start = about(10.0f, kUp);
  padlock.setLocalRotation(start);
  tweens.punchRotation(padlock, {20.0f, 0.0f, 0.0f}, 2.0f, 4, 1.0f).loops(-1).ease(Ease::Linear);
  float widest = 0.0f;
  // 60 frames cover the first half of the 2 s loop, which includes the widest swing. The later
  // checks fall at 2 s and 4 s, the ends of the first and second loops.
  for (int i = 0; i < 60; ++i) {
    world.step(kFrame);
    widest = std::max(widest, degreesBetween(padlock.localRotation(), start));
  }
  EXPECT_NEAR(widest, 20.0f, 0.5f);
  run(1.0f);
  EXPECT_LT(degreesBetween(padlock.localRotation(), start), 0.05f);
  run(2.0f);
  EXPECT_LT(degreesBetween(padlock.localRotation(), start), 0.05f);
}

TEST_F(TweenTest, PunchScaleEndsOnTheStartScale) {
  Transform& t = spawn();
  t.setLocalScale(glm::vec3(2.0f));
  tweens.punchScale(t, glm::vec3(0.5f), 0.5f, 6, 0.5f);
  run(0.2f);
  EXPECT_GT(glm::distance(t.localScale(), glm::vec3(2.0f)), 0.1f);
  run(0.35f);
  EXPECT_EQ(t.localScale(), glm::vec3(2.0f));
}

// Position samples of a shake in a fresh world seeded with `seed`.
std::vector<glm::vec3> shakeSamples(std::uint32_t seed, bool rotation) {
  // Declared before the world, the manager is destroyed after it, and it is taken out of the world
  // before either goes.
  engine::TweenManager tweens;
  engine::World world(seed);
  world.addSystem(engine::FramePhase::Tweens, tweens);
  Transform& t = world.createGameObject().transform();
  t.setLocalPosition({1.0f, 2.0f, 3.0f});
  engine::ShakeOptions options;
  options.vibrato = 20;
  if (rotation) {
    tweens.shakeRotation(t, glm::vec3(9.0f), 1.0f, options);
  } else {
    tweens.shakePosition(t, glm::vec3(0.5f), 1.0f, options);
  }
  std::vector<glm::vec3> samples;
  // The shake lasts 1 s, or 60 frames, so the last sample is taken after it has ended.
  for (int i = 0; i < 70; ++i) {
    world.step(1.0f / 60.0f);
    samples.push_back(rotation ? t.localEulerAngles() : t.localPosition());
  }
  world.removeSystem(tweens);
  return samples;
}

TEST(ShakeTest, RepeatsExactlyWithTheSameSeed) {
  for (bool rotation : {false, true}) {
    const auto a = shakeSamples(7, rotation);
    const auto b = shakeSamples(7, rotation);
    const auto c = shakeSamples(8, rotation);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
  }
}

TEST(ShakeTest, StaysWithinItsStrengthAndReturnsToTheStart) {
  const auto samples = shakeSamples(3, false);
  const glm::vec3 start{1.0f, 2.0f, 3.0f};
  float largest = 0.0f;
  for (const glm::vec3& p : samples) {
    const glm::vec3 d = glm::abs(p - start);
    largest = std::max({largest, d.x, d.y, d.z});
  }
  // The lower bound shows that the shake really moved; a target that stood still would pass the
  // other two checks.
  EXPECT_GT(largest, 0.2f);
  EXPECT_LE(largest, 0.5f + 1e-5f);
  EXPECT_EQ(samples.back(), start);
}

TEST_F(TweenTest, ShakeDrawsFromTheWorldsRandomSource) {
  Transform& t = spawn();
  // A second source with seed 1 predicts the world's numbers, which needs the fixture's world to
  // start from the same state. The shake may take exactly one number by the end of its first
  // frame, so the next one from the world must be the probe's second.
  engine::Random probe(1);
  probe.next();
  const std::uint32_t secondDraw = probe.next();
  tweens.shakePosition(t, glm::vec3(1.0f), 0.5f);
  world.step(kFrame);
  EXPECT_EQ(world.random().next(), secondDraw);
}

TEST_F(TweenTest, ValueTweensDriveAGetterAndSetter) {
  // These tweens have no target whose destruction would stop them, so the captured variables have
  // to live until the tweens finish.
  float volume = 0.2f;
  tweens
      .floatTo(
          nullptr, [&] { return volume; }, [&](float v) { volume = v; }, 1.0f, 0.5f)
      .ease(Ease::Linear);
  glm::vec2 offset{0.0f};
  tweens.vec2To(
      nullptr, [&] { return offset; }, [&](const glm::vec2& v) { offset = v; }, {2.0f, -2.0f}, 0.5f);
  glm::vec3 centre{0.0f};
  tweens
      .vec3To(
          nullptr, [&] { return centre; }, [&](const glm::vec3& v) { centre = v; }, {0.0f, 0.0f, 1.0f}, 0.5f)
      .relative();
  run(0.25f);
  EXPECT_NEAR(volume, 0.6f, 1e-3f);
  run(0.3f);
  EXPECT_FLOAT_EQ(volume, 1.0f);
  EXPECT_EQ(offset, glm::vec2(2.0f, -2.0f));
  EXPECT_EQ(centre, glm::vec3(0.0f, 0.0f, 1.0f));
}

TEST_F(TweenTest, FlashingColourEndsOnItsOwnColourWithAnEvenCount) {
  auto& even = world.createGameObject().addComponent<Tinted>();
  auto& odd = world.createGameObject().addComponent<Tinted>();
  const glm::vec4 red{1.0f, 0.0f, 0.0f, 1.0f};
  colourTween(even, red, 0.3f).ease(Ease::Flash).flashes(8);
  colourTween(odd, red, 0.3f).ease(Ease::Flash).flashes(3);
  // 0.05 of 0.3 s is a sixth, and a sixth of 8 flashes is 1.33. The first flash reaches red with
  // green at 0, and a third of the second brings green back to 1/3. An even count ends on the way
  // back, an odd one on red.
  run(0.05f);
  EXPECT_NEAR(even.colour.g, 1.0f / 3.0f, 1e-3f);  // a third of the way back from the first red
  run(0.3f);
  EXPECT_EQ(even.colour, glm::vec4(1.0f));
  EXPECT_EQ(odd.colour, red);
}

TEST_F(TweenTest, CustomCurveShapesTheProgress) {
  Transform& t = spawn();
  tweens.moveTo(t, {1.0f, 0.0f, 0.0f}, 1.0f).ease([](float p) { return p < 0.5f ? 0.0f : 1.0f; });
  run(0.45f);
  EXPECT_FLOAT_EQ(t.position().x, 0.0f);
  run(0.1f);
  EXPECT_FLOAT_EQ(t.position().x, 1.0f);
}

TEST_F(TweenTest, DestroyedTargetStopsSilently) {
  auto& tinted = world.createGameObject().addComponent<Tinted>();
  Transform& moved = spawn();
  int calls = 0;
  Tween colour = colourTween(tinted, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f)
                     .onUpdate([&] { ++calls; })
                     .onComplete([&] { ++calls; })
                     .onKill([&] { ++calls; });
  Tween move =
      tweens.moveTo(moved, {1.0f, 0.0f, 0.0f}, 1.0f).onComplete([&] { ++calls; }).onKill([&] { ++calls; });
  run(0.25f);
  world.destroy(tinted.gameObject());
  world.destroy(moved.gameObject());
  world.step(kFrame);  // still alive during this frame, gone at its end
  // Taken after the step because the colour tween may still update in the frame that destroys its
  // target.
  const int before = calls;
  run(1.0f);  // the tweens must neither call back nor touch the freed objects
  EXPECT_EQ(calls, before);
  EXPECT_FALSE(colour.isActive());
  EXPECT_FALSE(move.isActive());
  EXPECT_EQ(tweens.activeCount(), 0u);
  // A handle whose tween is already gone ignores the request, even when asked to complete.
  colour.kill(true);
  EXPECT_EQ(calls, before);
}

TEST_F(TweenTest, DestroyedTargetDuringTheDelayNeverStarts) {
  auto& tinted = world.createGameObject().addComponent<Tinted>();
  bool called = false;
  colourTween(tinted, glm::vec4(0.0f), 0.5f).delay(0.5f).onKill([&] { called = true; });
  // The target goes at 0.2 s, inside the 0.5 s delay, and the run goes on past 1 s, when the tween
  // would have finished.
  run(0.2f);
  world.destroy(tinted.gameObject());
  run(1.0f);
  EXPECT_FALSE(called);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndCompletesOnce) {
  Transform& t = spawn();
  int completed = 0;
  int killed = 0;
  Tween tween =
      tweens.moveTo(t, {2.0f, 0.0f, 0.0f}, 1.0f).onComplete([&] { ++completed; }).onKill([&] { ++killed; });
  run(0.25f);
  tween.kill(true);
  EXPECT_EQ(t.position().x, 2.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(killed, 1);
  tween.kill(true);
  run(1.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(killed, 1);
}

TEST_F(TweenTest, KillWithoutCompleteLeavesTheValueAndSkipsCompletion) {
  Transform& t = spawn();
  int completed = 0;
  int killed = 0;
  Tween tween = tweens.moveTo(t, {2.0f, 0.0f, 0.0f}, 1.0f)
                    .ease(Ease::Linear)
                    .onComplete([&] { ++completed; })
                    .onKill([&] { ++killed; });
  run(0.5f);
  // Linear progress at 0.5 s is 1 of 2, and the value stays there. The kill callback runs even
  // though completion is skipped.
  tween.kill();
  run(1.0f);
  EXPECT_NEAR(t.position().x, 1.0f, 1e-3f);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(killed, 1);
  EXPECT_FALSE(tween.isActive());
}

TEST_F(TweenTest, KillByTargetReachesOnlyThatTargetsTweens) {
  Transform& a = spawn();
  Transform& b = spawn();
  int completed = 0;
  tweens.moveTo(a, {1.0f, 0.0f, 0.0f}, 1.0f).onComplete([&] { ++completed; });
  tweens.scaleTo(a, 3.0f, 1.0f).delay(2.0f).onComplete([&] { ++completed; });
  Tween other = tweens.moveTo(b, {1.0f, 0.0f, 0.0f}, 1.0f);
  run(0.1f);
  EXPECT_TRUE(tweens.isTweening(a));
  // The scale tween is still in its 2 s delay, but it counts and is brought to its end like the
  // running one.
  EXPECT_EQ(tweens.kill(a.gameObject(), true), 2);  // the game object stands for its transform
  EXPECT_EQ(completed, 2);
  EXPECT_EQ(a.position().x, 1.0f);
  EXPECT_EQ(a.localScale(), glm::vec3(3.0f));
  EXPECT_FALSE(tweens.isTweening(a));
  EXPECT_TRUE(other.isActive());
  EXPECT_EQ(tweens.kill(b, false), 1);
  EXPECT_EQ(tweens.kill(b, false), 0);
}

TEST_F(TweenTest, KillingTheTargetFromItsOwnCallbackIsSafe) {
  Transform& t = spawn();
  int completions = 0;
  int kills = 0;
  // With the default out-quad, x passes 0.3 on the fifth frame, where 1 - (25/30)^2 is about
  // 0.306, before the 0.2 s rotation could finish. That kill completes tweens whose own callbacks
  // kill the same target again. If a nested call could pick up a tween already being finished, the
  // counts below would exceed 3.
  tweens.moveTo(t, {1.0f, 0.0f, 0.0f}, 0.5f).onUpdate([&] {
    if (t.position().x > 0.3f) tweens.kill(t, true);
  });
  for (int i = 0; i < 3; ++i) {
    tweens.scaleTo(t, 2.0f, 5.0f).onComplete([&] { ++completions; }).onKill([&] {
      ++kills;
      tweens.kill(t, true);  // again, from inside the kill callback
    });
  }
  tweens.localRotateTo(t, about(90.0f, kUp), 0.2f).onComplete([&] { tweens.kill(t); });
  run(1.0f);
  EXPECT_EQ(completions, 3);
  EXPECT_EQ(kills, 3);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, HandlesGoInactiveAndStayInactiveWhenTheSlotIsReused) {
  Transform& t = spawn();
  Tween first = tweens.moveTo(t, {1.0f, 0.0f, 0.0f}, 0.1f);
  run(0.2f);
  EXPECT_FALSE(first.isActive());
  Tween second = tweens.moveTo(t, {2.0f, 0.0f, 0.0f}, 1.0f);
  EXPECT_EQ(second.id().index, first.id().index);
  EXPECT_NE(second.id().generation, first.id().generation);
  // The old handle has the same index as the new tween but another generation, so these calls must
  // not reach the tween that took over the slot.
  first.kill();
  first.pause();
  EXPECT_TRUE(second.isPlaying());
  EXPECT_FALSE(Tween().isActive());
}

TEST_F(TweenTest, PausedTweensHoldTheirPlace) {
  Transform& t = spawn();
  Tween tween = tweens.moveTo(t, {1.0f, 0.0f, 0.0f}, 1.0f).ease(Ease::Linear);
  run(0.25f);
  tween.pause();
  EXPECT_TRUE(tween.isActive());
  EXPECT_FALSE(tween.isPlaying());
  run(1.0f);
  EXPECT_NEAR(t.position().x, 0.25f, 1e-3f);
  tween.play();
  run(0.5f);
  EXPECT_NEAR(t.position().x, 0.75f, 1e-3f);
}

TEST_F(TweenTest, TweensAdvanceInCreationOrder) {
  float value = 0.0f;
  std::vector<int> order;
  for (int i = 1; i <= 3; ++i) {
    tweens
        .floatTo(
            nullptr, [&] { return value; }, [&](float v) { value = v; }, static_cast<float>(i), 1.0f)
        .onUpdate([&order, i] { order.push_back(i); });
  }
  // One step gives one update per tween, so the list shows the order within a single frame.
  world.step(kFrame);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  run(1.0f);
  EXPECT_FLOAT_EQ(value, 3.0f);  // the last created writes last
}

TEST_F(TweenTest, TweenCreatedInACallbackStartsOnTheNextTick) {
  Transform& t = spawn();
  Tween follow;
  tweens.moveTo(t, {1.0f, 0.0f, 0.0f}, 0.09f).onComplete([&] {
    follow = tweens.moveTo(t, {1.0f, 5.0f, 0.0f}, 1.0f).ease(Ease::Linear);
  });
  // A duration of 0.09 s is 5.4 frames, so the first tween completes on the sixth, the last frame
  // of this run. The follower therefore exists but has not advanced, and one more step gives it
  // exactly one frame.
  run(0.1f);
  ASSERT_TRUE(follow.isActive());
  EXPECT_EQ(follow.elapsed(), 0.0f);
  EXPECT_EQ(t.position().y, 0.0f);
  world.step(kFrame);
  EXPECT_NEAR(follow.elapsed(), kFrame, 1e-6f);
}

TEST_F(TweenTest, ZeroDurationLandsOnTheEndAtTheFirstTick) {
  Transform& t = spawn();
  int completed = 0;
  // With no length, an endless count of loops would have no end to reach, so the tween completes
  // on the first tick despite loops(-1).
  tweens.scaleTo(t, 4.0f, 0.0f).loops(-1).onComplete([&] { ++completed; });
  world.step(kFrame);
  EXPECT_EQ(t.localScale(), glm::vec3(4.0f));
  EXPECT_EQ(completed, 1);
}

}  // namespace
