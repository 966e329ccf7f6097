// Navigation: building the mesh of a six-step map, and agents walking at targets that move every
// frame, with the heap allocations of a steady frame.
//   build/release/bench/bench_navigation
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <glm/mat4x4.hpp>
#include <vector>

#include "bench/SmokeRun.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshGeometry.h"
#include "tests/support/counting/AllocationCounter.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kSteps = 6;

// Where a step's 6 × 6 m pad is and how deep its lane runs in front of it (along -z, towards the
// pad's enemies' side of the previous step).
struct Step {
  glm::vec3 pad;  // centre of the pad's top
  float laneLength;
};

void addSlab(engine::NavMeshGeometry& g, const glm::vec3& topCenter, float width, float depth) {
  g.addBox(glm::mat4(1.0f), topCenter - glm::vec3(0, 0.25f, 0), {width, 0.5f, depth});
}

// Six steps one after another along +z: each a pad with a 10 m wide lane of 15 to 20 m in front
// of it, where its enemies walk, a few crates on the lane, and a 5 m ramp up or down from the end
// of the previous lane to the pad when the step is higher or lower.
std::array<Step, kSteps> sixStepMap(engine::NavMeshGeometry& g) {
  static constexpr std::array<float, kSteps> kLanes{15, 18, 20, 16, 17, 19};
  static constexpr std::array<float, kSteps> kHeights{0, 1, 1, 2.5f, 1.5f, 0.5f};
  std::array<Step, kSteps> steps{};
  float z = 0.0f;
  for (int i = 0; i < kSteps; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const float h = kHeights[k];
    steps[k] = {{0, h, z}, kLanes[k]};
    addSlab(g, {0, h, z}, 6, 6);
    const float laneStart = z + 3.0f;
    const float laneEnd = laneStart + kLanes[k];
    addSlab(g, {0, h, (laneStart + laneEnd) * 0.5f}, 10, kLanes[k]);
    for (int c = 0; c < 3; ++c)
      g.addBox(glm::mat4(1.0f), {-3.0f + 3.0f * static_cast<float>(c), h + 0.5f, laneStart + 4.0f + 4.0f * c},
               glm::vec3(1.0f));
    if (i + 1 < kSteps) {
      const float next = kHeights[k + 1];
      g.addTriangle({-2, h, laneEnd}, {2, h, laneEnd}, {2, next, laneEnd + 5});
      g.addTriangle({-2, h, laneEnd}, {2, next, laneEnd + 5}, {-2, next, laneEnd + 5});
    }
    z = laneEnd + 5.0f + 3.0f;
  }
  return steps;
}

void BM_BuildSixStepMap(benchmark::State& state) {
  engine::World world;
  engine::NavMesh nav(world);
  engine::NavMeshGeometry geometry;
  sixStepMap(geometry);
  for (auto _ : state) {
    if (!nav.build(geometry)) state.SkipWithError("the map built nothing");
  }
  state.counters["polygons"] = nav.polygonCount();
  state.counters["triangles"] = static_cast<double>(geometry.triangleCount());
}
BENCHMARK(BM_BuildSixStepMap)->Unit(benchmark::kMillisecond)->Apply(SmokeRun::once);

// Agents spread over the lanes walk at their step's pad, where the ninja sways left and right, so
// every agent's destination moves every frame. Every 8 s they turn back to the far ends of their
// lanes (a new search for each), so the crowd keeps walking instead of piling up.
class Stage {
 public:
  Stage(int agents, float followStep) : follow_(followStep) {
    engine::NavMeshGeometry geometry;
    steps_ = sixStepMap(geometry);
    nav_.build(geometry);
    for (int i = 0; i < agents; ++i) {
      const Step& s = steps_[static_cast<std::size_t>(i % kSteps)];
      const int row = i / kSteps;
      const glm::vec3 at = s.pad + glm::vec3(-4.0f + 1.3f * static_cast<float>(row % 7), 0.0f,
                                             s.laneLength - 1.0f - 1.5f * static_cast<float>(row / 7));
      engine::GameObject& o = world_.createGameObject("Enemy");
      o.transform().setPosition(at);
      auto& agent = o.addComponent<engine::NavMeshAgent>();
      agent.setSpeed(2.0f + 0.1f * static_cast<float>(i % 15));
      agent.setStoppingDistance(1.5f);
      agents_.push_back(&agent);
      homes_.push_back(at);
    }
  }

  void frame() {
    ++frame_;
    const bool toPads = (frame_ / (8 * 60)) % 2 == 0;
    const float sway = std::sin(static_cast<float>(frame_) * kFrame) * 1.5f;
    for (std::size_t i = 0; i < agents_.size(); ++i) {
      const Step& s = steps_[i % kSteps];
      const glm::vec3 target = toPads ? s.pad + glm::vec3(sway, 0, 0) : homes_[i];
      // A jump of the target larger than the follow step forces a new search for the path.
      agents_[i]->setDestination(target + glm::vec3(0, 0, follow_ * static_cast<float>(frame_ % 2)));
    }
    world_.step(kFrame);
  }

  int placed() const { return nav_.agentCount(); }

 private:
  engine::World world_;
  engine::NavMesh nav_{world_};
  std::array<Step, kSteps> steps_{};
  std::vector<engine::NavMeshAgent*> agents_;
  std::vector<glm::vec3> homes_;
  float follow_;
  long frame_ = 0;
};

void measureStage(benchmark::State& state, float followStep) {
  Stage stage(static_cast<int>(state.range(0)), followStep);
  // Through a turn back and into steady walking.
  for (int i = 0; i < SmokeRun::pick(20 * 60, 2); ++i) stage.frame();
  const AllocationCounter allocations;
  for (auto _ : state) stage.frame();
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations.count()) / static_cast<double>(state.iterations()));
  state.counters["agents"] = stage.placed();
}

// Targets that drift each frame: their paths' ends slide over the mesh.
void BM_AgentsFollowingMovingTargets(benchmark::State& state) {
  measureStage(state, 0.0f);
}
BENCHMARK(BM_AgentsFollowingMovingTargets)
    ->Arg(30)
    ->Arg(60)
    ->Arg(100)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(SmokeRun::once);

// Targets that jump 2 m back and forth each frame: a full path search per agent per frame.
void BM_AgentsSearchingEveryFrame(benchmark::State& state) {
  measureStage(state, 2.0f);
}
BENCHMARK(BM_AgentsSearchingEveryFrame)->Arg(100)->Unit(benchmark::kMicrosecond)->Apply(SmokeRun::once);

}  // namespace

BENCHMARK_MAIN();
