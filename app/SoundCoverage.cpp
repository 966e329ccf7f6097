/*
 * Compares the sounds the game can ask for with the file names in the effects folder, without
 * opening the clips. The set of clip names is built once and serves both checks: first the names
 * used in code, then the operations called by animation events, file by file in path order.
 */
#include "app/SoundCoverage.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/animation/AnimationLibrary.h"
#include "engine/assets/ContentJson.h"
#include "game/player/SoundCharacter.h"
#include "game/services/SoundNames.h"
#include "game/services/SoundResourcesManager.h"

namespace Quorvex {

namespace {

namespace fs = std::filesystem;

using Errors = std::vector<engine::ContentError>;
using Clips = std::set<std::string, std::less<>>;

// The stems of the WAV files of the effects folder, as the sound manager names its clips.
Clips clipsIn(const fs::path& folder) {
  // Reads the folder itself, not its subfolders; "hit.wav" becomes "hit". If the folder is missing
  // the set is empty, and each sound looked up later is reported.
  Clips clips;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file(error) && it->path().extension() == ".wav")
      clips.insert(it->path().stem().string());
  }
  return clips;
}

// The path is relative to the content root: callers join it to the root for a fault's file, or
// quote it as it is in a message.
std::string clipFile(std::string_view sound) {
  return std::string(Plumory::SoundResourcesManager::EFFECTS_FOLDER) + "/" + std::string(sound) + ".wav";
}

Errors checkCodeNames(const fs::path& contentRoot, const Clips& clips) {
  Errors errors;
  for (const std::string& sound : Plumory::SoundNames::All()) {
    if (clips.contains(sound)) continue;
    errors.push_back({(contentRoot / clipFile(sound)).string(), "",
                      "missing: the game plays the sound \"" + sound + "\" and finds no clip for it", 0, 0});
  }
  return errors;
}

// The cue operations that the events of one animation clip call.
Errors checkClipEvents(const fs::path& file, const Clips& clips) {
  Errors errors;
  // A file that cannot be loaded becomes a null value, which is not an object, so the function
  // returns below without a fault.
  const nlohmann::json clip = engine::ContentJson::load(file).value_or(nlohmann::json());
  const auto events = clip.is_object() ? clip.find("events") : clip.end();
  if (events == clip.end() || !events->is_array()) return errors;  // the animation check reports it
  for (std::size_t i = 0; i < events->size(); ++i) {
    const nlohmann::json& event = (*events)[i];
    const auto operation = event.is_object() ? event.find("operation") : event.end();
    // Events without a string operation are skipped, but still count in the index used for the
    // fault's path.
    if (operation == event.end() || !operation->is_string()) continue;
    const std::string name = operation->get<std::string>();
    // One operation may stand for several sounds, and each one without a clip gets its own fault.
    // For the third event the path is "/events/2/operation", as indices start at zero.
    for (const std::string_view sound : SoundCharacter::SoundsOf(name)) {
      if (clips.contains(sound)) continue;
      errors.push_back({file.string(), "/events/" + std::to_string(i) + "/operation",
                        "\"" + name + "\" plays the sound \"" + std::string(sound) +
                            "\", which has no clip " + clipFile(sound),
                        0, 0});
    }
  }
  return errors;
}

std::vector<fs::path> clipFilesUnder(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file(error) && it->path().extension() == ".json") files.push_back(it->path());
  }
  // Sorted to keep the order of faults the same between runs, whatever order the file system
  // gives.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

std::vector<engine::ContentError> SoundCoverage::Check(const std::filesystem::path& contentRoot) {
  // Read once up front, so both checks judge against the same set of clips.
  const Clips clips = clipsIn(contentRoot / Plumory::SoundResourcesManager::EFFECTS_FOLDER);
  Errors errors = checkCodeNames(contentRoot, clips);
  for (const fs::path& file : clipFilesUnder(contentRoot / engine::AnimationLibrary::kClipFolder)) {
    Errors more = checkClipEvents(file, clips);
    errors.insert(errors.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  }
  return errors;
}

}  // namespace Quorvex
