#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/ContentError.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "game/world/AResourcesManager.h"
#include "game/world/AssetDictionnary.h"
#include "game/world/AssetsLoader.h"
#include "game/world/Dictionary.h"

namespace Quorvex {

class Character;
class Map;
class PoolManager;

// The catalogue of maps, templates, effects and characters, registered as RESOURCESMANAGER when
// created. Entry i of the map list is the map of level i + 1; past the end of the list a level
// draws a map at random from `ignoreFirstMapRandom` on. The map in play and the next one are kept
// loaded.
class ResourcesManager : public AResourcesManager {
  ENGINE_COMPONENT(ResourcesManager)

 public:
  using MapLoaded = std::function<void(Map*)>;

  static constexpr std::string_view CHARACTERS_PATH = "Characters/Character";
  // The map list in `text`, with every fault that keeps the game from playing it.
  static AssetDictionnary::Result ReadMapList(std::string_view text, const std::string& file);

  ResourcesManager() = default;
  // A copy (template instantiation) keeps the designer's settings and starts with nothing loaded.
  ResourcesManager(const ResourcesManager& other);
  ~ResourcesManager() override;

  // The map list; read from the content file named by the field "mapDictionnary" when one is set.
  AssetDictionnary mapDictionnary;
  int ignoreFirstMapRandom = 0;
  // Named templates, built on creation from the template paths of the fields of the same names.
  std::vector<Dictionary> prefabs;
  std::vector<Dictionary> skills;
  std::vector<Dictionary> fxPrefab;
  std::vector<Dictionary> explosions;
  // The scene's object pools; set once pools exist in the scene.
  engine::Ref<PoolManager> poolManager;
  // Raised with the map's name when the map asked for by LoadMap cannot be played (its file is
  // missing or faulty, or its root has no Map), after each fault was reported.
  engine::Event<const std::string&> onMapFailed;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
  void onDestroy() override;

  // Loads and instantiates the map of the persisted level under the game object, then calls
  // `onMapLoaded` with its Map (inside the call when the map is already loaded, else on a later
  // frame). A load that fails reports its faults and raises onMapFailed instead. Also starts
  // loading the next level's map. Does nothing when the map list is empty.
  virtual void LoadMap(MapLoaded onMapLoaded);
  // Does nothing: the map asset is released by the next load after the level changes.
  void UnloadMap() {}
  // The map name for the map index `level`; empty when the list is empty.
  std::string GetMap(int level);

  const engine::Template* GetSkill(std::string_view skillName) const;
  const engine::Template* GetPrefab(std::string_view name) const;
  const engine::Template* GetFxPrefab(std::string_view name) const;
  const engine::Template* GetExplosion(std::string_view name) const;

  // The selected character, the first one when the stored label is unknown; null with no catalogue.
  Character* GetCharacter() const;
  // The first locked character in catalogue order, or null.
  Character* GetCharacterFirstLock() const;
  // A random locked character, or null.
  Character* GetCharacterRandomLock();
  // The catalogue: the root Character of "Characters/Character0", 1, 2, ...
  const std::vector<Character*>& characters() const { return _characters; }

  const AssetsLoader* assetLoader() const { return _assetLoader.get(); }
  int level() const { return _level; }
  const std::string& currentMap() const { return _currentMap; }
  // The faults of the catalogue's content found when this object was created.
  const std::vector<engine::ContentError>& ContentErrors() const { return _contentErrors; }

 private:
  void LoadMapDictionnary();
  void LoadCharacters();
  std::vector<Dictionary> LoadTable(const std::vector<std::string>& paths, const char* field);
  void BuildNavigation(const engine::GameObject& mapRoot);
  void ClearNavigation();
  void OnMapAsset(const std::string& name, const AssetsLoader::Asset& asset,
                  const std::vector<engine::ContentError>& faults, const MapLoaded& onMapLoaded);
  void MapFailed(const std::string& name, const std::vector<engine::ContentError>& faults);
  // The content file of the map `name` (the map list's when the list has no such map), as the
  // asset system names the files it reads.
  std::string MapFile(const std::string& name) const;
  void Fault(engine::ContentError error);

  std::string _mapDictionnaryFile;
  std::vector<std::string> _prefabPaths;
  std::vector<std::string> _skillPaths;
  std::vector<std::string> _fxPrefabPaths;
  std::vector<std::string> _explosionPaths;

  std::unique_ptr<AssetsLoader> _assetLoader;
  int _level = -1;
  std::string _currentMap;
  std::vector<std::shared_ptr<const engine::Template>> _characterTemplates;
  std::vector<Character*> _characters;
  std::vector<engine::ContentError> _contentErrors;
};

}  // namespace Quorvex
