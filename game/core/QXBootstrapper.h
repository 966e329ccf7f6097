#pragma once

#include <string>
#include <vector>

#include "engine/assets/ContentError.h"

namespace engine {
class World;
}

namespace Quorvex {

// The start-up step that creates the publisher services object before the first scene.
class QXBootstrapper {
 public:
  QXBootstrapper() = delete;

  // Loads the "QXManager" template from `contentRoot`, instantiates it in `world` and keeps it
  // across scene loads. Returns the faults of the content (nothing is created then); empty on
  // success. The game's component types must be registered first.
  [[nodiscard]] static std::vector<engine::ContentError> ExecuteQXManager(engine::World& world,
                                                                          const std::string& contentRoot);
};

}  // namespace Quorvex
