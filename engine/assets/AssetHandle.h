#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetReference.h"
#include "engine/assets/ContentError.h"

namespace engine {

class Template;
class AssetLoader;
struct AssetLoad;

enum class AssetStatus { None, Loading, Succeeded, Failed };

const char* toString(AssetStatus status);

// One holder of an asynchronous load started by AssetLoader::loadAsync. Handles are copied freely;
// the loaded asset stays in memory while any handle of it is held and not released. A handle made
// by default, or released, has status None and no result.
class AssetHandle {
 public:
  AssetHandle() = default;
  AssetHandle(const AssetHandle&) = default;
  AssetHandle& operator=(const AssetHandle&) = default;
  AssetHandle(AssetHandle&&) noexcept = default;
  AssetHandle& operator=(AssetHandle&&) noexcept = default;
  ~AssetHandle() = default;

  AssetStatus status() const;
  bool isDone() const;
  // The loaded template once the status is Succeeded, otherwise null.
  std::shared_ptr<const Template> result() const;
  // Why a load failed (file, JSON path, what was expected); empty otherwise.
  const std::vector<ContentError>& errors() const;
  const AssetReference& reference() const;

  // Lets go of the asset; releasing the last handle of a load drops the asset from the loader.
  void release();
  bool valid() const { return load_ != nullptr; }

 private:
  friend class AssetLoader;
  explicit AssetHandle(std::shared_ptr<AssetLoad> load) : load_(std::move(load)) {}

  std::shared_ptr<AssetLoad> load_;
};

}  // namespace engine
