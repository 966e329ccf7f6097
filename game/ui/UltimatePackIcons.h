#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/core/QXBehaviour.h"

namespace Quorvex {

// Lays out a fan of icons: the middle one at full size, the others smaller towards the ends.
class UltimatePackIcons : public QXBehaviour {
  ENGINE_COMPONENT(UltimatePackIcons)

 public:
  std::vector<engine::Ref<engine::Transform>> images;

  void reflect(engine::FieldVisitor& visitor) override;
  void start() override;
};

}  // namespace Quorvex
