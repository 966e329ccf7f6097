#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/ads/SimulatedAdNetwork.h"
#include "game/core/QXBehaviour.h"

namespace Quorvex::Plumory {

// The analytics and attribution reports of the services: one JSON object per line, appended to
// "analytics.jsonl" and "attribution.jsonl" in the player's data folder (nothing is written
// while no data folder is set). Every report is also traced.
class AnalyticsManager : public QXBehaviour {
  ENGINE_COMPONENT(AnalyticsManager)

 public:
  static constexpr const char* ANALYTICS_FILE = "analytics.jsonl";
  static constexpr const char* ATTRIBUTION_FILE = "attribution.jsonl";

  void LevelStarted(int level);
  void LevelFinished(bool levelComplete, float score);
  void AdDisplayed(engine::AdFormat format);
  // An attribution event such as "10_level_played".
  void Attribution(std::string_view name);

 private:
  void Append(const char* file, nlohmann::json line);

  bool _writeFailed = false;
};

}  // namespace Quorvex::Plumory
