// Frame-loop cost of behaviours, timers and tweens, and the heap allocations of a steady frame.
//   build/release/bench/bench_frame_loop
// time_per_* counters are seconds per item with an SI prefix (2.1n = 2.1 ns).
#include <benchmark/benchmark.h>

#include "bench/SmokeRun.h"
#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "tests/support/counting/AllocationCounter.h"

namespace {

const int kCount = SmokeRun::pick(10000, 100);
constexpr float kFrame = 1.0f / 60.0f;

// Moves its object a little every frame: the typical cost of a game behaviour's update.
class Mover : public engine::Behaviour {
  ENGINE_COMPONENT(Mover)

 public:
  void update() override {
    glm::vec3 p = transform().localPosition();
    p.x += 0.01f * time().deltaTime();
    transform().setLocalPosition(p);
  }
};

// Keeps one timer alive for ever: each time it fires it starts the next one.
class Ticker : public engine::Behaviour {
  ENGINE_COMPONENT(Ticker)

 public:
  long long fired = 0;
  void start() override { arm(); }
  void arm() {
    startTimer(random().range(0.05f, 0.5f), [this] {
      ++fired;
      arm();
    });
  }
};

template <class T>
void populate(engine::World& world, int count) {
  for (int i = 0; i < count; ++i) world.createGameObject("o").addComponent<T>();
}

void reportAllocations(benchmark::State& state, const AllocationCounter& counter) {
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(counter.count()) / static_cast<double>(state.iterations()));
}

// Warms up, then measures steady frames; `perItem` names the per-item time counter.
void measureFrames(benchmark::State& state, engine::World& world, const char* perItem) {
  for (int i = 0; i < SmokeRun::pick(120, 2); ++i) world.step(kFrame);
  const AllocationCounter allocations;
  for (auto _ : state) world.step(kFrame);
  reportAllocations(state, allocations);
  if (perItem != nullptr) {
    state.counters[perItem] = benchmark::Counter(
        kCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  }
}

void BM_BehaviourUpdates(benchmark::State& state) {
  engine::World world;
  populate<Mover>(world, kCount);
  measureFrames(state, world, "time_per_behaviour");
}
BENCHMARK(BM_BehaviourUpdates)->Unit(benchmark::kMicrosecond)->Apply(SmokeRun::once);

void BM_LiveTimers(benchmark::State& state) {
  engine::World world;
  populate<Ticker>(world, kCount);
  measureFrames(state, world, "time_per_timer");
  state.counters["live_timers"] = static_cast<double>(world.timers().liveCount());
}
BENCHMARK(BM_LiveTimers)->Unit(benchmark::kMicrosecond)->Apply(SmokeRun::once);

// Bobs up and down for ever, and turns, with two endless yoyo tweens.
void startBobbing(engine::TweenManager& tweens, engine::Transform& t, int i) {
  const float period = 0.5f + 0.001f * static_cast<float>(i % 500);
  tweens.localMoveTo(t, {0.0f, 1.0f, 0.0f}, period)
      .loops(-1, engine::LoopType::Yoyo)
      .ease(engine::Ease::InOutSine);
}

void BM_LiveTweens(benchmark::State& state) {
  engine::TweenManager tweens;
  engine::World world;
  world.addSystem(engine::FramePhase::Tweens, tweens);
  for (int i = 0; i < kCount; ++i) startBobbing(tweens, world.createGameObject("o").transform(), i);
  measureFrames(state, world, "time_per_tween");
  state.counters["live_tweens"] = static_cast<double>(tweens.activeCount());
}
BENCHMARK(BM_LiveTweens)->Unit(benchmark::kMicrosecond)->Apply(SmokeRun::once);

// All three at once, as in a busy level: the allocation count here is the steady-state figure.
void BM_SteadyFrame(benchmark::State& state) {
  engine::TweenManager tweens;
  engine::World world;
  world.addSystem(engine::FramePhase::Tweens, tweens);
  for (int i = 0; i < kCount; ++i) {
    engine::GameObject& o = world.createGameObject("o");
    o.addComponent<Mover>();
    o.addComponent<Ticker>();
    startBobbing(tweens, o.transform(), i);
  }
  measureFrames(state, world, nullptr);
  state.counters["behaviours"] = static_cast<double>(world.liveBehaviourCount());
  state.counters["timers"] = static_cast<double>(world.timers().liveCount());
  state.counters["tweens"] = static_cast<double>(tweens.activeCount());
}
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMicrosecond)->Apply(SmokeRun::once);

}  // namespace

BENCHMARK_MAIN();
