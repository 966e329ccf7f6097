/*
 * Loads the game's content when it awakes, hands out templates by name and characters by selection
 * or lock, and brings the current level's map into the world. awake fills the map list, the
 * template tables and the characters and creates the asset loader, so it has to run before the
 * rest is used. LoadMap turns the stored level into a map name and asks the loader for it;
 * OnMapAsset takes the answer, makes the instance, rebuilds the navigation around it and passes
 * the Map to the caller. A map that fails is announced through onMapFailed instead.
 */
#include "game/world/ResourcesManager.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/assets/AssetLoader.h"
#include "engine/assets/ContentRoot.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/player/Character.h"
#include "game/world/Map.h"

namespace Quorvex {

namespace {

const engine::Template* Find(const std::vector<Dictionary>& table, std::string_view name) {
  for (const Dictionary& entry : table) {
    if (entry.name == name) return entry.element.get();
  }
  return nullptr;
}

}  // namespace

// Copies settings and paths, not what awake builds from them, such as the asset loader: a copy
// makes its own when it awakes. A member added to this class is copied only if it is listed here.
ResourcesManager::ResourcesManager(const ResourcesManager& other)
    : AResourcesManager(other),
      mapDictionnary(other.mapDictionnary),
      ignoreFirstMapRandom(other.ignoreFirstMapRandom),
      poolManager(other.poolManager),
      _mapDictionnaryFile(other._mapDictionnaryFile),
      _prefabPaths(other._prefabPaths),
      _skillPaths(other._skillPaths),
      _fxPrefabPaths(other._fxPrefabPaths),
      _explosionPaths(other._explosionPaths) {}

ResourcesManager::~ResourcesManager() = default;

void ResourcesManager::reflect(engine::FieldVisitor& visitor) {
  visitor.field("mapDictionnary", _mapDictionnaryFile);
  visitor.field("ignoreFirstMapRandom", ignoreFirstMapRandom);
  visitor.field("prefabs", _prefabPaths);
  visitor.field("skills", _skillPaths);
  visitor.field("fxPrefab", _fxPrefabPaths);
  visitor.field("explosions", _explosionPaths);
}

void ResourcesManager::awake() {
  AResourcesManager::awake();
  setResourcesManager(this);
  LoadMapDictionnary();
  // The loader is given the map list at construction, so LoadMapDictionnary has to come first.
  _assetLoader = std::make_unique<AssetsLoader>(engine::AssetLoader::of(*world()), mapDictionnary.get());
  prefabs = LoadTable(_prefabPaths, "prefabs");
  skills = LoadTable(_skillPaths, "skills");
  fxPrefab = LoadTable(_fxPrefabPaths, "fxPrefab");
  explosions = LoadTable(_explosionPaths, "explosions");
  LoadCharacters();
  // The source can be asked after this manager is gone, so it holds a Ref rather than this and
  // answers with an empty label in that case.
  DataManager::SetFirstCharacterLabelSource([self = engine::Ref<ResourcesManager>(this)]() -> std::string {
    const ResourcesManager* resources = self.get();
    if (resources == nullptr || resources->_characters.empty()) return {};
    return resources->_characters.front()->label;
  });
}

void ResourcesManager::onDestroy() {
  AResourcesManager::onDestroy();
  const ResourcesManager* registered = resourcesManager();
  // The source is cleared only when no other manager is registered; otherwise the one installed by
  // a newer manager would be wiped out along with this one.
  if (registered == nullptr || registered == this) DataManager::SetFirstCharacterLabelSource(nullptr);
}

void ResourcesManager::Fault(engine::ContentError error) {
  ReportContentError(error);
  _contentErrors.push_back(std::move(error));
}

void ResourcesManager::LoadMapDictionnary() {
  if (_mapDictionnaryFile.empty()) return;
  const Ptr<std::string> text = Load<std::string>(_mapDictionnaryFile);
  if (!text) return Fault({_mapDictionnaryFile, "", "the map list is missing", 0, 0});
  AssetDictionnary::Result read = ReadMapList(*text, _mapDictionnaryFile);
  for (engine::ContentError& e : read.errors) Fault(std::move(e));
  mapDictionnary = std::move(read.value);
}

AssetDictionnary::Result ResourcesManager::ReadMapList(std::string_view text, const std::string& file) {
  AssetDictionnary::Result read = AssetDictionnary::Parse(text, file);
  if (read.ok() && read.value.references.empty()) {
    read.errors.push_back({file, "/references", "the map list has no map", 0, 0});
  }
  return read;
}

// Entries are keyed by the template's own name, not by its path. A path that cannot be loaded is
// skipped, so the table may be shorter than paths and positions in the two need not match.
std::vector<Dictionary> ResourcesManager::LoadTable(const std::vector<std::string>& paths,
                                                    const char* field) {
  std::vector<Dictionary> table;
  for (const std::string& path : paths) {
    Ptr<engine::Template> element = Load<engine::Template>(path);
    if (!element) {
      Fault({path, "", std::string("no template for the entry of ResourcesManager.") + field, 0, 0});
      continue;
    }
    // The initialisers in braces run left to right, so the name is read before element is moved
    // from.
    table.push_back({element->name(), std::move(element)});
  }
  return table;
}

// _characters holds bare pointers to components inside _characterTemplates, so those templates
// must stay loaded as long as the pointers are used.
void ResourcesManager::LoadCharacters() {
  _characterTemplates = LoadIterator<engine::Template>(CHARACTERS_PATH, 0);
  for (const auto& character : _characterTemplates) {
    Character* found = character->root().getComponent<Character>();
    if (found == nullptr) {
      Fault({character->name(), "/root/components", "expected a Character component on the root", 0, 0});
      continue;
    }
    _characters.push_back(found);
  }
  if (_characters.empty()) {
    Fault({std::string(CHARACTERS_PATH) + "0", "", "the character catalogue is empty", 0, 0});
  }
}

// level counts from 0 here. With five maps and ignoreFirstMapRandom at 2, level 3 gives maps[3],
// while level 7 is past the end and draws an index from 2 to 4, the upper bound being excluded.
std::string ResourcesManager::GetMap(int level) {
  const std::vector<QXReference>& maps = mapDictionnary.references;
  const int count = static_cast<int>(maps.size());
  if (count == 0) return {};
  if (level >= 0 && level < count) return maps[static_cast<std::size_t>(level)].name;
  // While the list is not longer than ignoreFirstMapRandom, its last map is the only one drawn.
  const int lowest = std::clamp(ignoreFirstMapRandom, 0, count - 1);
  return maps[static_cast<std::size_t>(random().range(lowest, count))].name;
}

void ResourcesManager::LoadMap(MapLoaded onMapLoaded) {
  const DataManager* data = dataManager();
  const int level = data != nullptr ? data->GetLevel() : DataManager::DEFAULT_LEVEL;
  // A stored level below 1 plays the first map.
  const int index = std::max(level - 1, 0);
  // The former map is released only when the level changes, so replaying a level keeps its asset.
  // _currentMap is empty until a first map has been made.
  if (index != _level && !_currentMap.empty()) {
    engine::Trace::event("map_release").str("name", _currentMap);
    _assetLoader->Release(_currentMap);
  }
  _level = index;
  const std::string name = GetMap(index);
  // Without a map list (a world built for a test) there is nothing to load.
  if (name.empty()) return;
  engine::Trace::event("map_load").integer("level", level).str("name", name).str("status", "requested");
  // The Ref covers an answer that comes after this manager is destroyed: it is dropped and done is
  // not called.
  _assetLoader->Load(name, [self = engine::Ref<ResourcesManager>(this), name, done = std::move(onMapLoaded)](
                               const AssetsLoader::Asset& asset, engine::AssetStatus,
                               const std::vector<engine::ContentError>& faults) {
    if (ResourcesManager* resources = self.get()) resources->OnMapAsset(name, asset, faults, done);
  });
  const std::string next = GetMap(index + 1);
  engine::Trace::event("map_preload").str("name", next);
  // A map that fails here is reported when its level asks for it.
  _assetLoader->Load(
      next, [](const AssetsLoader::Asset&, engine::AssetStatus, const std::vector<engine::ContentError>&) {});
}

void ResourcesManager::OnMapAsset(const std::string& name, const AssetsLoader::Asset& asset,
                                  const std::vector<engine::ContentError>& faults,
                                  const MapLoaded& onMapLoaded) {
  if (asset == nullptr) {
    if (!faults.empty()) return MapFailed(name, faults);
    return MapFailed(name, {{MapFile(name), "", "the map " + name + " cannot be loaded", 0, 0}});
  }
  ClearNavigation();
  const Game* owner = game();
  engine::GameObject& instance =
      world()->instantiate(*asset, owner != nullptr ? &owner->transform() : nullptr);
  Map* map = instance.getComponent<Map>();
  if (map == nullptr) {
    world()->destroy(instance);
    _assetLoader->Release(name);  // a retry reads the file again
    return MapFailed(
        name, {{MapFile(name), "/root/components", "expected a Map component on the root of the map", 0, 0}});
  }
  _currentMap = name;
  engine::Trace::event("map_load").str("name", name).str("status", "succeeded");
  BuildNavigation(instance);
  onMapLoaded(map);
}

// Unlike Fault, this reports the errors without adding them to _contentErrors. onMapLoaded is not
// called for a failed map, so onMapFailed is how others learn of it.
void ResourcesManager::MapFailed(const std::string& name, const std::vector<engine::ContentError>& faults) {
  for (const engine::ContentError& fault : faults) ReportContentError(fault);
  engine::Trace::event("map_load")
      .str("name", name)
      .str("status", "failed")
      .integer("faults", static_cast<std::int64_t>(faults.size()));
  onMapFailed.invoke(name);
}

// Gives the file that a fault is reported against. The last entry with the name wins, and a name
// not in the list gives the list's own file.
std::string ResourcesManager::MapFile(const std::string& name) const {
  std::string file = _mapDictionnaryFile;
  for (const QXReference& map : mapDictionnary.references) {
    if (map.name == name) file = map.reference.path;
  }
  return engine::ContentRoot::resolve(file).string();
}

// The walkable ground of a new map is its solid static geometry on the "Ground" layer.
void ResourcesManager::BuildNavigation(const engine::GameObject& mapRoot) {
  if (engine::NavMesh* navigation = world()->findSystem<engine::NavMesh>()) {
    navigation->buildFromStaticGeometry(mapRoot, engine::Layers::mask({"Ground"}));
  }
}

// A map's objects look for the ground under them as they are made (an enemy stands on the nearest
// walkable point); until the new map's own mesh is built they must find none, not the ground of
// the map before, or they would be moved onto it, out of the new map's reach.
void ResourcesManager::ClearNavigation() {
  if (engine::NavMesh* navigation = world()->findSystem<engine::NavMesh>()) navigation->clear();
}

const engine::Template* ResourcesManager::GetSkill(std::string_view skillName) const {
  return Find(skills, skillName);
}

const engine::Template* ResourcesManager::GetPrefab(std::string_view name) const {
  return Find(prefabs, name);
}

const engine::Template* ResourcesManager::GetFxPrefab(std::string_view name) const {
  return Find(fxPrefab, name);
}

const engine::Template* ResourcesManager::GetExplosion(std::string_view name) const {
  return Find(explosions, name);
}

// Returns a component of the template, not of an instance in the world. A selection that matches
// no label falls back to the first of the catalogue; null comes only from an empty catalogue.
Character* ResourcesManager::GetCharacter() const {
  if (_characters.empty()) return nullptr;
  const DataManager* data = dataManager();
  if (data != nullptr) {
    const std::string selected = data->GetCharacter();
    for (Character* c : _characters) {
      if (c->label == selected) return c;
    }
  }
  return _characters.front();
}

Character* ResourcesManager::GetCharacterFirstLock() const {
  DataManager* data = dataManager();
  if (data == nullptr) return nullptr;
  for (Character* c : _characters) {
    if (!data->IsUnlockCharacter(c->label)) return c;
  }
  return nullptr;
}

// Shuffles a copy (Fisher-Yates), since GetCharacter and the label source depend on the order of
// _characters. With four characters k runs 4, 3, 2 and j is drawn from 0 to k - 1, so an element
// may stay in place. The first locked one in the shuffled order is returned, or null when none is
// locked.
Character* ResourcesManager::GetCharacterRandomLock() {
  DataManager* data = dataManager();
  if (data == nullptr) return nullptr;
  std::vector<Character*> shuffled = _characters;
  for (std::size_t k = shuffled.size(); k >= 2; --k) {
    const auto j = static_cast<std::size_t>(random().range(0, static_cast<int>(k)));
    std::swap(shuffled[k - 1], shuffled[j]);
  }
  for (Character* c : shuffled) {
    if (!data->IsUnlockCharacter(c->label)) return c;
  }
  return nullptr;
}

}  // namespace Quorvex
