#pragma once

#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <memory>
#include <sstream>
#include <string>

#include "app/Autoplayer.h"
#include "app/LaunchOptions.h"
#include "engine/core/FrameLoop.h"

namespace Quorvex {

// Plays each asked level once, each from a fresh data folder under the run's data folder whose
// store holds the progress of a player who has just reached that level (see Progress), and
// prints one line per level: won or lost, the time it took, the jutsu cast and the coins. The
// log lines of the run go to autoplay.log in the run's autoplay folder, named on the last line.
// Levels past the last map of the map list are refused before any is played (exit status 2).
// Each level is a run of its own Application, driven frame by frame like any engine::FrameLoop
// run.
class Application;

class AutoplaySession final : public engine::FrameLoop::Run {
 public:
  // At most this long is given to one level before it counts as lost.
  static constexpr int kFramesPerLevel = 90 * 60;

  // What a player who reaches `level` has: the coins left after buying upgrades, and the
  // upgrade level of the jutsu the autoplayer casts.
  struct Progress {
    int coins = 0;
    int fireBall = 0;
    int paralysis = 0;
    int bubbleBlast = 0;
  };
  static Progress ProgressAt(int level);
  // Writes ProgressAt(level), and the level itself, into the current preference store.
  static void StoreProgressAt(int level);

  AutoplaySession(LaunchOptions options, std::ostream& out, std::ostream& err);
  ~AutoplaySession() override;
  AutoplaySession(const AutoplaySession&) = delete;
  AutoplaySession& operator=(const AutoplaySession&) = delete;

  bool begin() override;
  bool frame() override;
  // 0 when every level played was won, 1 otherwise (or when the game could not start), 2 when a
  // level asked is past the last map.
  int finish() override;
  bool paced() const override;

  // "Map3: won in 23.45 s, 7 jutsu, 240 coins".
  static std::string Line(const std::string& name, const Autoplayer::Level& level);
  // The number of maps in the content's map list; 0 when it cannot be read.
  static int MapCount(const std::filesystem::path& contentDir);

 private:
  // Whether every asked level is a map of the map list; otherwise says so, and finish() fails.
  bool mapsExist();
  bool prepare(const std::filesystem::path& folder, int level);
  // Starts the next level that can start; false when none is left.
  bool startLevel();
  void endLevel();

  LaunchOptions options_;
  std::ostream& out_;
  std::ostream& err_;
  std::filesystem::path logFile_;
  std::ofstream log_;
  int level_ = 0;  // the level playing or next to play
  int last_ = 0;
  int status_ = 0;
  std::ostringstream summary_;  // the level runs' own lines, not shown
  std::unique_ptr<Application> game_;
};

}  // namespace Quorvex
