// Frame time of a busy in-game view at the window's size (576 × 1248) offscreen: the game
// scene's cameras, light and sky over Map3 (three steps, lanterns, ground), 40 enemies spread
// over the first lane and the next steps, the ninja's hands and 8 particle systems (about 500
// particles). Each frame is rendered and finished (glFinish); the figures are the median and the
// 95th percentile of the measured frames. BENCH_RENDER_PNG=FILE also writes the last frame.
//   build/release/bench/bench_render
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "bench/SmokeRun.h"
#include "engine/assets/ContentRoot.h"
#include "engine/assets/TemplateLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Screen.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "game/core/GameComponents.h"
#include "game/core/PhysicsLayers.h"

namespace {

// One size serves the offscreen context, engine::Screen, each render call and the screenshot, so
// the captured picture has the size that was timed.
constexpr glm::ivec2 kSize{576, 1248};
constexpr int kEnemies = 40;
constexpr int kParticleSystems = 8;
// The main camera masks this layer out and the hands camera draws nothing else, so an object on it
// is drawn by one of the two cameras, not both.
constexpr int kHandsLayer = 13;
const int kWarmUp = SmokeRun::pick(30, 1);
constexpr int kMeasured = 300;

using Clock = std::chrono::steady_clock;

// Resolves `file` through ContentRoot, so the root has to be set first, as buildScene does. On a
// fault it prints the first error and returns null, which buildScene turns into a skipped
// benchmark.
std::shared_ptr<const engine::Template> load(const std::string& file) {
  engine::TemplateLoader::Result loaded =
      engine::TemplateLoader().loadFile(engine::ContentRoot::resolve(file));
  if (!loaded.ok()) {
    std::fprintf(stderr, "bench_render: %s\n", loaded.errors.front().toString().c_str());
    return nullptr;
  }
  return std::shared_ptr<const engine::Template>(std::move(loaded.value));
}

// A copy of the child `path` of a template's root (only looks: the game does not run here); false,
// with a line, when the template has no such child.
bool place(engine::World& world, const engine::Template& from, const char* path, const glm::vec3& at,
           float yaw) {
  const engine::Transform* child = from.root().transform().find(path);
  if (child == nullptr) {
    std::fprintf(stderr, "bench_render: %s has no child %s\n", from.name().c_str(), path);
    return false;
  }
  world.instantiate(child->gameObject(), at, engine::Transform::fromEuler({0.0f, yaw, 0.0f}));
  return true;
}

// Two cameras share one eye position, because HandsCamera is a child of Cam and gets no offset of
// its own. The first draws every layer but the hands, the second only the hands.
void addCameras(engine::World& world) {
  engine::GameObject& eyes = world.createGameObject("Cam");
  eyes.transform().setPosition({0.0f, 2.1f, 0.0f});
  auto& main = eyes.addComponent<engine::Camera>();
  main.fieldOfView = 90.0f;
  main.cullingMask = ~engine::Layers::bit(kHandsLayer);
  auto& hands = world.createGameObject("HandsCamera", &eyes.transform()).addComponent<engine::Camera>();
  hands.fieldOfView = 90.0f;
  hands.depth = 1;
  // Keeps the colours of the world already drawn but drops its depth, so the hands appear in front
  // of geometry that is nearer to the eye. This relies on the hands camera coming second, which
  // its depth of 1 is for.
  hands.clear = engine::Camera::Clear::DepthOnly;
  hands.cullingMask = engine::Layers::bit(kHandsLayer);
  engine::GameObject& sun = world.createGameObject("Sun");
  sun.transform().setEulerAngles({50.0f, -35.0f, 0.0f});
  sun.addComponent<engine::Light>();
  world.createGameObject("Sky").addComponent<engine::RenderSettings>();
}

void addParticles(engine::World& world, std::vector<engine::ParticleSystem*>& out) {
  for (int i = 0; i < kParticleSystems; ++i) {
    engine::GameObject& object = world.createGameObject("Fire" + std::to_string(i));
    object.transform().setPosition(
        {-2.5f + 0.7f * static_cast<float>(i), 1.0f, 6.0f + 1.5f * static_cast<float>(i)});
    object.transform().setEulerAngles({-70.0f, 0.0f, 0.0f});
    auto& fx = object.addComponent<engine::ParticleSystem>();
    // Room to spare: at 60 particles a second living at most 1.2 s, about 72 are alive at once in
    // one system.
    fx.capacity = 128;
    fx.rate = 60.0f;
    fx.lifetime = {0.8f, 1.2f};
    fx.speed = {1.0f, 2.5f};
    fx.size = {0.35f, 0.05f};
    fx.spread = 25.0f;
    fx.colourStart = {1.0f, 0.8f, 0.2f, 1.0f};
    fx.colourEnd = {0.9f, 0.2f, 0.05f, 0.0f};
    // Fixed and different for each system: repeated runs draw the same particles, while the eight
    // fires do not move in step.
    fx.seed = i + 1;
    fx.play();
    out.push_back(&fx);
  }
}

// Order matters here: the content root is set before the first load(), which resolves its file
// against it. False as soon as any content is missing or faulty, which may leave the world partly
// filled.
bool buildScene(engine::World& world, std::vector<engine::ParticleSystem*>& particles) {
  Quorvex::RegisterGameComponents();
  const Quorvex::CommandLine::Result defaults = Quorvex::CommandLine().parse({});
  engine::ContentRoot::set(defaults.options.contentDir);
  Quorvex::PhysicsLayers layers;
  if (!layers.Load(defaults.options.contentDir / Quorvex::PhysicsLayers::kFile).empty()) return false;
  const auto map = load("Maps/Map3.json");
  const auto enemy = load("Templates/Enemies/Walker.json");
  const auto ninja = load("Characters/Character0.json");
  if (map == nullptr || enemy == nullptr || ninja == nullptr) return false;
  if (!place(world, *map, "Ground", {0.0f, 0.0f, 0.0f}, 0.0f)) return false;
  for (int i = 0; i < kEnemies; ++i) {
    // Rows of five, 1.2 apart, with 12 more units of depth from the fifth row on. Enemy 23 is in
    // column 3 of row 4: x = -2.4 + 3.6 = 1.2 and z = 6 + 6.4 + 12 = 24.4.
    const float x = -2.4f + 1.2f * static_cast<float>(i % 5);
    const float z = 6.0f + 1.6f * static_cast<float>(i / 5) + (i / 5 >= 4 ? 12.0f : 0.0f);
    if (!place(world, *enemy, "Look", {x, 0.0f, z}, 180.0f)) return false;
  }
  if (!place(world, *ninja, "Hands", {0.0f, 0.5f, 0.0f}, 0.0f)) return false;
  addCameras(world);
  addParticles(world, particles);
  return true;
}

void BM_BusyFrame(benchmark::State& state) {
  std::string error;
  // Declared before the world and the renderer, hence destroyed after them, so the context still
  // exists while they are torn down.
  auto context = engine::OffscreenContext::create(kSize, error);
  if (context == nullptr) {
    state.SkipWithError(("no OpenGL context: " + error).c_str());
    return;
  }
  engine::Screen::setSize(kSize.x, kSize.y);
  engine::World world;
  std::vector<engine::ParticleSystem*> particles;
  if (!buildScene(world, particles)) {
    state.SkipWithError("the content did not load");
    return;
  }
  engine::Renderer renderer;
  // The particles advance by a fixed 1/60 s however long the frame took, so a slow machine
  // simulates the same steps as a fast one. Without finish() the clock could stop when the
  // commands are queued rather than when they are done.
  auto frame = [&] {
    for (engine::ParticleSystem* fx : particles) fx->simulate(1.0f / 60.0f);
    renderer.render(world, kSize);
    context->finish();
  };
  for (int i = 0; i < kWarmUp; ++i) frame();
  std::vector<double> frames;
  frames.reserve(kMeasured);
  for (auto _ : state) {
    const auto start = Clock::now();
    frame();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    frames.push_back(ms);
    state.SetIterationTime(ms / 1000.0);
  }
  // Sorting gives up the order in time, which nothing below needs. With 300 samples the median is
  // element 150 and the 95th percentile element 285; with a single sample both are element 0.
  std::sort(frames.begin(), frames.end());
  const double median = frames[frames.size() / 2];
  const double p95 = frames[std::min(frames.size() - 1, frames.size() * 95 / 100)];
  const engine::Renderer::Stats& stats = renderer.stats();
  state.counters["median_ms"] = median;
  state.counters["p95_ms"] = p95;
  std::printf(
      "busy frame at %d x %d: median %.2f ms, 95th percentile %.2f ms (%d mesh draws, %d particles)\n",
      kSize.x, kSize.y, median, p95, stats.meshDraws, stats.particles);
  // Done after the loop, so reading the pixels back and writing the file stay out of the figures.
  if (const char* file = std::getenv("BENCH_RENDER_PNG")) {
    std::string writeError;
    engine::Screenshot::writePng(*engine::Screenshot::capture(kSize), file, writeError);
  }
}

}  // namespace

// With manual time the library reports what BM_BusyFrame passes to SetIterationTime, in seconds,
// instead of its own clock.
BENCHMARK(BM_BusyFrame)
    ->Iterations(kMeasured)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(SmokeRun::once);
BENCHMARK_MAIN();
