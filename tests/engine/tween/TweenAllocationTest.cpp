/*
 * Checks that once ten thousand endless tweens are playing, neither stepping them nor replacing
 * some of them allocates memory. The test starts the tweens, lets them run, then measures two
 * stretches of work with a counter and expects zero from both. The kinds are mixed, so transform,
 * punch, shake and value tweens take over each other's freed slots.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/counting/AllocationCounter.h"
#include "TweenFixture.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Transform;
using engine::Tween;

class TweenAllocationTest : public TweenFixture {
 protected:
  template <class F>
  static long allocationsDuring(F&& work) {
    const AllocationCounter counter;
    work();
    return counter.count();
  }

  // One of several kinds of endless tween, chosen by `i`.
  Tween loopingTween(int i) {
    Transform& t = *targets[static_cast<std::size_t>(i) % targets.size()];
    // Kind repeats every 5 and duration every 7, so 35 consecutive values of i cover each pairing,
    // from 0.3 to 0.9 s.
    const float duration = 0.3f + 0.1f * static_cast<float>(i % 7);
    switch (i % 5) {
      case 0:
        return tweens.localMoveTo(t, {1.0f, 2.0f, 3.0f}, duration).loops(-1, LoopType::Yoyo);
      case 1:
        return tweens.rotateBy(t, {0.0f, 360.0f, 0.0f}, duration).ease(Ease::Flash).loops(-1);
      case 2:
        return tweens.punchScale(t, glm::vec3(0.2f), duration, 4, 0.5f).loops(-1);
      case 3:
        return tweens.shakeRotation(t, glm::vec3(5.0f), duration).loops(-1);
      default:
        return tweens
            .floatTo(
                &t, [this] { return level; }, [this](float v) { level = v; }, 1.0f, duration)
            .ease(Ease::OutElastic)
            .loops(-1, LoopType::Incremental)
            .onUpdate([this] { ++updates; });
    }
  }

  std::vector<Transform*> targets;
  float level = 0.0f;
  long updates = 0;
};

TEST_F(TweenAllocationTest, SteadyPlayAndSlotReuseAllocateNothing) {
  for (int i = 0; i < 100; ++i) targets.push_back(&spawn());
  std::vector<Tween> live;
  live.reserve(10000);
  for (int i = 0; i < 10000; ++i) live.push_back(loopingTween(i));
  // This run is outside the measurement, so anything allocated while the tweens start does not
  // count.
  run(0.5f);

  EXPECT_EQ(allocationsDuring([&] { run(1.0f); }), 0);
  EXPECT_GT(updates, 0);
  EXPECT_EQ(tweens.activeCount(), 10000u);

  // Replacing tweens and building sequences out of freed slots.
  EXPECT_EQ(
      allocationsDuring([&] {
        for (int i = 0; i < 500; ++i) {
          live[static_cast<std::size_t>(i)].kill();
          live[static_cast<std::size_t>(i)] = loopingTween(i + 1);
        }
        // Thirty tweens are killed and not replaced, three for each sequence below. The sequences
        // last 0.2 s, so the 0.5 s run finishes them and 9970 tweens remain.
        for (int i = 500; i < 530; ++i) live[static_cast<std::size_t>(i)].kill();
        for (int i = 0; i < 10; ++i) {
          engine::Sequence seq = tweens.sequence();
          seq.append(tweens.scaleTo(*targets[0], 2.0f, 0.1f)).appendInterval(0.1f).appendCallback([this] {
            ++updates;
          });
        }
        run(0.5f);
      }),
      0);
  EXPECT_EQ(tweens.activeCount(), 10000u - 30u);
}

}  // namespace
