// Frames of 100 enemies walking on a navigation mesh, 50 of which break into pooled fragments in
// one frame: median and worst frame, the fracturing frame itself, and the heap allocations of the
// fracturing frame and of the frames after it. The other 50 then break in one frame too, taking
// back copies whose fragments still lie around: the allocations of that second fracturing frame.
//   build/release/bench/bench_enemies
// Counters are milliseconds per frame (ms_*) and allocations (allocs_*).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "bench/SmokeRun.h"
#include "engine/assets/ContentRoot.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshGeometry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TweenManager.h"
#include "game/core/GameComponents.h"
#include "game/core/PhysicsLayers.h"
#include "game/enemies/FractureManager.h"
#include "game/enemies/ItemPool.h"
#include "game/enemies/MaterialType.h"
#include "game/enemies/PartPos.h"
#include "game/enemies/PoolManager.h"
#include "game/enemies/PoolObjFracture.h"
#include "game/world/ResourcesManager.h"
#include "tests/support/counting/AllocationCounter.h"

namespace {

// Scene::fracture breaks kFracturing enemies at a time and the benchmark calls it twice, for 0 to
// 49 and 50 to 99, so kEnemies must stay at least twice kFracturing or the second call runs past
// the end of the managers.
constexpr int kEnemies = 100;
constexpr int kFracturing = 50;
// Copies of each fragment template: 12 per part type, against 50 enemies breaking at once with one
// part of each type.
constexpr int kPoolCopies = 12;
// The frame counts are const, not constexpr, because pick reads the environment at start-up.
// kAfter also divides an allocation count, so neither of its values may be 0.
const int kWarmUp = SmokeRun::pick(60, 2);
const int kBefore = SmokeRun::pick(60, 2);
const int kAfter = SmokeRun::pick(120, 2);
constexpr float kFrame = 1.0f / 50.0f;
// The ground is kLane + 6 = 26 long and centred at z = 10, so it spans z from -3 to 23. That holds
// the enemies' homes (z from 8 to 19.7) and the turning point at z = 1.
constexpr float kLane = 20.0f;

using Clock = std::chrono::steady_clock;
using Quorvex::PartType;

// Keeps the catalogue from loading a map: the benchmark builds its own ground.
class IdleResources final : public Quorvex::ResourcesManager {
  ENGINE_COMPONENT(IdleResources)

 public:
  void LoadMap(MapLoaded) override {}
};

// Walks its agent to the ninja's pad and back, for ever.
class Walker final : public engine::Behaviour {
  ENGINE_COMPONENT(Walker)

 public:
  glm::vec3 home{0.0f};
  void update() override {
    auto* agent = gameObject().getComponent<engine::NavMeshAgent>();
    // A pending path has no settled distance to judge, so the walker waits for it. Within 1 unit
    // of the goal counts as arrived.
    if (agent == nullptr || agent->pathPending() || agent->remainingDistance() > 1.0f) return;
    // Tells which end was reached. Homes start at z = 8 and the far end is z = 1, at least 7
    // apart, so the radius of 2 around home cannot take in a walker that has stopped within 1 of
    // the far end.
    const bool atHome = glm::distance(transform().position(), home) < 2.0f;
    agent->setDestination(atHome ? glm::vec3(home.x, 0.0f, 1.0f) : home);
  }
};

class Scene {
 public:
  // Returns false when the physics layers or a fragment template fail to load, leaving the scene
  // half built, to be thrown away. The order matters: the content root is set before templates are
  // loaded by relative path, the navigation mesh is built before agents are placed on it, and
  // resources exists before fragmentPools stores the pool manager in it.
  bool build() {
    Quorvex::RegisterGameComponents();
    engine::ComponentFactory::instance().registerType<IdleResources>();
    engine::ComponentFactory::instance().registerType<Walker>();
    const Quorvex::CommandLine::Result defaults = Quorvex::CommandLine().parse({});
    engine::ContentRoot::set(defaults.options.contentDir);
    Quorvex::PhysicsLayers layers;
    if (!layers.Load(defaults.options.contentDir / Quorvex::PhysicsLayers::kFile).empty()) return false;
    world.addSystem(engine::FramePhase::Tweens, tweens);
    ground();
    resources = &world.createGameObject("ResourcesManager").addComponent<IdleResources>();
    if (!fragmentPools()) return false;
    for (int i = 0; i < kEnemies; ++i) enemy(i);
    return true;
  }

  // Breaks enemies first to first + kFracturing - 1 and destroys their objects. The pointers in
  // managers are not cleared, so each range may be broken only once per scene.
  void fracture(int first) {
    for (int i = first; i < first + kFracturing; ++i) {
      Quorvex::FractureManager& m = *managers[static_cast<std::size_t>(i)];
      // The point passed is 1 above the enemy's origin and 1 towards negative z, the side the
      // walkers head for when they leave home. It is read before the object is destroyed.
      m.BodyFracturation(Quorvex::SkillInfos::SkillType::Wind,
                         m.transform().position() + glm::vec3(0, 1, -1));
      world.destroy(m.gameObject());
    }
  }

  // The physics world and the navigation mesh are constructed with a reference to the world, so it
  // has to be declared before them.
  engine::World world;
  engine::PhysicsWorld physics{world};
  engine::NavMesh nav{world};
  engine::TweenManager tweens;
  IdleResources* resources = nullptr;
  // Filled by enemy() in order, so the index is the enemy's number.
  std::vector<Quorvex::FractureManager*> managers;

 private:
  void ground() {
    engine::NavMeshGeometry geometry;
    // The box is 0.5 high and centred at y = -0.25, which puts its top at y = 0, where the enemies
    // stand. The collider below repeats the same box, and the two must change together.
    geometry.addBox(glm::mat4(1.0f), {0.0f, -0.25f, kLane / 2}, {24.0f, 0.5f, kLane + 6});
    nav.build(geometry);
    engine::GameObject& floor = world.createGameObject("Ground");
    floor.transform().setPosition({0.0f, -0.25f, kLane / 2});
    floor.addComponent<engine::BoxCollider>().setSize({24.0f, 0.5f, kLane + 6});
  }

  bool fragmentPools() {
    engine::GameObject& root = world.createGameObject("PoolManager");
    auto& pools = root.addComponent<Quorvex::PoolManager>();
    // The index t picks both the template's name and, by the cast below, the PartType, so
    // PART_TYPE_NAMES must follow the order of the enum.
    for (std::size_t t = 0; t < Quorvex::PART_TYPE_NAMES.size(); ++t) {
      const std::string name(Quorvex::PART_TYPE_NAMES[t]);
      const auto copy = engine::Resources::instance().loadTemplate("Templates/Fractures/" + name + ".json");
      if (copy == nullptr) return false;
      engine::GameObject& poolObject = world.createGameObject("Pool" + name, &root.transform());
      // The pool is told only its type; the copies are tied to it by being children of its object.
      for (int c = 0; c < kPoolCopies; ++c) world.instantiate(*copy, &poolObject.transform());
      auto& pool = poolObject.addComponent<Quorvex::ItemPool>();
      pool.poolType = static_cast<PartType>(t);
      pools.itemPools.emplace_back(&pool);
    }
    resources->poolManager = &pools;
    return true;
  }

  void enemy(int i) {
    // Ten enemies to a row, 2 apart in x and 1.3 apart in z: enemy 37 is column 7 of row 3, at x =
    // -9 + 14 = 5 and z = 8 + 3.9 = 11.9.
    const glm::vec3 at(-9.0f + 2.0f * static_cast<float>(i % 10), 0.0f,
                       8.0f + 1.3f * static_cast<float>(i / 10));
    engine::GameObject& o = world.createGameObject("Enemy" + std::to_string(i));
    o.transform().setPosition(at);
    auto& agent = o.addComponent<engine::NavMeshAgent>();
    agent.setSpeed(2.5f);
    o.addComponent<Walker>().home = at;
    o.addComponent<engine::CapsuleCollider>();
    auto& body = o.addComponent<engine::Rigidbody>();
    // Kinematic and without gravity, so the agent moves the enemy and the physics simulation does
    // not push it or pull it down.
    body.setIsKinematic(true);
    body.setUseGravity(false);
    auto& look = world.createGameObject("Look", &o.transform()).addComponent<engine::MeshRenderer>();
    look.mesh = engine::MeshKind::Capsule;
    look.colour = {0.8f, 0.1f, 0.1f, 1.0f};
    auto& manager = o.addComponent<Quorvex::FractureManager>();
    for (std::size_t t = 0; t < Quorvex::PART_TYPE_NAMES.size(); ++t) {
      engine::GameObject& point =
          world.createGameObject(std::string(Quorvex::PART_TYPE_NAMES[t]), &o.transform());
      // The points stand 0.1 apart up the body, so no two parts share a position.
      point.transform().setLocalPosition({0.0f, 0.1f * static_cast<float>(t), 0.0f});
      auto& part = point.addComponent<Quorvex::PartPos>();
      part.partType = static_cast<PartType>(t);
      manager.bodyParts.emplace_back(&part);
    }
    auto& mat = look.gameObject().addComponent<Quorvex::MaterialType>();
    mat.renderer = &look;
    manager.mats.emplace_back(&mat);
    managers.push_back(&manager);
  }
};

double Milliseconds(Clock::duration d) {
  // A floating-point count keeps the fraction; whole milliseconds would round short frames down to
  // 0.
  return std::chrono::duration<double, std::milli>(d).count();
}

void BM_HundredWalkingFiftyFracturing(benchmark::State& state) {
  std::vector<double> frames;
  double fractureMs = 0.0;
  double fractureAllocs = 0.0;
  double afterAllocs = 0.0;
  double secondAllocs = 0.0;
  for (auto _ : state) {
    // Building the scene and warming it up stay out of the benchmark's own time. Every iteration
    // gets a fresh scene, since the run breaks all its enemies.
    state.PauseTiming();
    auto scene = std::make_unique<Scene>();
    if (!scene->build()) {
      state.SkipWithError("the content of the benchmark did not load");
      // Leaving here also skips the statistics below, which need at least one recorded frame.
      return;
    }
    for (int i = 0; i < kWarmUp; ++i) scene->world.step(kFrame);
    state.ResumeTiming();
    for (int i = 0; i < kBefore; ++i) {
      const auto start = Clock::now();
      scene->world.step(kFrame);
      frames.push_back(Milliseconds(Clock::now() - start));
    }
    {
      const AllocationCounter allocations;
      const auto start = Clock::now();
      // The breaking happens outside the world's step, so the call and the step after it are
      // measured together as one frame.
      scene->fracture(0);
      scene->world.step(kFrame);
      fractureMs = std::max(fractureMs, Milliseconds(Clock::now() - start));
      // Read before the push_back below, whose growth of the vector could itself allocate. The
      // maximum keeps the worst iteration.
      fractureAllocs = std::max(fractureAllocs, static_cast<double>(allocations.count()));
      frames.push_back(Milliseconds(Clock::now() - start));
    }
    const AllocationCounter allocations;
    for (int i = 0; i < kAfter; ++i) {
      const auto start = Clock::now();
      scene->world.step(kFrame);
      frames.push_back(Milliseconds(Clock::now() - start));
    }
    // An average over the frames of one iteration, 60 allocations in 120 frames giving 0.5, of
    // which the highest iteration is kept.
    afterAllocs = std::max(afterAllocs, static_cast<double>(allocations.count()) / kAfter);
    {
      const AllocationCounter again;
      // The other half, enemies 50 to 99. This frame is counted for allocations only and is not
      // added to frames, so ms_median and ms_worst leave it out.
      scene->fracture(kFracturing);
      scene->world.step(kFrame);
      secondAllocs = std::max(secondAllocs, static_cast<double>(again.count()));
    }
    state.PauseTiming();
    // The world quits while the scene's systems still exist, and the static registry is cleared
    // last, so the next iteration starts without entries from this scene.
    scene->world.quit();
    scene.reset();
    Quorvex::QXBehaviour::ClearRegistry();
    state.ResumeTiming();
  }
  // The samples of all iterations are pooled: a real run has 3 * (60 + 1 + 120) = 543, so the
  // median is the element at index 271 once sorted.
  std::sort(frames.begin(), frames.end());
  state.counters["ms_median"] = frames[frames.size() / 2];
  state.counters["ms_worst"] = frames.back();
  state.counters["ms_fracture_frame"] = fractureMs;
  state.counters["allocs_fracture_frame"] = fractureAllocs;
  state.counters["allocs_per_frame_after"] = afterAllocs;
  state.counters["allocs_second_fracture_frame"] = secondAllocs;
}
BENCHMARK(BM_HundredWalkingFiftyFracturing)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Apply(SmokeRun::once);

}  // namespace

BENCHMARK_MAIN();
