#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetHandle.h"
#include "engine/assets/AssetReference.h"
#include "engine/assets/ContentError.h"
#include "engine/core/Template.h"

namespace engine {
class AssetLoader;
}

namespace Quorvex {

// Loads separately packaged assets by name through the engine's asynchronous loader, keeps the
// handles of successful loads so they can be released, and answers a load of a name already
// loaded at once. Releases everything it holds when it is destroyed.
class AssetsLoader {
 public:
  using Asset = std::shared_ptr<const engine::Template>;
  // The asset, the final status and, for a failed load, the faults of its file (none when the key
  // was refused before any file was read).
  using Completion =
      std::function<void(const Asset&, engine::AssetStatus, const std::vector<engine::ContentError>&)>;

  // `assets` may be null (no asset system): every load then fails at once.
  AssetsLoader(engine::AssetLoader* assets, std::map<std::string, engine::AssetReference> references);
  ~AssetsLoader();
  AssetsLoader(const AssetsLoader&) = delete;
  AssetsLoader& operator=(const AssetsLoader&) = delete;

  // A loaded `key` completes inside the call with the cached asset; otherwise the asset system
  // loads it and `onComplete` runs on a later frame with the result and the final status. A key
  // with no reference fails inside the call. Completions arriving after this loader is gone are
  // dropped.
  void Load(const std::string& key, Completion onComplete);
  // Releases the handle of `key` if one is held.
  void Release(const std::string& key);
  // Releases every loaded key, from the last loaded to the first.
  void ReleaseAll();

  bool IsLoaded(const std::string& key) const { return _opHandles.count(key) != 0; }
  // Names with a held load, in load order.
  const std::vector<std::string>& keys() const { return _keys; }

 private:
  void OnLoaded(const std::string& key, const engine::AssetHandle& handle);

  engine::AssetLoader* _assets;
  std::map<std::string, engine::AssetReference> _references;
  std::map<std::string, engine::AssetHandle> _opHandles;
  std::vector<std::string> _keys;
  // Completions hold it weakly to tell whether this loader still exists.
  std::shared_ptr<AssetsLoader*> _self;
};

}  // namespace Quorvex
