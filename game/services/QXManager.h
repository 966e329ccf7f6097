#pragma once

#include <string_view>
#include <vector>

#include "engine/assets/ContentError.h"
#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"
#include "game/services/QXConfig.h"

namespace Quorvex::Plumory {

class AdsManager;
class AnalyticsManager;
class I18nManager;
class NoInternetManager;
class QXDataManager;
class RatingManager;
class SettingManager;
class SoundManager;
class VibrationManager;

// The publisher services object, created from the "QXManager" template before the first scene and
// kept across scene loads. Its sub-managers are components of its child objects; each accessor
// reads null when the template has no such child. Only the first services object lives: a second
// one destroys itself as soon as it is created.
class QXManager : public QXBehaviour {
  ENGINE_COMPONENT(QXManager)

 public:
  static constexpr std::string_view SDK_VERSION = "1.0.0";

  // The one live services object; empty until then and once it is destroyed.
  static engine::Ref<QXManager> instance;

  QXConfig qxConfig;

  void awake() override;
  void start() override;

  // True between a level start report and the matching finish report.
  bool HasGameStarted() const { return _hasGameStarted; }
  // Reports a level start; ignored while a level is already started.
  void OnGameStarted(int level);
  // Reports the end of the started level; ignored when no level is started.
  void OnGameFinished(bool levelComplete, float score);

  // The faults of the configuration and of the language tables read when this object was created.
  const std::vector<engine::ContentError>& ContentErrors() const { return _contentErrors; }

  SoundManager* soundManager() const;
  VibrationManager* vibrationManager() const;
  AdsManager* adsManager() const;
  AnalyticsManager* analyticsManager() const;
  I18nManager* i18nManager() const;
  SettingManager* settingManager() const;
  NoInternetManager* noInternetManager() const;
  QXDataManager* dataManager() const;
  RatingManager* ratingManager() const;

 private:
  void FindSubManagers();
  void LoadContent();
  // Sends the attribution event `suffix` when `count` is one of `milestones`.
  void ReportMilestone(int count, const std::vector<int>& milestones, std::string_view suffix);

  bool _hasGameStarted = false;
  bool _duplicate = false;
  std::vector<engine::ContentError> _contentErrors;
  engine::Ref<SoundManager> _soundManager;
  engine::Ref<VibrationManager> _vibrationManager;
  engine::Ref<AdsManager> _adsManager;
  engine::Ref<AnalyticsManager> _analyticsManager;
  engine::Ref<I18nManager> _i18nManager;
  engine::Ref<SettingManager> _settingManager;
  engine::Ref<NoInternetManager> _noInternetManager;
  engine::Ref<QXDataManager> _dataManager;
  engine::Ref<RatingManager> _ratingManager;
};

}  // namespace Quorvex::Plumory
