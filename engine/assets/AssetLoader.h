#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "engine/assets/AssetHandle.h"
#include "engine/assets/AssetReference.h"
#include "engine/core/ComponentFactory.h"
#include "engine/core/FrameSystem.h"

namespace engine {

class World;

// Loads templates by reference in the background. A worker thread reads and parses the file; the
// template is built on the main thread, and the completion runs on the main thread in the Input
// phase of a later frame, never inside loadAsync. Loads of a reference that is already loaded or
// loading share one asset. Trace: "asset_load" (path, status) and "asset_release" (path).
class AssetLoader final : public FrameSystem {
 public:
  struct Options {
    // Worker threads, 1 or 2.
    int threads = 1;
    // When above 0, every load completes in the Input phase exactly this many frames after the
    // call (waiting for the worker if needed), so tests and headless runs are repeatable.
    int completeAfterFrames = 0;
  };
  using Completion = std::function<void(const AssetHandle&)>;

  // Registers in `world`'s Input phase; `factory` makes the components of loaded templates.
  AssetLoader(World& world, Options options, const ComponentFactory& factory = ComponentFactory::instance());
  explicit AssetLoader(World& world);
  ~AssetLoader() override;
  AssetLoader(const AssetLoader&) = delete;
  AssetLoader& operator=(const AssetLoader&) = delete;

  // Starts loading `reference` (a content path) and returns its handle at once, with status
  // Loading, or Succeeded when it is already loaded; `onComplete` runs on a later frame either way.
  AssetHandle loadAsync(const AssetReference& reference, Completion onComplete = {});

  // Assets held in memory (loaded or loading).
  std::size_t loadedCount() const;
  // Loads not yet delivered.
  std::size_t pendingCount() const;

  void tick(World& world, FramePhase phase) override;

  // The loader registered in `world`, or null.
  static AssetLoader* of(const World& world);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
