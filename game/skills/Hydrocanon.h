#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class GameObject;
}

namespace Quorvex {

// Picks the water beam of the Hydrocanon level: the entry of `lasers` named "lvl" + (L + 1) is
// renamed "Lasers", the name the jutsu's animation drives.
class Hydrocanon : public QXBehaviour {
  ENGINE_COMPONENT(Hydrocanon)

 public:
  static constexpr std::string_view DRIVEN_NAME = "Lasers";

  std::vector<engine::Ref<engine::GameObject>> lasers;

  void reflect(engine::FieldVisitor& visitor) override;
  void awake() override;
};

}  // namespace Quorvex
