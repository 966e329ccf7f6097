#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/assets/ContentError.h"

namespace Quorvex::Plumory {

// The configuration of the services, read from content/Services/QXConfig.json: feature switches,
// advertisement pacing and units, the simulated ad network and the attribution milestones.
struct QXConfig {
  // Where the configuration lives under the content root.
  static constexpr const char* CONTENT_PATH = "Services/QXConfig.json";

  struct Result;

  bool SoundEffect = true;
  bool SoundMusic = true;
  bool Vibration = true;
  float InterstitialInterval = 30.0f;  // seconds of real time between interstitials and before the first
  bool rewardedResetDelay = false;     // closing a rewarded ad restarts the interstitial interval
  bool BannerDisplayOnInit = false;
  std::string AppVersion;
  std::string MediationKey;
  bool UserConsent = false;  // passed on to the ad network once it is ready
  // An empty unit identifier disables its format.
  std::string InterstitialAdUnit;
  std::string RewardedAdUnit;
  std::string BannerAdUnit;
  engine::AdNetworkSettings AdNetwork;
  // Counts of played and of won levels that send an attribution event.
  std::vector<int> LevelPlayedMilestones;
  std::vector<int> LevelReachedMilestones;
  // Log-category flags of the services' debug output: 1 resource loading. Optional, 0 when left out.
  int activeLogs = 0;

  // Reads and checks `file`; on any fault the result holds the defaults and every fault.
  static Result Load(const std::filesystem::path& file);
  static Result Parse(const std::string& text, const std::string& file);
};

struct QXConfig::Result {
  QXConfig value;
  std::vector<engine::ContentError> errors;
  bool ok() const { return errors.empty(); }
};

}  // namespace Quorvex::Plumory
