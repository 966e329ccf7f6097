/*
 * Reads the WAV files of two content folders into maps from clip name to clip, once, in awake().
 * WavFilesIn lists a folder, LoadDictionary loads each file it finds, and GetEffect then only
 * looks clips up. Before awake() has run, both maps are empty and every lookup gives null.
 */
#include "game/services/SoundResourcesManager.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/assets/ContentRoot.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace Quorvex::Plumory {

namespace {

void DebugLog(const std::string& message) {
  engine::Log::debug("[Plumory - Ressource Loader] " + message);
}

// Looks at the folder itself, not at its subfolders. The extension must match exactly, so
// "Pop.WAV" is passed over.
std::vector<std::filesystem::path> WavFilesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  // With the error code, a folder that cannot be opened gives an empty range instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.is_regular_file(error) && entry.path().extension() == ".wav") files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting makes the load order repeatable, and with it which
  // clip wins a shared name.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

void SoundResourcesManager::awake() {
  QXBehaviour::awake();
  effects = LoadDictionary(EFFECTS_FOLDER);
  musics = LoadDictionary(MUSICS_FOLDER);
}

engine::AudioClipPtr SoundResourcesManager::GetEffect(std::string_view name) const {
  const auto it = effects.find(name);
  return it != effects.end() ? it->second : nullptr;
}

SoundResourcesManager::Clips SoundResourcesManager::LoadDictionary(std::string_view path) {
  Clips clips;
  for (const std::filesystem::path& file : WavFilesIn(engine::ContentRoot::resolve(path))) {
    engine::AudioClip::LoadResult loaded = engine::AudioClip::load(file);
    if (loaded.clip == nullptr) {
      engine::Log::error("[SOUNDMANAGER] " + loaded.error);
      engine::Trace::event("content_error").str("file", file.string()).str("what", loaded.error);
      continue;
    }
    // emplace keeps the entry already there, so of two clips with one name the first loaded stays.
    clips.emplace(loaded.clip->name(), std::move(loaded.clip));
  }
  std::string message = "[";
  message.append(path).append("] : ").append(std::to_string(clips.size())).append(" AudioClip load !");
  DebugLog(message);
  return clips;
}

}  // namespace Quorvex::Plumory
