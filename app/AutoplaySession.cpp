/*
 * Plays a range of levels as one run, giving each its own Application, data folder and stored
 * progress. begin() checks the range against the map list, turns the log to a file and starts the
 * first level. frame() passes each call to the current game and, once that stops, records its
 * result and starts the next level within the same call. Failures raise status_, which starts at 0
 * and is not lowered again, and finish() returns it.
 */
#include "app/AutoplaySession.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <system_error>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "engine/assets/ContentJson.h"
#include "engine/core/Log.h"
#include "engine/storage/DurablePreferenceStore.h"
#include "game/core/DataManager.h"

namespace Quorvex {

namespace {
constexpr const char* kMapList = "Maps/Maps.json";
// Coins a player keeps per level won, after what they spend on upgrades.
constexpr int kCoinsPerLevel = 60;
}  // namespace

AutoplaySession::AutoplaySession(LaunchOptions options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err) {}

// The higher threshold is tested first. Level 10, for example, gives 60 * 9 = 540 coins, Paralysis
// 1, FireBall 1 and BubbleBlast 0; level 1 gives nothing at all.
AutoplaySession::Progress AutoplaySession::ProgressAt(int level) {
  Progress progress;
  progress.coins = kCoinsPerLevel * (level - 1);
  progress.paralysis = level >= 12 ? 2 : level >= 6 ? 1 : 0;
  progress.fireBall = level >= 9 ? 1 : 0;
  progress.bubbleBlast = level >= 15 ? 1 : 0;
  return progress;
}

int AutoplaySession::MapCount(const std::filesystem::path& contentDir) {
  // A file that cannot be loaded becomes a null value, which is no object and so counts as 0 maps,
  // the same as an empty list.
  const nlohmann::json list = engine::ContentJson::load(contentDir / kMapList).value_or(nlohmann::json());
  if (!list.is_object()) return 0;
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

// Needs a current preference store, which prepare() sets just around this call.
void AutoplaySession::StoreProgressAt(int level) {
  const Progress progress = ProgressAt(level);
  DataManager data;
  data.SetLevel(level);
  data.SetCoins(progress.coins);
  data.SetSkillLevel("FireBall", progress.fireBall);
  data.SetSkillLevel("Paralysis", progress.paralysis);
  data.SetSkillLevel("BubbleBlast", progress.bubbleBlast);
}

bool AutoplaySession::prepare(const std::filesystem::path& folder, int level) {
  std::error_code error;
  // Whatever an earlier run left is removed first, so the level cannot start from old progress.
  std::filesystem::remove_all(folder, error);
  std::filesystem::create_directories(folder, error);
  engine::DurablePreferenceStore::Opened opened = engine::DurablePreferenceStore::open(folder);
  if (opened.store == nullptr) {
    err_ << "quorvex: " << opened.error << "\n";
    return false;
  }
  // A store kept outside the folder (a browser's) starts empty too.
  opened.store->deleteAll();
  engine::PreferenceStore::setCurrent(opened.store.get());
  StoreProgressAt(level);
  const bool saved = opened.store->save();
  // The store is closed on return, so it must not stay current; the level's Application opens the
  // folder again for itself.
  engine::PreferenceStore::setCurrent(nullptr);
  return saved;
}

bool AutoplaySession::startLevel() {
  for (; level_ <= last_; ++level_) {
    const std::string name = "Map" + std::to_string(level_);
    LaunchOptions options = options_;
    options.dataDir = options_.dataDir / "autoplay" / name;
    // 90 * 60 = 5400 frames, which is 90 seconds of game time at Application's delta.
    options.frames = kFramesPerLevel;
    options.firstLevel = options.lastLevel = 0;
    if (!options_.traceFile.empty()) {
      options.traceFile = options_.traceFile;
      // Each level gets its own trace file: run.txt becomes run-Map3.txt for level 3.
      options.traceFile.replace_filename(options_.traceFile.stem().string() + "-" + name +
                                         options_.traceFile.extension().string());
    }
    if (!prepare(options.dataDir, level_)) {
      status_ = 1;
      continue;
    }
    game_ = std::make_unique<Application>(options, summary_, err_);
    game_->playOneLevel();
    if (game_->begin()) return true;
    endLevel();
  }
  return false;
}

void AutoplaySession::endLevel() {
  const int level = level_++;
  // finish() comes before levelsPlayed() is read, because it is what copies the levels out of the
  // game. A level whose run failed gets no result line.
  if (game_->finish() != 0) {
    status_ = 1;
    game_.reset();
    return;
  }
  Autoplayer::Level played;
  played.level = level;
  // Stands in when the autoplayer recorded no level: the full allowance, printed as 90.00 s.
  played.seconds = static_cast<double>(kFramesPerLevel) * Application::kFrameDelta;
  if (!game_->levelsPlayed().empty()) played = game_->levelsPlayed().front();
  game_.reset();
  out_ << Line("Map" + std::to_string(level), played) << std::endl;
  if (played.result != Autoplayer::Result::Won) status_ = 1;
}

// Defined here, where Application is a complete type; the header only declares it, and destroying
// game_ needs the whole class.
AutoplaySession::~AutoplaySession() = default;

bool AutoplaySession::mapsExist() {
  const int maps = MapCount(options_.contentDir);
  std::string asked = std::to_string(options_.firstLevel);
  if (options_.lastLevel != options_.firstLevel) asked += "-" + std::to_string(options_.lastLevel);
  if (maps == 0) {
    err_ << "quorvex: --levels " << asked << ": no map can be read in the map list "
         << (options_.contentDir / kMapList).string() << "\n";
    status_ = 1;
    return false;
  }
  // One level too many refuses the whole range: with 12 maps, 10-14 plays nothing, not even 10 to
  // 12.
  if (options_.lastLevel > maps) {
    err_ << "quorvex: --levels " << asked << " asks for levels past the last map: the map list holds " << maps
         << (maps == 1 ? " map" : " maps") << " (levels 1 to " << maps << ")\n";
    status_ = CommandLine::kUsageError;
    return false;
  }
  return true;
}

bool AutoplaySession::begin() {
  if (!mapsExist()) return false;
  // The log lies beside the MapN folders, not in one, so prepare() does not delete it.
  logFile_ = options_.dataDir / "autoplay" / "autoplay.log";
  std::error_code error;
  std::filesystem::create_directories(logFile_.parent_path(), error);
  log_.open(logFile_);
  if (log_) engine::Log::setOutput(&log_);
  level_ = options_.firstLevel;
  last_ = options_.lastLevel;
  return startLevel();
}

bool AutoplaySession::frame() {
  if (game_ == nullptr) return false;
  if (game_->frame()) return true;
  endLevel();
  return startLevel();
}

int AutoplaySession::finish() {
  if (game_ != nullptr) endLevel();
  // The log holds a pointer to log_, so it is taken back before this session can be destroyed.
  engine::Log::setOutput(nullptr);
  // After a refused range last_ is still 0, below firstLevel, so no log is named.
  if (log_ && last_ >= options_.firstLevel) out_ << "log: " << logFile_.string() << "\n";
  return status_;
}

bool AutoplaySession::paced() const {
  return game_ != nullptr && game_->paced();
}

}  // namespace Quorvex
