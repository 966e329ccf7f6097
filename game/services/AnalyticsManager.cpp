/*
 * Sends each report two ways: a trace event first, then a JSON object handed to Append, which
 * stamps it and adds it to one of two files. Since the trace does not depend on the file, a report
 * is still traced when Append returns early or cannot write.
 */
#include "game/services/AnalyticsManager.h"

#include <fstream>

#include "engine/core/DataFolder.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

namespace Quorvex::Plumory {

void AnalyticsManager::LevelStarted(int level) {
  engine::Trace::event("analytics_level_start").integer("level", level);
  Append(ANALYTICS_FILE, {{"event", "level_start"}, {"level", level}});
}

void AnalyticsManager::LevelFinished(bool levelComplete, float score) {
  engine::Trace::event("analytics_level_finish").flag("complete", levelComplete).num("score", score);
  Append(ANALYTICS_FILE, {{"event", "level_finish"}, {"complete", levelComplete}, {"score", score}});
}

void AnalyticsManager::AdDisplayed(engine::AdFormat format) {
  const std::string name(engine::adFormatName(format));
  engine::Trace::event("analytics_ad_displayed").str("format", name);
  Append(ANALYTICS_FILE, {{"event", "ad_displayed"}, {"format", name}});
}

void AnalyticsManager::Attribution(std::string_view name) {
  engine::Trace::event("attribution").str("name", name);
  Append(ATTRIBUTION_FILE, {{"event", name}});
}

// Each line carries the frame and the real time since start, never the wall clock, so runs
// repeat exactly.
void AnalyticsManager::Append(const char* file, nlohmann::json line) {
  if (!engine::DataFolder::isSet()) return;
  if (const engine::World* w = world()) {
    line["frame"] = w->time().frameCount();
    line["time"] = w->time().unscaledTime();
  }
  std::ofstream out(engine::DataFolder::path() / file, std::ios::app);
  // The replace handler turns invalid UTF-8 into the replacement character; with the default
  // strict handler dump would throw on such a string.
  out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  if (out.flush()) return;
  // One flag covers both files and stays set, so only the first failed append is logged.
  if (!_writeFailed) engine::Log::error(std::string("[Plumory] cannot append to ") + file);
  _writeFailed = true;
}

}  // namespace Quorvex::Plumory
