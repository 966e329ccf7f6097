#pragma once

#include <string_view>

#include "game/core/QXBehaviour.h"

namespace Quorvex {

// A level-authoring command, "DeleteColliders", never run during play: strips the collider of
// every direct child except shop fronts and trees ("Devanture", "Tree" in the name), then removes
// itself.
class ColliderRemover : public QXBehaviour {
  ENGINE_COMPONENT(ColliderRemover)

 public:
  static constexpr std::string_view KEEP_FRONT = "Devanture";
  static constexpr std::string_view KEEP_TREE = "Tree";

  void DeleteColliders();
  const engine::OperationTable& operations() const override;
};

}  // namespace Quorvex
