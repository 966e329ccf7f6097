#pragma once

#include <string>

namespace engine {

// A separately loaded asset, named by its content path ("Maps/Map1.json").
struct AssetReference {
  std::string path;

  bool empty() const { return path.empty(); }
  bool operator==(const AssetReference&) const = default;
};

}  // namespace engine
