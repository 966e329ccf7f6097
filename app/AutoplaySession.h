#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

#include "app/Autoplayer.h"
#include "app/LaunchOptions.h"

namespace Quorvex {

// Plays each asked level once, each from a fresh data folder under the run's data folder whose
// store holds the progress of a player who has just reached that level (see Progress), and
// prints one line per level: won or lost, the time it took, the jutsu cast and the coins. The
// log lines of the run go to autoplay.log in the run's autoplay folder, named on the last line.
// Levels past the last map of the map list are not played.
class AutoplaySession {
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

  AutoplaySession(LaunchOptions options, std::ostream& out, std::ostream& err);

  // 0 when every level played was won, 1 otherwise (or when the game could not start).
  int run();

  // "Map3: won in 23.45 s, 7 jutsu, 240 coins".
  static std::string Line(const std::string& name, const Autoplayer::Level& level);
  // The number of maps in the content's map list; 0 when it cannot be read.
  static int MapCount(const std::filesystem::path& contentDir);

 private:
  bool prepare(const std::filesystem::path& folder, int level);
  int playLevel(int level);

  LaunchOptions options_;
  std::ostream& out_;
  std::ostream& err_;
};

}  // namespace Quorvex
