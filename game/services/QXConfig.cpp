/*
 * Turns the JSON text of the services' configuration into a QXConfig, checking the type and range
 * of the members it reads. Load reads the file and passes its text to Parse, which walks the root
 * object and its sections through one Reader. The Reader appends to the error list of the result
 * and carries on after a bad member, so one run reports the faults of several fields. Parse fills
 * a separate configuration and moves it into the result when that list is still empty; otherwise
 * the caller gets the defaults together with the faults.
 */
#include "game/services/QXConfig.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>
#include <utility>

#include "engine/assets/ContentJson.h"

namespace Quorvex::Plumory {

namespace {

using Json = nlohmann::json;

// The position of a name is cast to engine::AdFill in fill(), so the order here must match the
// values of that enumeration.
constexpr std::array<std::string_view, 3> kFillNames{"Random", "Always", "Never"};

// Reads the members of the configuration's objects, collecting one fault per bad member.
class Reader {
 public:
  // The error list is held by reference and must outlive the reader.
  Reader(std::string file, std::vector<engine::ContentError>& errors)
      : file_(std::move(file)), errors_(errors) {}

  void fault(const std::string& path, const std::string& message) {
    errors_.push_back(engine::ContentError{file_, path, message, 0, 0});
  }

  // The member `key` of `object`, or null (with a fault) when it is missing.
  const Json* member(const Json& object, const std::string& path, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) {
      fault(path + "/" + key, "missing field");
      return nullptr;
    }
    // Points into the parsed document, so it is valid only while that document lives and is
    // unchanged.
    return &*found;
  }

  // Like the other readers of single values, this leaves `out` untouched when the member is
  // missing or wrong; the fault is the only sign of it.
  void boolean(const Json& object, const std::string& path, const char* key, bool& out) {
    const Json* value = member(object, path, key);
    if (value == nullptr) return;
    if (!value->is_boolean()) return fault(path + "/" + key, "expected true or false");
    out = value->get<bool>();
  }

  void number(const Json& object, const std::string& path, const char* key, float& out, float min,
              float max) {
    const Json* value = member(object, path, key);
    if (value == nullptr) return;
    // The type is tested first because get<double>() throws on a value that is not a number. Both
    // bounds are allowed: with the range 0 to 1, 1 passes and 1.5 is reported.
    if (!value->is_number() || value->get<double>() < min || value->get<double>() > max) {
      std::ostringstream expected;
      expected << "expected a number from " << min << " to " << max;
      return fault(path + "/" + key, expected.str());
    }
    out = value->get<float>();
  }

  void text(const Json& object, const std::string& path, const char* key, std::string& out) {
    const Json* value = member(object, path, key);
    if (value == nullptr) return;
    if (!value->is_string()) return fault(path + "/" + key, "expected a string");
    out = value->get<std::string>();
  }

  void fill(const Json& object, const std::string& path, const char* key, engine::AdFill& out) {
    const Json* value = member(object, path, key);
    if (value == nullptr) return;
    // The match is exact, so "always" is a fault, as is a value that is not a string. "Never" is
    // at index 2 and becomes the AdFill of value 2.
    for (std::size_t i = 0; i < kFillNames.size(); ++i) {
      if (value->is_string() && value->get<std::string>() == kFillNames[i]) {
        out = static_cast<engine::AdFill>(i);
        return;
      }
    }
    fault(path + "/" + key, "expected \"Random\", \"Always\" or \"Never\"");
  }

  // A list of positive counts in increasing order.
  void milestones(const Json& object, const std::string& path, const char* key, std::vector<int>& out) {
    const Json* value = member(object, path, key);
    if (value == nullptr) return;
    const std::string at = path + "/" + key;
    if (!value->is_array()) return fault(at, "expected an array of counts");
    std::vector<int> counts;
    for (std::size_t i = 0; i < value->size(); ++i) {
      const Json& count = (*value)[i];
      // The range is checked as long long before the value is narrowed to int below. A number
      // written as 3.0 is not an integer to the parser and is refused.
      const bool positive = count.is_number_integer() && count.get<long long>() > 0 &&
                            count.get<long long>() <= std::numeric_limits<int>::max();
      // Equal neighbours are refused too: [10, 20, 20] under "LevelPlayed" gives a fault at
      // "/Milestones/LevelPlayed/2". Reading stops at the first bad entry, while an empty array
      // passes.
      if (!positive || (!counts.empty() && count.get<long long>() <= counts.back())) {
        return fault(at + "/" + std::to_string(i),
                     "expected a whole number above the one before it and above 0");
      }
      counts.push_back(count.get<int>());
    }
    // Replaced only once the whole list has passed, so a bad entry never leaves half a list
    // behind.
    out = std::move(counts);
  }

  // An object member, or null (with a fault) when it is missing or not an object.
  const Json* object(const Json& parent, const std::string& path, const char* key) {
    const Json* value = member(parent, path, key);
    // A null pointer means that member() has already reported the missing field, so no second
    // fault is added. A JSON null is a present value and is reported here.
    if (value != nullptr && !value->is_object()) {
      fault(path + "/" + key, "expected an object");
      return nullptr;
    }
    return value;
  }

  // Reports members that no reader asks for, which catches misspellings: "Vibrations" in place of
  // "Vibration" gives an unknown field and a missing one. A new setting has to be added to the key
  // list as well as read, or its presence is itself a fault.
  void onlyKnown(const Json& object, const std::string& path, std::initializer_list<std::string_view> keys) {
    for (const auto& [name, value] : object.items()) {
      bool known = false;
      for (const std::string_view key : keys) known = known || key == name;
      if (!known) fault(path + "/" + name, "unknown field");
    }
  }

 private:
  std::string file_;
  std::vector<engine::ContentError>& errors_;
};

// The three units must be present even when a format is not wanted; an empty string passes the
// check, a left-out member does not.
void readAdUnits(Reader& r, const Json& units, QXConfig& c) {
  const std::string at = "/AdUnits";
  r.onlyKnown(units, at, {"Interstitial", "Rewarded", "Banner"});
  r.text(units, at, "Interstitial", c.InterstitialAdUnit);
  r.text(units, at, "Rewarded", c.RewardedAdUnit);
  r.text(units, at, "Banner", c.BannerAdUnit);
}

void readAdNetwork(Reader& r, const Json& network, engine::AdNetworkSettings& s) {
  const std::string at = "/AdNetwork";
  // Upper bound shared by the latencies and the advertisement lengths; the two rates run from 0 to
  // 1 instead.
  constexpr float kLongest = 600.0f;
  r.onlyKnown(network, at,
              {"InitLatency", "LoadLatency", "FillRate", "Fill", "DisplayFailureRate", "InterstitialLength",
               "RewardedLength", "CloseAtEnd"});
  r.number(network, at, "InitLatency", s.initLatency, 0.0f, kLongest);
  r.number(network, at, "LoadLatency", s.loadLatency, 0.0f, kLongest);
  r.number(network, at, "FillRate", s.fillRate, 0.0f, 1.0f);
  r.fill(network, at, "Fill", s.fill);
  r.number(network, at, "DisplayFailureRate", s.displayFailureRate, 0.0f, 1.0f);
  r.number(network, at, "InterstitialLength", s.interstitialLength, 0.0f, kLongest);
  r.number(network, at, "RewardedLength", s.rewardedLength, 0.0f, kLongest);
  r.boolean(network, at, "CloseAtEnd", s.closeAtEnd);
}

void readMilestones(Reader& r, const Json& milestones, QXConfig& c) {
  const std::string at = "/Milestones";
  r.onlyKnown(milestones, at, {"LevelPlayed", "LevelReached"});
  r.milestones(milestones, at, "LevelPlayed", c.LevelPlayedMilestones);
  r.milestones(milestones, at, "LevelReached", c.LevelReachedMilestones);
}

void read(Reader& r, const Json& root, QXConfig& c) {
  // Seconds in a day, 24 * 60 * 60, as the longest interval accepted between interstitials.
  constexpr float kDay = 86400.0f;
  r.onlyKnown(root, "",
              {"SoundEffect", "SoundMusic", "Vibration", "InterstitialInterval", "rewardedResetDelay",
               "BannerDisplayOnInit", "AppVersion", "MediationKey", "UserConsent", "AdUnits", "AdNetwork",
               "Milestones", "activeLogs"});
  r.boolean(root, "", "SoundEffect", c.SoundEffect);
  r.boolean(root, "", "SoundMusic", c.SoundMusic);
  r.boolean(root, "", "Vibration", c.Vibration);
  r.number(root, "", "InterstitialInterval", c.InterstitialInterval, 0.0f, kDay);
  r.boolean(root, "", "rewardedResetDelay", c.rewardedResetDelay);
  r.boolean(root, "", "BannerDisplayOnInit", c.BannerDisplayOnInit);
  r.text(root, "", "AppVersion", c.AppVersion);
  r.text(root, "", "MediationKey", c.MediationKey);
  r.boolean(root, "", "UserConsent", c.UserConsent);
  // A section that is missing or not an object gives one fault and is skipped, without a further
  // fault for each of its members.
  if (const Json* units = r.object(root, "", "AdUnits")) readAdUnits(r, *units, c);
  if (const Json* network = r.object(root, "", "AdNetwork")) readAdNetwork(r, *network, c.AdNetwork);
  if (const Json* milestones = r.object(root, "", "Milestones")) readMilestones(r, *milestones, c);
  // Looked up directly rather than through member(), since its absence is allowed and keeps the
  // default of 0. It still has to be in the list of known keys above.
  if (const auto logs = root.find("activeLogs"); logs != root.end()) {
    // The parser stores -1 as a signed integer and 1.0 as a floating-point number, so both fail
    // the unsigned test. The upper limit also guarantees that the value fits the int below.
    if (!logs->is_number_unsigned() || logs->get<unsigned long long>() > 0xFFFF) {
      return r.fault("/activeLogs", "expected log-category flags, a whole number from 0 to 65535");
    }
    c.activeLogs = logs->get<int>();
  }
}

}  // namespace

QXConfig::Result QXConfig::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Result{{}, {engine::ContentError{file.string(), "", "cannot read the file", 0, 0}}};
  return Parse(engine::ContentJson::read(in), file.string());
}

// `file` serves only as the name shown in the faults; nothing is opened here.
QXConfig::Result QXConfig::Parse(const std::string& text, const std::string& file) {
  Result result;
  std::optional<Json> parsed = engine::ContentJson::parse(text, file, result.errors);
  if (!parsed) return result;
  const Json root = std::move(*parsed);
  if (!root.is_object()) {
    result.errors.push_back(engine::ContentError{file, "", "expected an object", 0, 0});
    return result;
  }
  // Filled apart from the result so that a partly read configuration does not escape: with
  // "InterstitialInterval" 45 and a faulty "Vibration", the caller sees the default interval of
  // 30, not 45.
  QXConfig config;
  Reader reader(file, result.errors);
  read(reader, root, config);
  if (result.ok()) result.value = std::move(config);
  return result;
}

}  // namespace Quorvex::Plumory
