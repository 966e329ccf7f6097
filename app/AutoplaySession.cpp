/*
 * Plays a range of levels in turn, each in an Application of its own, and sums them up in one exit
 * status. For each level a data folder is wiped and seeded with suitable progress, then a game is
 * started on that folder and its result printed. Levels cannot overlap, because the current
 * preference store and the log output are shared by the whole process: the seeding store must be
 * released before the game opens its own.
 */
#include "app/AutoplaySession.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <system_error>

#include "app/Application.h"
#include "engine/core/Log.h"
#include "engine/storage/SqlitePreferenceStore.h"
#include "game/core/DataManager.h"

namespace Quorvex {

namespace {
constexpr const char* kMapList = "Maps/Maps.json";
// Coins a player keeps per level won, after what they spend on upgrades.
constexpr int kCoinsPerLevel = 60;
}  // namespace

AutoplaySession::AutoplaySession(LaunchOptions options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err) {}

// Level 12, for example, gives 60 * 11 = 660 coins, paralysis 2, fire ball 1 and bubble blast 0;
// level 1 gives nothing.
AutoplaySession::Progress AutoplaySession::ProgressAt(int level) {
  Progress progress;
  progress.coins = kCoinsPerLevel * (level - 1);
  progress.paralysis = level >= 12 ? 2 : level >= 6 ? 1 : 0;
  progress.fireBall = level >= 9 ? 1 : 0;
  progress.bubbleBlast = level >= 15 ? 1 : 0;
  return progress;
}

int AutoplaySession::MapCount(const std::filesystem::path& contentDir) {
  std::ifstream file(contentDir / kMapList);
  // With exceptions turned off, a missing or malformed file yields a discarded value, which the
  // next line turns into 0.
  const nlohmann::json list = nlohmann::json::parse(file, nullptr, false);
  if (list.is_discarded() || !list.is_object()) return 0;
  const auto references = list.find("references");
  return references != list.end() && references->is_array() ? static_cast<int>(references->size()) : 0;
}

std::string AutoplaySession::Line(const std::string& name, const Autoplayer::Level& level) {
  const char* result = level.result == Autoplayer::Result::Won    ? "won"
                       : level.result == Autoplayer::Result::Lost ? "lost"
                                                                  : "unfinished";
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.2f", level.seconds);
  std::ostringstream line;
  line << name << ": " << result << " in " << seconds << " s, " << level.jutsu << " jutsu, " << level.coins
       << " coins";
  return line.str();
}

bool AutoplaySession::prepare(const std::filesystem::path& folder, int level) {
  std::error_code error;
  // Removes what an earlier run saved, so that each level starts from the same progress. Only this
  // level's folder goes; the log beside it stays.
  std::filesystem::remove_all(folder, error);
  std::filesystem::create_directories(folder, error);
  engine::SqlitePreferenceStore::Opened opened = engine::SqlitePreferenceStore::open(folder);
  if (opened.store == nullptr) {
    err_ << "quorvex: " << opened.error << "\n";
    return false;
  }
  engine::PreferenceStore::setCurrent(opened.store.get());
  {
    // The inner block ends the DataManager's life before the store is saved and stops being
    // current.
    const Progress progress = ProgressAt(level);
    DataManager data;
    data.SetLevel(level);
    data.SetCoins(progress.coins);
    data.SetSkillLevel("FireBall", progress.fireBall);
    data.SetSkillLevel("Paralysis", progress.paralysis);
    data.SetSkillLevel("BubbleBlast", progress.bubbleBlast);
  }
  const bool saved = opened.store->save();
  engine::PreferenceStore::setCurrent(nullptr);
  return saved;
}

int AutoplaySession::playLevel(int level) {
  const std::string name = "Map" + std::to_string(level);
  LaunchOptions options = options_;
  options.dataDir = options_.dataDir / "autoplay" / name;
  options.frames = kFramesPerLevel;
  // The copy describes a single level, so it carries no range that could start another session.
  options.firstLevel = options.lastLevel = 0;
  if (!options_.traceFile.empty()) {
    options.traceFile = options_.traceFile;
    // For level 3, run.json becomes run-Map3.json in the same folder, so levels don't overwrite
    // each other's trace.
    options.traceFile.replace_filename(options_.traceFile.stem().string() + "-" + name +
                                       options_.traceFile.extension().string());
  }
  if (!prepare(options.dataDir, level)) return 1;
  // Collects the game's own summary, which is not printed; its errors still reach err_.
  std::ostringstream summary;
  Application game(options, summary, err_);
  if (game.runOneLevel() != 0) return 1;
  Autoplayer::Level played;
  played.level = level;
  // Stands when no level was recorded, for instance because play never began: 5400 frames at 1/60
  // s make 90 s.
  played.seconds = static_cast<double>(kFramesPerLevel) * Application::kFrameDelta;
  if (!game.levelsPlayed().empty()) played = game.levelsPlayed().front();
  out_ << Line(name, played) << std::endl;
  return played.result == Autoplayer::Result::Won ? 0 : 1;
}

int AutoplaySession::run() {
  const std::filesystem::path logFile = options_.dataDir / "autoplay" / "autoplay.log";
  std::error_code error;
  std::filesystem::create_directories(logFile.parent_path(), error);
  std::ofstream log(logFile);
  if (log) engine::Log::setOutput(&log);
  // Asked for levels 8 to 12 with 10 maps, it plays 8, 9 and 10.
  const int last = std::min(options_.lastLevel, MapCount(options_.contentDir));
  int status = 0;
  // The maximum keeps a 1 once it is set, yet the remaining levels are still played.
  for (int level = options_.firstLevel; level <= last; ++level) status = std::max(status, playLevel(level));
  // The log stream is a local, so the logger has to let go of it before this method returns.
  engine::Log::setOutput(nullptr);
  if (log && last >= options_.firstLevel) out_ << "log: " << logFile.string() << "\n";
  return status;
}

}  // namespace Quorvex
