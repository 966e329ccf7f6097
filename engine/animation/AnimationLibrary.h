#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/ContentError.h"

namespace engine {

// The controllers and clips of a content folder by name (Animations/Controllers/<name>.json,
// Animations/Clips/<name>.json), each read once and kept. A file with faults gives none; its faults
// are logged once, each with the file and the JSON path, and kept for faults().
class AnimationLibrary {
 public:
  static constexpr std::string_view kControllerFolder = "Animations/Controllers";
  static constexpr std::string_view kClipFolder = "Animations/Clips";

  // `logFaults`: whether faults go to the log as they are found (content validation lists them
  // itself).
  explicit AnimationLibrary(std::filesystem::path contentRoot, bool logFaults = true);

  // The library of the current content root (ContentRoot), made again when that root changes.
  static AnimationLibrary& instance();

  std::shared_ptr<const AnimatorController> controller(std::string_view name);
  std::shared_ptr<const AnimationClip> clip(std::string_view name);
  // Every fault of the files read so far.
  const std::vector<ContentError>& faults() const { return faults_; }
  // The faults of one controller and the clips it names (also when it was read before).
  std::vector<ContentError> faultsOf(std::string_view controllerName);

  // Every fault of every controller and clip file under `contentRoot` (content validation).
  static std::vector<ContentError> check(const std::filesystem::path& contentRoot);

  std::filesystem::path controllerFile(std::string_view name) const;
  std::filesystem::path clipFile(std::string_view name) const;

 private:
  template <class T>
  struct Entry {
    std::shared_ptr<const T> value;
    std::vector<ContentError> faults;
    std::vector<std::string> clips;  // the clips a controller names
    bool exists = false;
  };

  const Entry<AnimationClip>& clipEntry(std::string_view name);
  const Entry<AnimatorController>& controllerEntry(std::string_view name);
  void keep(const std::vector<ContentError>& faults);

  std::filesystem::path root_;
  bool logFaults_ = true;
  std::map<std::string, Entry<AnimationClip>, std::less<>> clips_;
  std::map<std::string, Entry<AnimatorController>, std::less<>> controllers_;
  std::vector<ContentError> faults_;
};

}  // namespace engine
