// The heap allocations of the game's frames as a player meets them: the game launched headless
// on a data folder holding the progress of a player who has reached map N, the autoplayer playing
// it from the home screen (Play, the map, the win screen, Next) on to the first seconds of the
// map after it, each frame stepped as a launch of the game steps it.
//   build/release/bench/bench_frame_budget
//   QUORVEX_ALLOC_SITES=10 build/release/bench/bench_frame_budget --benchmark_filter='map:3/'
// Each frame counts under the screen it ends on: Loading while the map is not there or its cover
// shows, and for a frame that changes the map or ends a load (it instantiates the map), else the
// game's state (Home, Playing, Win, Lose), or Chest while the chest shows. A
// steady frame is one that is neither the first nor the second of its screen: the frame where the
// screen changed and the one after it carry the change's own work.
// BM_FrameBudget/map:N, simulated as a headless launch runs (not drawn: the OpenGL driver's
// shader compiler would count among the game's allocations). An allocation is any heap
// allocation, the C libraries' (SQLite, the C library) included; "new" counts the C++ operator
// new calls among them.
//   <Screen>_frames, <Screen>_allocs_per_frame, <Screen>_worst: every frame on that screen;
//   <Screen>_steady_frames, <Screen>_steady_allocs_per_frame, <Screen>_steady_new_per_frame,
//   <Screen>_steady_worst: its steady frames; worst_frame_allocs and the label: the frame that
//   allocated most, with its screen.
//   first_map_to_loaded / first_map_to_playing: the allocations from the launch's first frame to
//   the first frame that holds the map, and to the first frame of play; next_map_to_loaded /
//   next_map_to_playing: from the frame the game leaves the won map (the press of Next) to the
//   same two frames of the next map; *_frames beside each: the frames they took.
// QUORVEX_ALLOC_SITES=N also prints, after each run, the N call stacks that allocated most often
// in steady frames (backtrace_symbols_fd; `addr2line -Cfe <binary> <offset>` reads an offset).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>

#include "app/Application.h"
#include "app/AutoplaySession.h"
#include "app/CommandLine.h"
#include "app/LaunchOptions.h"
#include "bench/SmokeRun.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/storage/DurablePreferenceStore.h"
#include "engine/storage/PreferenceStore.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/QXBehaviour.h"
#include "game/world/Map.h"
#include "tests/support/counting/AllocationCounter.h"

namespace {

// The map after the one played is played this long before the run ends.
const int kNextMapPlayFrames = SmokeRun::pick(300, 30);
// A smoke run plays the first frames of the map only.
const int kMaxFrames = SmokeRun::pick(3 * Quorvex::AutoplaySession::kFramesPerLevel, 400);

enum class Screen { Loading, Home, Playing, Win, Lose, Chest, Count };
constexpr std::array<const char*, static_cast<int>(Screen::Count)> kScreenNames{"Loading", "Home", "Playing",
                                                                                "Win",     "Lose", "Chest"};
constexpr int kUnsteadyFrames = 2;

// The map on screen, told apart from any other map the run plays; 0 for none.
std::int64_t MapNow() {
  const Quorvex::Game* game = Quorvex::QXBehaviour::game();
  const Quorvex::Map* map = game != nullptr ? game->map() : nullptr;
  return map != nullptr ? map->gameObject().instanceId() : 0;
}

Screen ScreenNow() {
  const Quorvex::Game* game = Quorvex::QXBehaviour::game();
  if (game == nullptr || game->map() == nullptr) return Screen::Loading;
  if (const Quorvex::AMenu* loading = game->menuLoading.get(); loading != nullptr && loading->IsDisplayed())
    return Screen::Loading;
  if (const Quorvex::AMenu* chest = game->menuChest.get(); chest != nullptr && chest->IsDisplayed())
    return Screen::Chest;
  switch (game->state()) {
    case Quorvex::Game::States::Playing:
      return Screen::Playing;
    case Quorvex::Game::States::Win:
      return Screen::Win;
    case Quorvex::Game::States::Lose:
      return Screen::Lose;
    case Quorvex::Game::States::Home:
    case Quorvex::Game::States::None:
      break;
  }
  return Screen::Home;
}

int SitesWanted() {
  const char* value = std::getenv("QUORVEX_ALLOC_SITES");
  return value != nullptr ? std::max(0, std::atoi(value)) : 0;
}

struct Tally {
  long frames = 0;
  long allocations = 0;
  long news = 0;
  long worst = 0;

  void add(long count, long newCount) {
    ++frames;
    allocations += count;
    news += newCount;
    worst = std::max(worst, count);
  }
  double perFrame(long total) const { return frames > 0 ? static_cast<double>(total) / frames : 0.0; }
};

// The allocations and frames from one moment of the run to a later one.
struct Span {
  long allocations = 0;
  long frames = 0;
  bool open = false;
  bool closed = false;

  void add(long count) {
    if (!open || closed) return;
    allocations += count;
    ++frames;
  }
};

// A data folder that holds the progress of a player who has just reached `level`, as the
// autoplayer's runs prepare one.
bool Prepare(const std::filesystem::path& folder, int level) {
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  std::filesystem::create_directories(folder, error);
  engine::DurablePreferenceStore::Opened opened = engine::DurablePreferenceStore::open(folder);
  if (opened.store == nullptr) return false;
  opened.store->deleteAll();
  engine::PreferenceStore::setCurrent(opened.store.get());
  Quorvex::AutoplaySession::StoreProgressAt(level);
  const bool saved = opened.store->save();
  engine::PreferenceStore::setCurrent(nullptr);
  return saved;
}

void BM_FrameBudget(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const int sites = SitesWanted();
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("quorvex-frame-budget-" + std::to_string(getpid()) + "-" + std::to_string(level));
  std::array<Tally, static_cast<int>(Screen::Count)> all{}, steady{};
  Span firstToLoaded, firstToPlaying, nextToLoaded, nextToPlaying;
  long worstCount = -1;
  Screen worstScreen = Screen::Loading;
  long worstFrame = 0;
  for (auto _ : state) {
    // Each run starts as a launch does, without what an earlier run left cached.
    engine::Resources::instance().unloadUnused();
    if (!Prepare(folder, level)) {
      state.SkipWithError("the data folder could not be prepared");
      return;
    }
    Quorvex::LaunchOptions options = Quorvex::CommandLine().parse({}).options;
    options.headless = true;
    options.autoplay = true;
    options.dataDir = folder;
    options.frames = kMaxFrames;
    std::ostringstream out;
    Quorvex::Application game(options, out, std::cerr);
    if (!game.begin()) {
      state.SkipWithError("the game did not start");
      game.finish();
      return;
    }
    all = {};
    steady = {};
    firstToLoaded = firstToPlaying = nextToLoaded = nextToPlaying = Span{};
    firstToLoaded.open = firstToPlaying.open = true;
    worstCount = -1;
    Screen previous = Screen::Count;
    bool loadingBefore = true;  // the launch's first frame starts the first map's load
    std::int64_t mapBefore = 0;
    int sameScreenFrames = 0;
    int nextMapFrames = 0;
    long frame = 0;
    const AllocationCounter counter;
    if (sites > 0) AllocationCounter::clearSites();
    for (; nextMapFrames < kNextMapPlayFrames; ++frame) {
      if (sites > 0) AllocationCounter::recordSites(true);
      const long before = counter.heapCount();
      const long newBefore = counter.count();
      if (!game.frame()) break;
      const long count = counter.heapCount() - before;
      const long newCount = counter.count() - newBefore;
      if (sites > 0) AllocationCounter::recordSites(false);
      const Screen shown = ScreenNow();
      const std::int64_t map = MapNow();
      const Screen screen = loadingBefore || map != mapBefore ? Screen::Loading : shown;
      loadingBefore = shown == Screen::Loading;
      mapBefore = map;
      sameScreenFrames = screen == previous ? sameScreenFrames + 1 : 0;
      if (sites > 0) AllocationCounter::settleSites(sameScreenFrames >= kUnsteadyFrames);
      const bool left = previous == Screen::Win || previous == Screen::Lose || previous == Screen::Chest;
      if (left && screen != previous && screen != Screen::Win && screen != Screen::Chest &&
          !nextToLoaded.open)
        nextToLoaded.open = nextToPlaying.open = true;
      previous = screen;
      for (Span* span : {&firstToLoaded, &firstToPlaying, &nextToLoaded, &nextToPlaying}) span->add(count);
      if (screen != Screen::Loading) {
        firstToLoaded.closed = true;
        if (nextToLoaded.frames > 0) nextToLoaded.closed = true;
      }
      if (screen == Screen::Playing) {
        firstToPlaying.closed = true;
        if (nextToPlaying.frames > 0) nextToPlaying.closed = true;
      }
      if (nextToPlaying.closed) ++nextMapFrames;
      all[static_cast<int>(screen)].add(count, newCount);
      if (sameScreenFrames >= kUnsteadyFrames) steady[static_cast<int>(screen)].add(count, newCount);
      if (count > worstCount) {
        worstCount = count;
        worstScreen = screen;
        worstFrame = frame;
      }
    }
    if (sites > 0) AllocationCounter::printSites(sites, stderr);
    game.finish();
    // Nothing cached outlives the run: the objects of a cached template must go before the
    // process's own tables do at its exit.
    engine::Resources::instance().unloadUnused();
  }
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  for (int i = 0; i < static_cast<int>(Screen::Count); ++i) {
    const std::string name = kScreenNames[static_cast<std::size_t>(i)];
    state.counters[name + "_frames"] = static_cast<double>(all[i].frames);
    state.counters[name + "_allocs_per_frame"] = all[i].perFrame(all[i].allocations);
    state.counters[name + "_worst"] = static_cast<double>(all[i].worst);
    state.counters[name + "_steady_frames"] = static_cast<double>(steady[i].frames);
    state.counters[name + "_steady_allocs_per_frame"] = steady[i].perFrame(steady[i].allocations);
    state.counters[name + "_steady_new_per_frame"] = steady[i].perFrame(steady[i].news);
    state.counters[name + "_steady_worst"] = static_cast<double>(steady[i].worst);
  }
  state.counters["worst_frame_allocs"] = static_cast<double>(worstCount);
  const std::pair<const char*, const Span*> spans[] = {{"first_map_to_loaded", &firstToLoaded},
                                                       {"first_map_to_playing", &firstToPlaying},
                                                       {"next_map_to_loaded", &nextToLoaded},
                                                       {"next_map_to_playing", &nextToPlaying}};
  for (const auto& [name, span] : spans) {
    state.counters[name] = static_cast<double>(span->closed ? span->allocations : -1);
    state.counters[std::string(name) + "_frames"] = static_cast<double>(span->closed ? span->frames : -1);
  }
  state.SetLabel("worst frame " + std::to_string(worstFrame) + " (" +
                 kScreenNames[static_cast<std::size_t>(worstScreen)] + ")");
}
BENCHMARK(BM_FrameBudget)
    ->ArgName("map")
    ->Arg(3)
    ->Apply([](benchmark::internal::Benchmark* b) {
      if (!SmokeRun::on()) b->Arg(10)->Arg(19);
    })
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
