/*
 * Loads assets by key and keeps the handle of a successful load until it is released. Load answers
 * from a held handle, refuses an unknown key or a null asset system, or starts an asynchronous
 * load whose callback stores the handle through OnLoaded. _opHandles and _keys hold the same keys
 * and must change together. Destruction releases what is still held.
 */
#include "game/world/AssetsLoader.h"

#include <algorithm>

#include "engine/assets/AssetLoader.h"
#include "engine/core/Trace.h"

namespace Quorvex {

AssetsLoader::AssetsLoader(engine::AssetLoader* assets,
                           std::map<std::string, engine::AssetReference> references)
    : _assets(assets), _references(std::move(references)), _self(std::make_shared<AssetsLoader*>(this)) {}

AssetsLoader::~AssetsLoader() {
  ReleaseAll();
}

void AssetsLoader::Load(const std::string& key, Completion onComplete) {
  // onComplete runs before Load returns here, as it does on a refusal.
  if (const auto cached = _opHandles.find(key); cached != _opHandles.end()) {
    engine::Trace::event("asset_cached").str("key", key);
    onComplete(cached->second.result(), engine::AssetStatus::Succeeded, {});
    return;
  }
  const auto reference = _references.find(key);
  if (reference == _references.end() || _assets == nullptr) {
    engine::Trace::event("asset_load_refused")
        .str("key", key)
        .str("why", _assets == nullptr ? "no asset system" : "no reference");
    onComplete(nullptr, engine::AssetStatus::Failed, {});
    return;
  }
  // Expires with the loader, so a load finishing afterwards neither touches it nor calls
  // onComplete.
  std::weak_ptr<AssetsLoader*> self = _self;
  _assets->loadAsync(reference->second,
                     [self, key, done = std::move(onComplete)](const engine::AssetHandle& h) {
                       const std::shared_ptr<AssetsLoader*> loader = self.lock();
                       if (!loader) return;
                       // Stored before done runs, so a callback that loads or releases the same
                       // key finds the handle.
                       if (h.status() == engine::AssetStatus::Succeeded) (*loader)->OnLoaded(key, h);
                       done(h.result(), h.status(), h.errors());
                     });
}

void AssetsLoader::OnLoaded(const std::string& key, const engine::AssetHandle& handle) {
  // A second load of the same key overwrites the held handle; the key is listed once, so a release
  // forgets it completely.
  if (_opHandles.count(key) == 0) _keys.push_back(key);
  _opHandles[key] = handle;
}

void AssetsLoader::Release(const std::string& key) {
  const auto held = _opHandles.find(key);
  if (held == _opHandles.end()) return;
  held->second.release();
  _opHandles.erase(held);
  // Comes last because ReleaseAll passes a reference into _keys, which this erase invalidates.
  _keys.erase(std::find(_keys.begin(), _keys.end(), key));
}

void AssetsLoader::ReleaseAll() {
  while (!_keys.empty()) Release(_keys.back());
}

}  // namespace Quorvex
