// Each map of the map list loaded as a fresh launch of the game loads it, and each map played to
// its end by the autoplayer, frame by frame.
//   build/release/bench/bench_maps                               every map
//   build/release/bench/bench_maps --benchmark_filter='Play.*map:19/'  one map's play
// BM_LoadMap/N: ms_parse is reading and checking the map's file; ms_to_map the wall time from the
// scene's first frame to the frame that holds the map (the loader's thread, the instantiation and
// the navigation mesh, with the frames in between); ms_first_frame the scene's first frame (the
// menus and the pools starting); ms_map_frame the frame that instantiates the map; objects the
// scene's objects once it is held.
// BM_PlayMap/map:N/render:R: the frames of the autoplayer playing map N from the progress a player
// has there, simulated only (R = 0) or also rendered offscreen at the window's size (R = 1; when no
// GL context can be made it is simulated only and says rendered = 0): ms_median, ms_p95, ms_worst
// per frame, and won = 1 when the map was won. A rendered frame is timed until the GPU has
// finished drawing it.
// BM_BusiestView/map:N: the view of map N's play that draws the most triangles (the autoplayer's
// play, each frame drawn small to find it), played to again and drawn at the window's size
// kViewRepeats times, each timed until the GPU has finished it: ms_median, ms_p95, ms_worst,
// draw_calls, triangles, mesh_draws and particles of that view, and frame, the frame it is.
// Then the same view is drawn kAutoFrames times at the render scale a window's RenderScaleGovernor
// picks from those frame times: ms_auto_median and ms_auto_p95 of the last kViewRepeats frames,
// and auto_scale, the scale they were drawn at; and kViewRepeats times at each fixed scale of
// kFixedScales: ms_median_sP and ms_p95_sP at P percent.
// BENCH_VIEW_PNG=FOLDER also writes each map's busiest view there as MapN.png (at full scale).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AutoplaySession.h"
#include "app/Autoplayer.h"
#include "app/CommandLine.h"
#include "bench/SmokeRun.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/ContentRoot.h"
#include "engine/assets/TemplateLoader.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/GestureService.h"
#include "engine/input/Input.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Bitmap.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/RenderScaleGovernor.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/storage/MemoryPreferenceStore.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiSystem.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/GameComponents.h"
#include "game/core/PhysicsLayers.h"
#include "game/core/QXBehaviour.h"
#include "game/core/QXBootstrapper.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMaxLoadFrames = 300;
constexpr glm::ivec2 kWindowSize{576, 1248};
// A smoke run plays the first seconds of a map only.
const int kMaxPlayFrames = SmokeRun::pick(Quorvex::AutoplaySession::kFramesPerLevel, 60);
// Each map in a real run, the first one in a smoke run.
const int kLastMap = SmokeRun::pick(20, 1);
// Simulated (0) and rendered (1) play; a smoke run renders only, which falls back to simulating
// where there is no OpenGL context.
const std::vector<std::int64_t> kPlayModes =
    SmokeRun::on() ? std::vector<std::int64_t>{1} : std::vector<std::int64_t>{0, 1};

// The busiest view is found at this size (what a frame draws does not depend on it) and then
// drawn this many times after a few to warm up.
constexpr glm::ivec2 kProbeSize{18, 39};
const int kViewRepeats = SmokeRun::pick(120, 3);
const int kViewWarmUp = SmokeRun::pick(10, 1);
const int kAutoFrames = SmokeRun::pick(300, 3);
constexpr std::array<int, 2> kFixedScales{65, 50};

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

std::filesystem::path Content() {
  return Quorvex::CommandLine().parse({}).options.contentDir;
}

// Prints each fault; true when there is none.
bool Report(const std::vector<engine::ContentError>& faults) {
  for (const engine::ContentError& fault : faults) std::fprintf(stderr, "%s\n", fault.toString().c_str());
  return faults.empty();
}

// The game's world as a headless launch builds it, on an in-memory store holding the progress of
// a player who has reached `level`.
class Launch {
 public:
  // With `autoplay`, the autoplayer plays the stored level once.
  Launch(int level, bool autoplay) {
    engine::PreferenceStore::setCurrent(&store);
    Quorvex::RegisterGameComponents();
    engine::ContentRoot::set(Content());
    Quorvex::AutoplaySession::StoreProgressAt(level);
    world.addSystem(engine::FramePhase::Tweens, tweens);
    world.addSystem(engine::FramePhase::Animation, animation);
    if (autoplay) player.emplace(world, input, locator(), Quorvex::Autoplayer::Mode::OneLevel);
    world.addSystem(engine::FramePhase::Input, input);
    world.addSystem(engine::FramePhase::Input, ui);
    world.addSystem(engine::FramePhase::Render, ui);
    gestures.emplace(world, input);
  }
  ~Launch() {
    world.quit();
    world.removeSystem(ui);
    gestures.reset();
    player.reset();
    world.removeSystem(input);
    world.removeSystem(animation);
    world.removeSystem(tweens);
    Quorvex::QXBehaviour::ClearRegistry();
    engine::PreferenceStore::setCurrent(nullptr);
  }
  Launch(const Launch&) = delete;
  Launch& operator=(const Launch&) = delete;

  // The services and the game scene, not yet stepped; false when the content does not load.
  bool boot() {
    Quorvex::PhysicsLayers layers;
    if (!Report(layers.Load(Content() / Quorvex::PhysicsLayers::kFile))) return false;
    layers.Apply(physics);
    if (!Report(Quorvex::QXBootstrapper::ExecuteQXManager(world, Content().string()))) return false;
    engine::TemplateLoader::Result scene = engine::TemplateLoader().loadFile(Content() / "Scenes/Game.json");
    if (!Report(scene.errors)) return false;
    world.instantiate(*scene.value);
    return true;
  }

  const Quorvex::Map* map() const {
    const Quorvex::Game* game = Quorvex::QXBehaviour::game();
    return game != nullptr ? game->map() : nullptr;
  }

  Quorvex::Autoplayer::Locator locator() {
    return [this](std::string_view name) { return ui.screenCentreOf(world, name); };
  }

  engine::MemoryPreferenceStore store;
  engine::World world{1};
  engine::PhysicsWorld physics{world};
  engine::NavMesh navigation{world};
  engine::AssetLoader assets{world, {.threads = 1, .completeAfterFrames = 1}};
  engine::TweenManager tweens;
  engine::AnimationSystem animation;
  engine::Input input;
  engine::UiSystem ui;
  std::optional<Quorvex::Autoplayer> player;
  std::optional<engine::GestureService> gestures;
};

void BM_LoadMap(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const std::filesystem::path file = Content() / ("Maps/Map" + std::to_string(level) + ".json");
  double parseMs = 0.0, toMapMs = 0.0, firstFrameMs = 0.0, mapFrameMs = 0.0, objects = 0.0;
  for (auto _ : state) {
    Launch launch(level, false);
    if (!launch.boot()) {
      state.SkipWithError("the content did not load");
      return;
    }
    const auto parseStart = Clock::now();
    const engine::TemplateLoader::Result map = engine::TemplateLoader().loadFile(file);
    parseMs += Milliseconds(Clock::now() - parseStart);
    if (!Report(map.errors)) {
      state.SkipWithError("the map did not load");
      return;
    }
    const auto start = Clock::now();
    double firstFrame = -1.0, lastFrame = 0.0;
    for (int frames = 0; launch.map() == nullptr && frames < kMaxLoadFrames; ++frames) {
      const auto frameStart = Clock::now();
      launch.world.step(kFrame);
      lastFrame = Milliseconds(Clock::now() - frameStart);
      if (firstFrame < 0.0) firstFrame = lastFrame;
    }
    if (launch.map() == nullptr) {
      state.SkipWithError("the map was not loaded");
      return;
    }
    toMapMs += Milliseconds(Clock::now() - start);
    mapFrameMs += lastFrame;
    firstFrameMs += firstFrame;
    objects = static_cast<double>(launch.world.objectCount());
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["ms_parse"] = parseMs / runs;
  state.counters["ms_to_map"] = toMapMs / runs;
  state.counters["ms_first_frame"] = firstFrameMs / runs;
  state.counters["ms_map_frame"] = mapFrameMs / runs;
  state.counters["objects"] = objects;
}
BENCHMARK(BM_LoadMap)
    ->DenseRange(1, kLastMap)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Apply(SmokeRun::once);

void BM_PlayMap(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const bool render = state.range(1) != 0;
  std::vector<double> frames;
  frames.reserve(Quorvex::AutoplaySession::kFramesPerLevel);
  bool won = false;
  bool rendered = false;
  for (auto _ : state) {
    std::string error;
    const std::unique_ptr<engine::OffscreenContext> context =
        render ? engine::OffscreenContext::create(kWindowSize, error) : nullptr;
    Launch launch(level, true);
    std::optional<engine::Renderer> renderer;
    if (context != nullptr) {
      engine::Screen::setSize(kWindowSize.x, kWindowSize.y);
      renderer.emplace();
      renderer->setOverlay(&launch.ui.drawList());
      launch.world.addSystem(engine::FramePhase::Render, *renderer);
    }
    rendered = renderer.has_value();
    Quorvex::Autoplayer& player = *launch.player;
    if (!launch.boot()) {
      state.SkipWithError("the content did not load");
      return;
    }
    for (int i = 0; i < kMaxPlayFrames && !player.finished(); ++i) {
      const auto start = Clock::now();
      launch.world.step(kFrame);
      if (context != nullptr) context->finish();
      frames.push_back(Milliseconds(Clock::now() - start));
    }
    player.stop(launch.world);
    won = !player.levels().empty() && player.levels().front().result == Quorvex::Autoplayer::Result::Won;
    if (renderer) launch.world.removeSystem(*renderer);
  }
  std::sort(frames.begin(), frames.end());
  state.counters["frames"] = static_cast<double>(frames.size());
  state.counters["ms_median"] = frames[frames.size() / 2];
  state.counters["ms_p95"] = frames[frames.size() * 95 / 100];
  state.counters["ms_worst"] = frames.back();
  state.counters["won"] = won ? 1.0 : 0.0;
  state.counters["rendered"] = rendered ? 1.0 : 0.0;
}
BENCHMARK(BM_PlayMap)
    ->ArgsProduct({benchmark::CreateDenseRange(1, kLastMap, 1), kPlayModes})
    ->ArgNames({"map", "render"})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// The frame of a level's play whose view draws the most triangles, and what it draws.
struct BusiestView {
  int frame = -1;
  engine::Renderer::Stats stats;
};

BusiestView FindBusiestView(int level) {
  Launch launch(level, true);
  engine::Renderer probe;
  probe.setOverlay(&launch.ui.drawList());
  BusiestView busiest;
  if (!launch.boot()) return busiest;
  for (int i = 0; i < kMaxPlayFrames && !launch.player->finished(); ++i) {
    launch.world.step(kFrame);
    probe.render(launch.world, kProbeSize);
    if (probe.stats().triangles > busiest.stats.triangles) busiest = {i, probe.stats()};
  }
  launch.player->stop(launch.world);
  return busiest;
}

struct Figures {
  double median = 0.0;
  double p95 = 0.0;
  double worst = 0.0;
};

Figures FiguresOf(std::vector<double> frames) {
  std::sort(frames.begin(), frames.end());
  return {frames[frames.size() / 2], frames[frames.size() * 95 / 100], frames.back()};
}

void WriteView(int level) {
  const char* folder = std::getenv("BENCH_VIEW_PNG");
  if (folder == nullptr) return;
  const std::filesystem::path file = std::filesystem::path(folder) / ("Map" + std::to_string(level) + ".png");
  std::string error;
  if (!engine::Screenshot::writePng(*engine::Screenshot::capture(kWindowSize), file, error))
    std::fprintf(stderr, "bench_maps: %s\n", error.c_str());
}

void BM_BusiestView(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  std::string error;
  const std::unique_ptr<engine::OffscreenContext> context =
      engine::OffscreenContext::create(kWindowSize, error);
  if (context == nullptr) {
    state.SkipWithError(("no OpenGL context: " + error).c_str());
    return;
  }
  engine::Screen::setSize(kWindowSize.x, kWindowSize.y);
  std::vector<double> frames;
  std::vector<double> autoFrames;
  std::array<std::vector<double>, kFixedScales.size()> fixedFrames;
  float autoScale = 1.0f;
  engine::Renderer::Stats drawn;
  int frame = -1;
  for (auto _ : state) {
    const BusiestView busiest = FindBusiestView(level);
    if (busiest.frame < 0) {
      state.SkipWithError("the map drew nothing");
      return;
    }
    Launch launch(level, true);
    if (!launch.boot()) {
      state.SkipWithError("the content did not load");
      return;
    }
    for (int i = 0; i <= busiest.frame; ++i) launch.world.step(kFrame);
    engine::Renderer renderer;
    if (!std::getenv("NO_OVERLAY")) renderer.setOverlay(&launch.ui.drawList());
    {
      double area = 0;
      for (const auto& q : launch.ui.drawList().quads()) {
        glm::vec2 a = glm::max(
            glm::min(q.max, glm::vec2(q.clip.z, q.clip.w)) - glm::max(q.min, glm::vec2(q.clip.x, q.clip.y)),
            glm::vec2(0));
        area += a.x * a.y;
      }
      std::fprintf(stderr, "overlay area %.2f screens\n", area / (576.0 * 1248.0));
    }
    for (int i = 0; i < kViewWarmUp + kViewRepeats; ++i) {
      const auto start = Clock::now();
      renderer.render(launch.world, kWindowSize);
      context->finish();
      if (i >= kViewWarmUp) frames.push_back(Milliseconds(Clock::now() - start));
    }
    drawn = renderer.stats();
    frame = busiest.frame;
    WriteView(level);
    engine::RenderScaleGovernor governor;
    for (int i = 0; i < kAutoFrames; ++i) {
      const auto start = Clock::now();
      renderer.render(launch.world, kWindowSize);
      context->finish();
      const double ms = Milliseconds(Clock::now() - start);
      if (i >= kAutoFrames - kViewRepeats) autoFrames.push_back(ms);
      if (i == kAutoFrames - kViewRepeats) autoScale = renderer.renderScale();
      renderer.setRenderScale(governor.frame(ms));
    }
    for (std::size_t s = 0; s < kFixedScales.size(); ++s) {
      renderer.setRenderScale(static_cast<float>(kFixedScales[s]) / 100.0f);
      for (int i = 0; i < kViewWarmUp + kViewRepeats; ++i) {
        const auto start = Clock::now();
        renderer.render(launch.world, kWindowSize);
        context->finish();
        if (i >= kViewWarmUp) fixedFrames[s].push_back(Milliseconds(Clock::now() - start));
      }
    }
    if (drawn.triangles != busiest.stats.triangles) {
      const std::string message = "the replayed frame draws " + std::to_string(drawn.triangles) +
                                  " triangles, not the " + std::to_string(busiest.stats.triangles) + " found";
      state.SkipWithError(message.c_str());
      return;
    }
    launch.player->stop(launch.world);
  }
  const Figures full = FiguresOf(frames);
  const Figures scaled = FiguresOf(autoFrames);
  state.counters["ms_median"] = full.median;
  state.counters["ms_p95"] = full.p95;
  state.counters["ms_worst"] = full.worst;
  state.counters["ms_auto_median"] = scaled.median;
  state.counters["ms_auto_p95"] = scaled.p95;
  state.counters["auto_scale"] = autoScale;
  for (std::size_t s = 0; s < kFixedScales.size(); ++s) {
    const Figures fixed = FiguresOf(fixedFrames[s]);
    const std::string suffix = "_s" + std::to_string(kFixedScales[s]);
    state.counters["ms_median" + suffix] = fixed.median;
    state.counters["ms_p95" + suffix] = fixed.p95;
  }
  state.counters["draw_calls"] = drawn.drawCalls;
  state.counters["triangles"] = drawn.triangles;
  state.counters["mesh_draws"] = drawn.meshDraws;
  state.counters["particles"] = drawn.particles;
  state.counters["frame"] = frame;
}
BENCHMARK(BM_BusiestView)
    ->DenseRange(1, kLastMap)
    ->ArgNames({"map"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
