/*
 * Runs the content loaders and checks one after another over a content root and joins their faults
 * into one list. Validate has no early return, so a fault in one step is recorded and the next
 * step still runs. Two results pass between steps: the collision matrix built from the physics
 * layers goes to the template checks, and the loaded language tables go to the text coverage
 * check. The engine's content root is set on the way and stays set afterwards.
 */
#include "app/ContentValidator.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/I18nCoverage.h"
#include "app/SoundCoverage.h"
#include "engine/animation/AnimationLibrary.h"
#include "engine/assets/ContentJson.h"
#include "engine/assets/ContentRoot.h"
#include "engine/assets/MaterialLibrary.h"
#include "engine/assets/TemplateLoader.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Trace.h"
#include "engine/physics/LayerCollisionMatrix.h"
#include "engine/ui/SpriteLibrary.h"
#include "game/core/PhysicsLayers.h"
#include "game/enemies/Archer.h"
#include "game/enemies/Bomber.h"
#include "game/enemies/FractureManager.h"
#include "game/enemies/HealthBar.h"
#include "game/player/UpgradesManager.h"
#include "game/services/I18nKeys.h"
#include "game/services/I18nManager.h"
#include "game/services/QXConfig.h"
#include "game/world/LevelContactCheck.h"
#include "game/world/ResourcesManager.h"

namespace Quorvex {

namespace {

namespace fs = std::filesystem;

using Errors = std::vector<engine::ContentError>;

void append(Errors& out, Errors more) {
  // Takes `more` by value so that callers can hand over a temporary, then moves its elements to
  // the end of `out`. Faults therefore keep the order in which the checks ran.
  out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// Files under `root` (all depths) ending in `extension`, in path order.
std::vector<fs::path> filesUnder(const fs::path& root, std::string_view extension) {
  // The error_code overloads do not throw: a missing or unreadable root gives an empty list, and a
  // failure during the walk ends it with the files found so far. A caller that needs the folder to
  // exist has to check that itself.
  std::vector<fs::path> files;
  std::error_code error;
  for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    // The extension is compared with its dot and its case, so "hit.WAV" does not match ".wav".
    if (it->is_regular_file(error) && it->path().extension() == extension) files.push_back(it->path());
  }
  // Directory iteration has no specified order; sorting makes the faults come out in the same
  // order on each run.
  std::sort(files.begin(), files.end());
  return files;
}

// The folders and files under the content root whose JSON files have loaders of their own;
// every other JSON file is a template, and the game loads it as one.
constexpr std::string_view kNotTemplates[] = {"Animations", "I18n",     "Materials",
                                              "Physics",    "Services", "Skills",
                                              "Sounds",     "Sprites",  "Maps/Maps.json"};

constexpr std::string_view kMapList = "Maps/Maps.json";

bool isTemplateFile(const fs::path& root, const fs::path& file) {
  // This works on the text of the paths alone, which is enough because `file` comes from a walk
  // that started at `root`.
  const fs::path relative = file.lexically_relative(root);
  for (const std::string_view other : kNotTemplates) {
    const fs::path owned(other);
    // Compares whole path components, not characters. "Skills" covers "Skills/a.json" but not
    // "SkillsOld/a.json", and "Maps/Maps.json" takes out that one file while "Maps/Level1.json"
    // differs at the second component and stays a template.
    if (std::mismatch(owned.begin(), owned.end(), relative.begin(), relative.end()).first == owned.end())
      return false;
  }
  return true;
}

Errors validateMapList(const fs::path& root) {
  const std::string file = (root / kMapList).string();
  std::ifstream in(file, std::ios::binary);
  // Tested before parsing, so a file that cannot be opened gets this plain fault instead of
  // whatever the JSON reader would make of a failed stream.
  if (!in) return {engine::ContentError{file, "", "the map list is missing", 0, 0}};
  return ResourcesManager::ReadMapList(engine::ContentJson::read(in), file).errors;
}

Errors validateTemplates(const fs::path& root, const engine::LayerCollisionMatrix& layers) {
  Errors errors;
  const engine::TemplateLoader loader;
  for (const fs::path& file : filesUnder(root, ".json")) {
    if (!isTemplateFile(root, file)) continue;
    engine::TemplateLoader::Result loaded = loader.loadFile(file);
    append(errors, std::move(loaded.errors));
    // Without a value there is nothing for the checks below to look at, and the reason is already
    // in `errors`. A template that loaded with faults but still has a value goes on to be checked.
    if (loaded.value == nullptr) continue;
    append(errors, HealthBar::Check(*loaded.value, file.string()));
    append(errors, Archer::Check(*loaded.value, file.string()));
    append(errors, Bomber::Check(*loaded.value, file.string()));
    append(errors, FractureManager::Check(*loaded.value, file.string()));
    append(errors, LevelContactCheck::Check(*loaded.value, file, layers));
  }
  return errors;
}

// The audio loader's message names the file itself; the fault line names it once.
std::string withoutFile(const std::string& message, const fs::path& file) {
  // For the file "a.wav", the message "a.wav: too short" becomes "too short"; a message that does
  // not start with the path is returned unchanged.
  const std::string prefix = file.string() + ": ";
  return message.starts_with(prefix) ? message.substr(prefix.size()) : message;
}

Errors validateSounds(const fs::path& folder) {
  Errors errors;
  for (const fs::path& file : filesUnder(folder, ".wav")) {
    const engine::AudioClip::LoadResult clip = engine::AudioClip::load(file);
    if (clip.clip == nullptr)
      errors.push_back(engine::ContentError{file.string(), "", withoutFile(clip.error, file), 0, 0});
  }
  return errors;
}

}  // namespace

std::vector<engine::ContentError> ContentValidator::Validate(const std::filesystem::path& contentRoot) {
  Errors errors;
  // Templates place other templates, found under the content root.
  engine::ContentRoot::set(contentRoot);
  // Layers first: templates name them.
  PhysicsLayers layers;
  // Load faults do not stop the run: the layers are applied to the matrix either way, and the
  // templates are checked against what results.
  append(errors, layers.Load(contentRoot / PhysicsLayers::kFile));
  engine::LayerCollisionMatrix collisions;
  layers.Apply(collisions);
  append(errors, engine::MaterialLibrary::load(contentRoot / engine::MaterialLibrary::kFile).errors);
  append(errors, engine::SpriteLibrary::check(contentRoot / engine::SpriteLibrary::kFile));
  append(errors, validateTemplates(contentRoot, collisions));
  append(errors, engine::AnimationLibrary::check(contentRoot));
  append(errors, UpgradesManager::Validate(contentRoot));
  append(errors, Plumory::QXConfig::Load(contentRoot / "Services/QXConfig.json").errors);
  append(errors, validateMapList(contentRoot));
  Plumory::I18nManager languages;
  // Has to come before the coverage check, which reads the tables held by `languages`.
  append(errors, languages.Load(contentRoot / Plumory::I18nManager::FOLDER, nullptr));
  append(errors, I18nCoverage::Check(contentRoot, languages, Plumory::I18nKeys::ALL));
  // The two sound checks complement each other: this one opens the clips that are there, the next
  // looks for sounds whose clip is absent and compares names only.
  append(errors, validateSounds(contentRoot / "Sounds/Effects"));
  append(errors, SoundCoverage::Check(contentRoot));
  engine::Trace::event("content_validated").integer("faults", static_cast<std::int64_t>(errors.size()));
  return errors;
}

}  // namespace Quorvex
