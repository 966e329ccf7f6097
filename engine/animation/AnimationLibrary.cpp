/*
 * Looks up animation controllers and clips by name under one content root, has AnimationParser
 * turn their text into objects, and keeps each outcome, good or bad, so later requests do not
 * touch the disk. Parsing a controller calls back into the clip cache for each clip its states
 * name, so clips load on demand and are shared between controllers. Faults are stored with their
 * entry and, through keep(), in one list for the whole library. The caches are filled without a
 * lock, so calls from several threads need one outside.
 */
#include "engine/animation/AnimationLibrary.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/animation/AnimationParser.h"
#include "engine/assets/ContentJson.h"
#include "engine/assets/ContentRoot.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

std::optional<std::string> readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return ContentJson::read(in);
}

// Sorted because a directory is listed in no particular order, and check() should report its
// faults in the same order each time. A missing folder sets `error` and gives an empty list.
std::vector<std::string> stemsIn(const fs::path& folder) {
  std::vector<std::string> stems;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file(error) && it->path().extension() == ".json")
      stems.push_back(it->path().stem().string());
  }
  std::sort(stems.begin(), stems.end());
  return stems;
}

}  // namespace

AnimationLibrary::AnimationLibrary(std::filesystem::path contentRoot, bool logFaults)
    : root_(std::move(contentRoot)), logFaults_(logFaults) {}

// A changed root replaces the whole library, so references to the old one and its faults() dangle;
// clips and controllers already handed out live on through their shared pointers.
AnimationLibrary& AnimationLibrary::instance() {
  static std::unique_ptr<AnimationLibrary> library;
  if (library == nullptr || library->root_ != ContentRoot::path())
    library = std::make_unique<AnimationLibrary>(ContentRoot::path());
  return *library;
}

fs::path AnimationLibrary::controllerFile(std::string_view name) const {
  return root_ / kControllerFolder / (std::string(name) + ".json");
}

fs::path AnimationLibrary::clipFile(std::string_view name) const {
  return root_ / kClipFolder / (std::string(name) + ".json");
}

void AnimationLibrary::keep(const std::vector<ContentError>& faults) {
  for (const ContentError& fault : faults) {
    if (logFaults_) Log::error(fault.toString());
    faults_.push_back(fault);
  }
}

// A clip file that cannot be opened is remembered with `exists` false and no fault of its own; the
// controller naming it reports it. The returned reference stays good while more entries are added,
// because a std::map does not move its nodes.
const AnimationLibrary::Entry<AnimationClip>& AnimationLibrary::clipEntry(std::string_view name) {
  if (const auto it = clips_.find(name); it != clips_.end()) return it->second;
  Entry<AnimationClip> entry;
  const fs::path file = clipFile(name);
  if (const std::optional<std::string> text = readText(file)) {
    entry.exists = true;
    entry.value = AnimationParser::parseClip(*text, file.string(), std::string(name), entry.faults);
  }
  keep(entry.faults);
  return clips_.emplace(std::string(name), std::move(entry)).first->second;
}

const AnimationLibrary::Entry<AnimatorController>& AnimationLibrary::controllerEntry(std::string_view name) {
  if (const auto it = controllers_.find(name); it != controllers_.end()) return it->second;
  Entry<AnimatorController> entry;
  const fs::path file = controllerFile(name);
  if (const std::optional<std::string> text = readText(file)) {
    entry.exists = true;
    const AnimationParser::ClipSource clips = [this, &entry](std::string_view clipName, std::string& whyNot) {
      // Noted before the lookup, so faultsOf() also covers clips that turn out to be faulty.
      entry.clips.emplace_back(clipName);
      const Entry<AnimationClip>& found = clipEntry(clipName);
      if (found.value == nullptr)
        whyNot = found.exists
                     ? "the clip \"" + std::string(clipName) + "\" has faults"
                     : "no clip \"" + std::string(clipName) + "\" (" + clipFile(clipName).string() + ")";
      return found.value;
    };
    entry.value =
        AnimationParser::parseController(*text, file.string(), std::string(name), clips, entry.faults);
  } else {
    entry.faults.push_back(ContentError{file.string(), "", "no such animator controller", 0, 0});
  }
  keep(entry.faults);
  return controllers_.emplace(std::string(name), std::move(entry)).first->second;
}

std::shared_ptr<const AnimatorController> AnimationLibrary::controller(std::string_view name) {
  return controllerEntry(name).value;
}

std::shared_ptr<const AnimationClip> AnimationLibrary::clip(std::string_view name) {
  return clipEntry(name).value;
}

std::vector<ContentError> AnimationLibrary::faultsOf(std::string_view controllerName) {
  const Entry<AnimatorController>& entry = controllerEntry(controllerName);
  std::vector<ContentError> out = entry.faults;
  // Works on a copy, since several states may name the same clip: Idle, Run, Idle becomes Idle,
  // Run, and the faults of Idle are listed once.
  std::vector<std::string> clips = entry.clips;
  std::sort(clips.begin(), clips.end());
  clips.erase(std::unique(clips.begin(), clips.end()), clips.end());
  for (const std::string& clipName : clips) {
    const std::vector<ContentError>& more = clipEntry(clipName).faults;
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

// Uses a library of its own with logging off, leaving instance() untouched. Clips are walked by
// folder, so those that no controller names are checked too, and the controllers then find them in
// the cache.
std::vector<ContentError> AnimationLibrary::check(const std::filesystem::path& contentRoot) {
  AnimationLibrary library(contentRoot, false);
  std::vector<ContentError> out;
  for (const std::string& name : stemsIn(contentRoot / kClipFolder)) {
    const std::vector<ContentError>& faults = library.clipEntry(name).faults;
    out.insert(out.end(), faults.begin(), faults.end());
  }
  for (const std::string& name : stemsIn(contentRoot / kControllerFolder)) {
    const std::vector<ContentError>& faults = library.controllerEntry(name).faults;
    out.insert(out.end(), faults.begin(), faults.end());
  }
  return out;
}

}  // namespace engine
