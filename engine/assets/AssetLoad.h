#pragma once

#include <memory>
#include <vector>

#include "engine/assets/AssetHandle.h"
#include "engine/assets/AssetReference.h"
#include "engine/assets/ContentError.h"

namespace engine {

class Template;

// What the handles of one asynchronous load share. Only the main thread touches it; the loader
// keeps it weakly, so the asset goes when its last handle does.
struct AssetLoad {
  AssetReference reference;
  AssetStatus status = AssetStatus::Loading;
  std::shared_ptr<const Template> result;
  std::vector<ContentError> errors;
};

}  // namespace engine
