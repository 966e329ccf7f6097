/*
 * Builds the services object and routes level reports to analytics and to the stored counters.
 * awake registers the instance, finds the sub-managers, loads the configuration and language
 * tables, then initialises the settings; start counts the launch and initialises the ads.
 * OnGameStarted and OnGameFinished must alternate, and _hasGameStarted drops a report that comes
 * out of turn. A sub-manager may be absent, so its accessor is tested before use and that part of
 * the work is skipped.
 */
#include "game/services/QXManager.h"

#include <algorithm>
#include <string>

#include "engine/assets/ContentRoot.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/I18nManager.h"
#include "game/services/NoInternetManager.h"
#include "game/services/QXDataManager.h"
#include "game/services/RatingManager.h"
#include "game/services/SettingManager.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrationManager.h"

namespace Quorvex::Plumory {

engine::Ref<QXManager> QXManager::instance;

namespace {
// The component of type T on a child object (at any depth) of `root`, inactive ones included.
template <class T>
engine::Ref<T> FindBelow(const engine::GameObject& root) {
  // The search begins at the children, so a component on the root object itself is not found. When
  // several children hold a T, the first in child order wins.
  for (engine::Transform* child : root.transform().children()) {
    if (T* found = child->gameObject().getComponentInChildren<T>(true)) return found;
  }
  return nullptr;
}
}  // namespace

void QXManager::awake() {
  if (instance && instance.get() != this) {
    // Remembered because destroy is only requested here: a start call that still reaches this
    // object must not count a second launch or initialise the ads again.
    _duplicate = true;
    engine::Trace::event("services_duplicate_destroyed");
    world()->destroy(gameObject());
    QXBehaviour::awake();
    return;
  }
  // Registered before the base hook, so that this very creation fills QXMANAGER.
  instance = this;
  QXBehaviour::awake();
  engine::Log::info("[Plumory] QXManager : Initialize !");
  // The order matters: LoadContent reaches the language and data managers through the references
  // filled here, and the settings read the qxConfig that LoadContent fills.
  FindSubManagers();
  LoadContent();
  if (SettingManager* settings = settingManager()) settings->Initialize(*this);
}

SoundManager* QXManager::soundManager() const {
  return _soundManager.get();
}
VibrationManager* QXManager::vibrationManager() const {
  return _vibrationManager.get();
}
AdsManager* QXManager::adsManager() const {
  return _adsManager.get();
}
AnalyticsManager* QXManager::analyticsManager() const {
  return _analyticsManager.get();
}
I18nManager* QXManager::i18nManager() const {
  return _i18nManager.get();
}
SettingManager* QXManager::settingManager() const {
  return _settingManager.get();
}
NoInternetManager* QXManager::noInternetManager() const {
  return _noInternetManager.get();
}
QXDataManager* QXManager::dataManager() const {
  return _dataManager.get();
}
RatingManager* QXManager::ratingManager() const {
  return _ratingManager.get();
}

void QXManager::FindSubManagers() {
  const engine::GameObject& root = gameObject();
  _soundManager = FindBelow<SoundManager>(root);
  _vibrationManager = FindBelow<VibrationManager>(root);
  _adsManager = FindBelow<AdsManager>(root);
  _analyticsManager = FindBelow<AnalyticsManager>(root);
  _i18nManager = FindBelow<I18nManager>(root);
  _settingManager = FindBelow<SettingManager>(root);
  _noInternetManager = FindBelow<NoInternetManager>(root);
  _dataManager = FindBelow<QXDataManager>(root);
  _ratingManager = FindBelow<RatingManager>(root);
}

void QXManager::LoadContent() {
  QXConfig::Result config = QXConfig::Load(engine::ContentRoot::resolve(QXConfig::CONTENT_PATH));
  // The value is taken even when there are errors, which are kept beside it for ContentErrors().
  qxConfig = std::move(config.value);
  _contentErrors = std::move(config.errors);
  if (I18nManager* i18n = i18nManager()) {
    std::vector<engine::ContentError> errors =
        i18n->Load(engine::ContentRoot::resolve(I18nManager::FOLDER), dataManager());
    // Appended, so the configuration errors stay in front of those of the language tables.
    _contentErrors.insert(_contentErrors.end(), errors.begin(), errors.end());
  }
}

void QXManager::start() {
  if (_duplicate) return;
  if (QXDataManager* data = dataManager()) {
    // The new count is stored before the ads are initialised, so the first launch already reads as
    // 1 there.
    const int launches = data->Increment(QXDataManager::QX_PLAYER_LAUNCH_COUNT);
    engine::Trace::event("services_launch").integer("count", launches);
  }
  if (AdsManager* ads = adsManager()) ads->Initialize(*this);
}

void QXManager::OnGameStarted(int level) {
  // A second start before a finish changes nothing: it reaches neither analytics nor the game
  // counter.
  if (_hasGameStarted) {
    engine::Trace::event("level_report_ignored").str("report", "start").integer("level", level);
    return;
  }
  _hasGameStarted = true;
  engine::Trace::event("level_start_report").integer("level", level);
  if (AnalyticsManager* analytics = analyticsManager()) analytics->LevelStarted(level);
  if (QXDataManager* data = dataManager()) data->Increment(QXDataManager::QX_PLAYER_GAME_COUNT);
}

void QXManager::OnGameFinished(bool levelComplete, float score) {
  if (!_hasGameStarted) {
    engine::Trace::event("level_report_ignored").str("report", "finish").flag("complete", levelComplete);
    return;
  }
  // Cleared before the reports go out, so HasGameStarted() is already false for code they call.
  _hasGameStarted = false;
  engine::Trace::event("level_finish_report").flag("complete", levelComplete).num("score", score);
  if (AnalyticsManager* analytics = analyticsManager()) analytics->LevelFinished(levelComplete, score);
  QXDataManager* data = dataManager();
  // Analytics has its report by now; without a data manager just the counters and their milestones
  // are skipped.
  if (data == nullptr) return;
  ReportMilestone(data->Increment(QXDataManager::LEVEL_PLAYED), qxConfig.LevelPlayedMilestones,
                  "_level_played");
  // A lost level raises LEVEL_PLAYED alone; a won one raises both counters and can send two
  // attribution events.
  if (levelComplete) {
    ReportMilestone(data->Increment(QXDataManager::LEVEL_WON), qxConfig.LevelReachedMilestones,
                    "_level_reached");
  }
}

void QXManager::ReportMilestone(int count, const std::vector<int>& milestones, std::string_view suffix) {
  // The match is exact, not "at least". With milestones 5 and 10, count 5 sends "5_level_played",
  // count 6 sends nothing and count 10 sends "10_level_played". An empty list sends nothing.
  if (std::find(milestones.begin(), milestones.end(), count) == milestones.end()) return;
  if (AnalyticsManager* analytics = analyticsManager())
    analytics->Attribution(std::to_string(count) + std::string(suffix));
}

}  // namespace Quorvex::Plumory
