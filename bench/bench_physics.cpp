// One fixed step of a busy stage, through the engine and on a Bullet world built directly here:
//   - 60 kinematic capsule enemies walking on the navigation mesh towards the ninja and back,
//   - 400 box fragments resting and falling on a static floor (4 are lifted back up each step),
//   - 30 triggers: 20 static zones on the floor and 10 kinematic projectiles circling the stage,
//   - 100 sphere overlaps of radius 20 per step, into a buffer of 100.
// The bare world has the same shapes, bodies, pairs and queries (Bullet's contactTest), and
// replays the enemies' recorded paths. The last line prints both and their ratio.
//   build/release/bench/bench_physics
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "bench/SmokeRun.h"
#include "engine/core/FrameSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/counting/AllocationCounter.h"

namespace {

// One step is 0.02 s, so 50 steps make a second. Both stages advance by this amount, and the bare
// stage also derives its angular damping from it.
constexpr float kStep = 0.02f;
constexpr int kEnemies = 60;
constexpr int kFragments = 400;
constexpr int kZones = 20;
constexpr int kProjectiles = 10;
// Doubles as the capacity of a query's result: the engine's buffer and the bare callback's array
// both hold kQueries objects. Changing it changes the number of queries and the cap on hits
// together.
constexpr int kQueries = 100;
constexpr float kQueryRadius = 20.0f;
constexpr int kLiftedPerStep = 4;
// Steps run before timing starts, so that the fragments have begun to settle and the enemies are
// walking. The sum kWarmUp + kMeasured is also the length of the recorded enemy paths, which both
// benchmarks rely on.
const int kWarmUp = SmokeRun::pick(150, 2);
// Has to stay above the BENCHMARK registrations, which read it while the file's globals are being
// initialized.
const int kMeasured = SmokeRun::pick(1000, 1);

using Clock = std::chrono::steady_clock;

// --- the stage, the same in both worlds --------------------------------------------------------

glm::vec3 fragmentSize(int i) {
  // Since 37 and 10 share no factor, consecutive fragments run through ten different sizes before
  // repeating. For i = 1 the remainder is 7, so s = 0.305 and the box is 0.305 × 0.244 × 0.366 m.
  const float s = 0.2f + 0.015f * static_cast<float>((i * 37) % 10);
  return {s, s * 0.8f, s * 1.2f};
}
glm::vec3 fragmentStart(int i) {
  // A grid of 20 columns and 20 rows, 1 m apart, with five starting heights from 0.3 to 2.1 m.
  // Fragment 27 is in column 7 and row 1: x = -2.5, height 1.2, z = 1.5.
  return {-9.5f + static_cast<float>(i % 20), 0.3f + 0.45f * static_cast<float>(i % 5),
          0.5f + static_cast<float>(i / 20)};
}
glm::quat fragmentTurn(int i) {
  // A repeatable pitch and yaw below 90 degrees, with no roll. Fragment 10 gets 130 % 90 = 40
  // degrees of pitch and 70 of yaw.
  return glm::quat(
      glm::radians(glm::vec3(static_cast<float>((i * 13) % 90), static_cast<float>((i * 7) % 90), 0)));
}
glm::vec3 liftedTo(int i) {
  const glm::vec3 p = fragmentStart(i);
  return {p.x, 6.0f, p.z};
}
glm::vec3 enemyStart(int i) {
  // Six rows of ten, 2 m apart. The height of 0.9 is half of the 1.8 m capsule, so its lower end
  // touches the floor's top at y = 0.
  return {-9.0f + 2.0f * static_cast<float>(i % 10), 0.9f, 12.0f + 2.0f * static_cast<float>(i / 10)};
}
glm::vec3 zoneCentre(int i) {
  // Four rows of five, 4 m apart. A zone is 0.5 m thick, so a centre at 0.25 rests it on the
  // floor.
  return {-8.0f + 4.0f * static_cast<float>(i % 5), 0.25f, 2.0f + 4.0f * static_cast<float>(i / 5)};
}
glm::vec3 projectileAt(int i, int step) {
  // 0.6283 is about a tenth of a full turn, which spaces the ten projectiles evenly on a circle of
  // radius 6. Each step adds 0.05 rad, about 0.3 m along the circle. Step -1 gives the pose just
  // before the first step.
  const float a = 0.6283f * static_cast<float>(i) + 0.05f * static_cast<float>(step);
  return {6.0f * std::cos(a), 1.0f, 10.0f + 6.0f * std::sin(a)};
}
glm::vec3 queryCentre(int q) {
  return {-8.0f + 1.8f * static_cast<float>(q % 10), 1.0f, 1.0f + 2.0f * static_cast<float>(q / 10)};
}
// The fragments lifted back into the air at `step`.
int liftedFragment(int step, int j) {
  // Walks through the fragments in blocks of four and wraps around: step 99 lifts 396 to 399 and
  // step 100 starts again at 0. Each fragment is thus lifted once every 100 steps, which keeps
  // part of the pile falling throughout the run.
  return (step * kLiftedPerStep + j) % kFragments;
}

// Adds the time between two of its ticks in one frame phase to `total`.
class Stopwatch final : public engine::FrameSystem {
 public:
  // Two stopwatches share one mark. The first has a null total and only sets the mark; the second
  // adds the time since then. Both the mark and the total are held by address and must outlive the
  // stopwatch.
  Stopwatch(Clock::time_point& mark, double* total) : mark_(mark), total_(total) {}
  void tick(engine::World&, engine::FramePhase) override {
    const Clock::time_point now = Clock::now();
    if (total_ != nullptr) *total_ += std::chrono::duration<double, std::micro>(now - mark_).count();
    mark_ = now;
  }

 private:
  Clock::time_point& mark_;
  double* total_;
};

// The stage through the engine: a world with its navigation mesh and physics.
class EngineStage {
 public:
  // The order of construction brackets the work being timed: the navigation mesh is created
  // between its two stopwatches, and the physics world between its own. This relies on systems of
  // a phase ticking in the order they were added. Moving a constructor out of its pair would
  // change what the measured time covers.
  EngineStage() {
    world_.addSystem(engine::NavMesh::kPhase, navStart_);
    nav_ = std::make_unique<engine::NavMesh>(world_);
    world_.addSystem(engine::NavMesh::kPhase, navEnd_);
    world_.addSystem(engine::FramePhase::FixedStep, physicsStart_);
    physics_ = std::make_unique<engine::PhysicsWorld>(world_);
    world_.addSystem(engine::FramePhase::FixedStep, physicsEnd_);

    engine::GameObject& map = world_.createGameObject("map");
    engine::GameObject& floor = world_.createGameObject("floor", &map.transform());
    // The box is 1 m thick, so its top lies at y = 0, the level that the other start heights are
    // measured from.
    floor.transform().setPosition({0.0f, -0.5f, 10.0f});
    floor.addComponent<engine::BoxCollider>().setSize({30.0f, 1.0f, 40.0f});
    for (int i = 0; i < kFragments; ++i) addFragment(i);
    for (int i = 0; i < kZones; ++i) addZone(i);
    for (int i = 0; i < kProjectiles; ++i) addProjectile(i);
    // The mesh is built from the map object, which has the floor as its child, and before the
    // enemies exist, so their agents are added to a world that already has its mesh.
    nav_->buildFromStaticGeometry(map);
    for (int i = 0; i < kEnemies; ++i) addEnemy(i);
  }

  // Moves everything for step n, advances the world, then runs the queries, so they see the poses
  // that this step produced. The queries are timed here because they run outside the world's
  // phases. Callers pass n counting up from 0, as the bare stage does, so both lift the same
  // fragments and place the projectiles alike.
  void step(int n) {
    for (int i = 0; i < kLiftedPerStep; ++i) lift(liftedFragment(n, i));
    for (int i = 0; i < kProjectiles; ++i)
      projectiles_[static_cast<std::size_t>(i)]->movePosition(projectileAt(i, n));
    for (int i = 0; i < kEnemies; ++i) steer(i);
    world_.step(kStep);
    const Clock::time_point start = Clock::now();
    for (int q = 0; q < kQueries; ++q)
      found_ += physics_->overlapSphereNonAlloc(queryCentre(q), kQueryRadius, buffer_.data(), kQueries);
    queryMicros_ += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  }

  // Appends one pose per enemy, in index order, without clearing the vectors. Repeated calls build
  // the flat layout that the bare stage indexes by step and enemy.
  void enemyPoses(std::vector<glm::vec3>& positions, std::vector<glm::quat>& rotations) const {
    for (const engine::GameObject* e : enemies_) {
      positions.push_back(e->transform().position());
      rotations.push_back(e->transform().rotation());
    }
  }

  // Called after the warm-up, so the totals cover measured steps only. The stage itself keeps its
  // state.
  void resetTimes() {
    physicsMicros_ = navMicros_ = queryMicros_ = 0.0;
    found_ = 0;
  }
  double physicsMicros() const { return physicsMicros_; }
  double navMicros() const { return navMicros_; }
  double queryMicros() const { return queryMicros_; }
  long long found() const { return found_; }
  int contactPairs() const { return physics_->contactPairCount(); }

 private:
  void addFragment(int i) {
    engine::GameObject& o = world_.createGameObject("fragment");
    o.setTag("Fract");
    o.transform().setPositionAndRotation(fragmentStart(i), fragmentTurn(i));
    fragments_.push_back(&o.addComponent<engine::Rigidbody>());
    o.addComponent<engine::BoxCollider>().setSize(fragmentSize(i));
  }
  void addZone(int i) {
    engine::GameObject& o = world_.createGameObject("zone");
    o.transform().setPosition(zoneCentre(i));
    auto& box = o.addComponent<engine::BoxCollider>();
    box.setSize({2.0f, 0.5f, 2.0f});
    box.setIsTrigger(true);
  }
  void addProjectile(int i) {
    engine::GameObject& o = world_.createGameObject("projectile");
    o.transform().setPosition(projectileAt(i, -1));
    auto& rb = o.addComponent<engine::Rigidbody>();
    rb.setIsKinematic(true);
    auto& sphere = o.addComponent<engine::SphereCollider>();
    sphere.setIsTrigger(true);
    projectiles_.push_back(&rb);
  }
  void addEnemy(int i) {
    engine::GameObject& o = world_.createGameObject("enemy");
    o.transform().setPosition(enemyStart(i));
    o.addComponent<engine::Rigidbody>().setIsKinematic(true);
    auto& capsule = o.addComponent<engine::CapsuleCollider>();
    capsule.setRadius(0.4f);
    capsule.setHeight(1.8f);
    auto& agent = o.addComponent<engine::NavMeshAgent>();
    agent.setRadius(0.4f);
    agent.setHeight(1.8f);
    // Matches the start height: the object's origin is the capsule's middle, 0.9 m above the
    // surface it walks on.
    agent.setBaseOffset(0.9f);
    // Speeds run from 2.5 to 3.68 m/s, so the enemies drift out of step with each other and do not
    // all turn in the same step.
    agent.setSpeed(2.5f + 0.02f * static_cast<float>(i));
    enemies_.push_back(&o);
    agents_.push_back(&agent);
    // The first call of steer() flips this to true, so the first walk goes towards the ninja.
    towardsNinja_.push_back(false);
  }
  // Places the fragment at 6 m with its original turn and clears both velocities, so that it falls
  // from rest instead of keeping the motion it had on the floor.
  void lift(int i) {
    engine::Rigidbody& rb = *fragments_[static_cast<std::size_t>(i)];
    rb.transform().setPositionAndRotation(liftedTo(i), fragmentTurn(i));
    rb.setVelocity(glm::vec3(0.0f));
    rb.setAngularVelocity(glm::vec3(0.0f));
  }
  // Walks an enemy at the ninja and, once there, back to where it started.
  void steer(int i) {
    const auto k = static_cast<std::size_t>(i);
    engine::NavMeshAgent& agent = *agents_[k];
    // An agent without a path counts as having arrived, which is what starts the first walk.
    // Otherwise a new destination is set only within 0.5 m of the old one, so most steps involve
    // no new search.
    if (agent.hasPath() && agent.remainingDistance() > 0.5f) return;
    towardsNinja_[k] = !towardsNinja_[k];
    const glm::vec3 start = enemyStart(i);
    // Scaling x by 0.3 draws the crowd together in front of the ninja: columns starting at -9 and
    // 9 head for -2.7 and 2.7, all at z = 1.5.
    agent.setDestination(towardsNinja_[k] ? glm::vec3(start.x * 0.3f, 0.0f, 1.5f)
                                          : glm::vec3(start.x, 0.0f, start.z));
  }

  // Declared first, so it is destroyed after the navigation mesh and the physics world that were
  // built on it.
  engine::World world_;
  Clock::time_point navMark_;
  Clock::time_point physicsMark_;
  double navMicros_ = 0.0;
  double physicsMicros_ = 0.0;
  double queryMicros_ = 0.0;
  long long found_ = 0;
  // These refer to the marks and totals above, which therefore have to be declared earlier. They
  // also tie the stage to its address: it must not be copied or moved.
  Stopwatch navStart_{navMark_, nullptr};
  Stopwatch navEnd_{navMark_, &navMicros_};
  Stopwatch physicsStart_{physicsMark_, nullptr};
  Stopwatch physicsEnd_{physicsMark_, &physicsMicros_};
  std::unique_ptr<engine::NavMesh> nav_;
  std::unique_ptr<engine::PhysicsWorld> physics_;
  std::vector<engine::Rigidbody*> fragments_;
  std::vector<engine::Rigidbody*> projectiles_;
  std::vector<engine::GameObject*> enemies_;
  std::vector<engine::NavMeshAgent*> agents_;
  std::vector<bool> towardsNinja_;
  std::array<engine::Collider*, kQueries> buffer_{};
};

// The enemies' poses at every step of a run, recorded through the engine for the bare world.
struct EnemyPaths {
  std::vector<glm::vec3> positions;  // kEnemies per step
  std::vector<glm::quat> rotations;
};

// Runs a complete engine stage on the first call and returns the same recording afterwards. Poses
// are stored after each step, so entry n holds where the enemies stood at the end of step n. With
// 150 + 1000 steps and 60 enemies that is 69,000 poses. Call it before starting a clock or an
// allocation count, or the recording would be included.
const EnemyPaths& enemyPaths() {
  static const EnemyPaths paths = [] {
    EnemyPaths p;
    EngineStage stage;
    for (int n = 0; n < kWarmUp + kMeasured; ++n) {
      stage.step(n);
      stage.enemyPoses(p.positions, p.rotations);
    }
    return p;
  }();
  return paths;
}

// Averages per step that the benchmarks leave for main() to print; zero means that the benchmark
// has not run. The engine's physics figure is its physics phase plus the queries, while
// g_bareMicros is the wall time of the whole bare step, including the pose writes.
double g_enginePhysicsMicros = 0.0;
double g_engineStepMicros = 0.0;
double g_bareStepMicros = 0.0;
double g_engineFrameMicros = 0.0;
double g_bareMicros = 0.0;

void BM_EngineStageStep(benchmark::State& state) {
  enemyPaths();  // routes Bullet's memory through the counted allocator before the bare world
  EngineStage stage;
  int n = 0;
  for (; n < kWarmUp; ++n) stage.step(n);
  stage.resetTimes();
  const AllocationCounter allocations;
  const Clock::time_point start = Clock::now();
  // The step number carries on from the warm-up, so the projectiles and the lifting continue
  // without a jump.
  for (auto _ : state) stage.step(n++);
  const double steps = static_cast<double>(state.iterations());
  g_engineFrameMicros = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / steps;
  g_enginePhysicsMicros = (stage.physicsMicros() + stage.queryMicros()) / steps;
  g_engineStepMicros = stage.physicsMicros() / steps;
  state.counters["allocs_per_step"] = static_cast<double>(allocations.count()) / steps;
  state.counters["physics_us"] = stage.physicsMicros() / steps;
  state.counters["queries_us"] = stage.queryMicros() / steps;
  state.counters["navigation_us"] = stage.navMicros() / steps;
  state.counters["contact_pairs"] = stage.contactPairs();
  // Divides by the steps and then by the queries of a step: 50,000 hits in 10 steps would be 50
  // per query. Comparing it with the bare stage's counter shows whether both worlds answer alike.
  state.counters["found_per_query"] = static_cast<double>(stage.found()) / steps / kQueries;
}
BENCHMARK(BM_EngineStageStep)->Unit(benchmark::kMicrosecond)->Iterations(kMeasured)->Apply(SmokeRun::once);

// --- the same stage on Bullet alone --------------------------------------------------------------

btVector3 bt(const glm::vec3& v) {
  return {v.x, v.y, v.z};
}
btTransform bt(const glm::vec3& p, const glm::quat& q) {
  // Bullet's quaternion takes w last, whereas glm's constructor takes it first; hence the identity
  // is written glm::quat(1, 0, 0, 0) below.
  return btTransform(btQuaternion(q.x, q.y, q.z, q.w), bt(p));
}

// The pairs the engine makes: static geometry meets dynamic bodies and moving triggers, kinematic
// bodies meet dynamic bodies and every trigger, triggers meet anything moving.
enum Group : int {
  // Each value is one bit, so that masks can be combined. Bullet makes a pair only if each
  // object's mask contains the other's group. Two enemies never pair, because their mask lacks
  // kKinematic; a projectile and a zone do, because each accepts the other.
  kStatic = 1,
  kKinematic = 2,
  kDynamic = 4,
  kStaticTrigger = 8,
  kMovingTrigger = 16,
  // The sum of the five bits above; a new group has to be added here as well.
  kAll = 31
};

// Collects up to kQueries distinct objects that overlap the probe, solid ones only.
struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
  // Replaces Bullet's group and mask test for the probe. Zones and projectiles carry the
  // no-response flag and are passed over, and once the array is full the remaining candidates are
  // skipped before any narrow-phase work.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return count < kQueries && o->hasContactResponse();
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    // Bullet also reports points of shapes that are close but still apart, with a positive
    // distance; these are not overlaps. The count is checked again because one pair can deliver
    // several points.
    if (cp.getDistance() > 0.0f || count >= kQueries) return 0;
    // The probe can arrive as either side of the contact, so the other object is chosen by
    // comparison.
    const btCollisionObject* other =
        a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject();
    // A box can touch the sphere at several points but must count once, as the hits are objects
    // and not contacts.
    if (std::find(found.begin(), found.begin() + count, other) == found.begin() + count)
      found[static_cast<std::size_t>(count++)] = other;
    return 0;
  }
  const btCollisionObject* probe = nullptr;
  std::array<const btCollisionObject*, kQueries> found{};
  int count = 0;
};

// Builds the stage from Bullet objects and replays it: step() writes the poses that the engine's
// agents produced, simulates once and runs the queries. No navigation runs here. The stage owns
// the shapes, bodies and objects; the world only refers to them.
class BareStage {
 public:
  BareStage() : dispatcher_(&configuration_), world_(&dispatcher_, &broadphase_, &solver_, &configuration_) {
    world_.setGravity(btVector3(0, -9.81f, 0));
    // Bounds are then refreshed for active objects only, so the sleeping floor and zones cost
    // nothing here. Kinematic objects must stay active for this to follow them, which is why their
    // deactivation is disabled below.
    world_.setForceUpdateAllAabbs(false);
    addStatic(box({30.0f, 1.0f, 40.0f}), {0.0f, -0.5f, 10.0f}, kStatic, kDynamic | kMovingTrigger, false);
    // Bullet multiplies the angular velocity by (1 - damping)^dt, while the wanted factor per step
    // is 1 / (1 + 0.05 · dt). Solving for the damping gives about 0.0487 at 0.02 s, and
    // 0.9513^0.02 is again 1 / 1.001.
    const float angularDamping = 1.0f - std::pow(1.0f + 0.05f * kStep, -1.0f / kStep);
    for (int i = 0; i < kFragments; ++i) {
      btCollisionShape* shape = box(fragmentSize(i));
      btVector3 inertia;
      // A dynamic body needs its inertia computed from its shape and mass; with zero inertia
      // Bullet would not let it rotate.
      shape->calculateLocalInertia(1.0f, inertia);
      auto body = std::make_unique<btRigidBody>(
          btRigidBody::btRigidBodyConstructionInfo(1.0f, nullptr, shape, inertia));
      body->setWorldTransform(bt(fragmentStart(i), fragmentTurn(i)));
      body->setDamping(0.0f, angularDamping);
      world_.addRigidBody(body.get(), kDynamic, kAll);
      fragments_.push_back(body.get());
      bodies_.push_back(std::move(body));
    }
    for (int i = 0; i < kZones; ++i)
      addStatic(box({2.0f, 0.5f, 2.0f}), zoneCentre(i), kStaticTrigger,
                kKinematic | kDynamic | kMovingTrigger, true);
    shapes_.push_back(std::make_unique<btSphereShape>(0.5f));
    btCollisionShape* ball = shapes_.back().get();
    for (int i = 0; i < kProjectiles; ++i) {
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(ball);
      o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                           btCollisionObject::CF_NO_CONTACT_RESPONSE);
      o->forceActivationState(DISABLE_DEACTIVATION);
      o->setWorldTransform(bt(projectileAt(i, -1), glm::quat(1, 0, 0, 0)));
      world_.addCollisionObject(o.get(), kMovingTrigger, kAll);
      projectiles_.push_back(o.get());
      objects_.push_back(std::move(o));
    }
    // Bullet's capsule height is the distance between the centres of its end spheres: 1.0 + 2 ·
    // 0.4 gives the 1.8 m of the engine's enemies.
    shapes_.push_back(std::make_unique<btCapsuleShape>(0.4f, 1.0f));
    btCollisionShape* capsule = shapes_.back().get();
    for (int i = 0; i < kEnemies; ++i) {
      // Zero mass makes the body immovable for the solver; the kinematic flag marks it as one that
      // the program moves.
      auto body =
          std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, capsule));
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      body->forceActivationState(DISABLE_DEACTIVATION);
      body->setWorldTransform(bt(enemyStart(i), glm::quat(1, 0, 0, 0)));
      world_.addRigidBody(body.get(), kKinematic, kDynamic | kStaticTrigger | kMovingTrigger);
      enemies_.push_back(body.get());
      bodies_.push_back(std::move(body));
    }
    probe_.setCollisionShape(&probeShape_);
  }

  // Members declared after the world are destroyed before it, so everything is taken out first.
  // Otherwise the world's destructor would reach objects that no longer exist.
  ~BareStage() {
    for (auto& b : bodies_) world_.removeRigidBody(b.get());
    for (auto& o : objects_) world_.removeCollisionObject(o.get());
  }

  void step(int n, const EnemyPaths& paths) {
    for (int j = 0; j < kLiftedPerStep; ++j) lift(liftedFragment(n, j));
    for (int i = 0; i < kProjectiles; ++i)
      projectiles_[static_cast<std::size_t>(i)]->setWorldTransform(
          bt(projectileAt(i, n), glm::quat(1, 0, 0, 0)));
    for (int i = 0; i < kEnemies; ++i) {
      // The recording is flat, with kEnemies poses per step: step 2, enemy 5 is entry 2 · 60 + 5 =
      // 125. So n must stay below kWarmUp + kMeasured.
      const std::size_t at = static_cast<std::size_t>(n) * kEnemies + static_cast<std::size_t>(i);
      btRigidBody& enemy = *enemies_[static_cast<std::size_t>(i)];
      enemy.setWorldTransform(bt(paths.positions[at], paths.rotations[at]));
      // Bullet derives a kinematic body's velocity from the difference between its interpolation
      // and world transforms. Making them equal gives zero, so enemies push fragments by their
      // position and not by a speed.
      enemy.setInterpolationWorldTransform(enemy.getWorldTransform());
    }
    // Starts after the poses are written, so stepMicros_ holds the simulation alone.
    const Clock::time_point start = Clock::now();
    // With zero substeps Bullet simulates exactly one step of the given length, rather than saving
    // up time for fixed substeps.
    world_.stepSimulation(kStep, 0, kStep);
    const Clock::time_point stepped = Clock::now();
    for (int q = 0; q < kQueries; ++q) {
      probeShape_.setUnscaledRadius(kQueryRadius);
      probe_.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(queryCentre(q))));
      OverlapCallback callback;
      callback.probe = &probe_;
      world_.contactTest(&probe_, callback);
      found_ += callback.count;
    }
    stepMicros_ += std::chrono::duration<double, std::micro>(stepped - start).count();
    queryMicros_ += std::chrono::duration<double, std::micro>(Clock::now() - stepped).count();
  }

  long long found() const { return found_; }
  double stepMicros() const { return stepMicros_; }
  double queryMicros() const { return queryMicros_; }
  void resetTimes() {
    found_ = 0;
    stepMicros_ = queryMicros_ = 0.0;
  }

 private:
  btCollisionShape* box(const glm::vec3& size) {
    const glm::vec3 half = size * 0.5f;
    auto shape = std::make_unique<btBoxShape>(bt(half));
    // Caps the collision margin at a fifth of the smallest half extent, so thin boxes keep a
    // sensible core. The smallest fragment is 0.16 m high: half is 0.08 and the margin 0.016. The
    // floor and the zones get the full 0.04.
    shape->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
    shapes_.push_back(std::move(shape));
    return shapes_.back().get();
  }
  void addStatic(btCollisionShape* shape, const glm::vec3& at, int group, int mask, bool trigger) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape);
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                         (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    // Marks the object as asleep from the start, which leaves it out of the bounds refresh in each
    // step.
    o->forceActivationState(ISLAND_SLEEPING);
    o->setWorldTransform(bt(at, glm::quat(1, 0, 0, 0)));
    world_.addCollisionObject(o.get(), group, mask);
    objects_.push_back(std::move(o));
  }
  void lift(int i) {
    btRigidBody& body = *fragments_[static_cast<std::size_t>(i)];
    body.setWorldTransform(bt(liftedTo(i), fragmentTurn(i)));
    body.setInterpolationWorldTransform(body.getWorldTransform());
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    // A fragment that came to rest may be asleep, and new transforms and velocities do not wake
    // it. Without this it would hang in the air at 6 m.
    body.activate(true);
  }

  // The world receives pointers to these four, so they are declared before it and outlive it.
  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  std::vector<std::unique_ptr<btCollisionObject>> objects_;
  std::vector<btRigidBody*> fragments_;
  std::vector<btRigidBody*> enemies_;
  std::vector<btCollisionObject*> projectiles_;
  // The probe is never added to the world; contactTest() only needs its shape and transform, and
  // both are reused for every query.
  btSphereShape probeShape_{1.0f};
  btCollisionObject probe_;
  long long found_ = 0;
  double stepMicros_ = 0.0;
  double queryMicros_ = 0.0;
};

void BM_BareBulletStageStep(benchmark::State& state) {
  // Uses the recording made by the engine's benchmark, or makes it now if that one was filtered
  // out. Either way it is ready before the bare stage is built and timed.
  const EnemyPaths& paths = enemyPaths();
  BareStage stage;
  int n = 0;
  for (; n < kWarmUp; ++n) stage.step(n, paths);
  stage.resetTimes();
  const AllocationCounter allocations;
  const Clock::time_point start = Clock::now();
  for (auto _ : state) stage.step(n++, paths);
  const double steps = static_cast<double>(state.iterations());
  g_bareMicros = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / steps;
  g_bareStepMicros = stage.stepMicros() / steps;
  state.counters["step_us"] = stage.stepMicros() / steps;
  state.counters["queries_us"] = stage.queryMicros() / steps;
  state.counters["allocs_per_step"] = static_cast<double>(allocations.count()) / steps;
  state.counters["found_per_query"] = static_cast<double>(stage.found()) / steps / kQueries;
}
// The fixed iteration count is needed here: the last step used is kWarmUp + kMeasured - 1, the
// last one recorded. More iterations would read past the end of the paths.
BENCHMARK(BM_BareBulletStageStep)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kMeasured)
    ->Apply(SmokeRun::once);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Both benchmarks must have run. If a filter left one out its average is still zero, and the
  // summary is skipped instead of dividing by it.
  if (g_bareMicros > 0.0 && g_enginePhysicsMicros > 0.0) {
    std::printf("physics step with queries: engine %.1f us, bare Bullet %.1f us, ratio %.2f\n",
                g_enginePhysicsMicros, g_bareMicros, g_enginePhysicsMicros / g_bareMicros);
    std::printf(
        "step alone (sync, simulate, write back, contacts): engine %.1f us, bare Bullet %.1f us, ratio "
        "%.2f\n",
        g_engineStepMicros, g_bareStepMicros, g_engineStepMicros / g_bareStepMicros);
    std::printf("whole engine frame with navigation: %.1f us\n", g_engineFrameMicros);
  }
  return 0;
}
