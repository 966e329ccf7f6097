#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {
class FieldVisitor;
class GameObject;
}  // namespace engine

namespace Quorvex {

// What a floor button triggers: the calls wired in the level content (each target object with the
// named operation its behaviours answer, e.g. a door's "Open") followed by code listeners.
class BtnEvent {
 public:
  // Content fields "<prefix>Targets" (objects) and "<prefix>Operations" (one name per target).
  void reflect(engine::FieldVisitor& visitor, std::string_view prefix);

  // Calls every wired operation, then every listener. Returns how many wired calls some
  // behaviour answered; a wiring nobody answers is traced as "btn_event_unanswered".
  int Invoke();

  // Describes the first wiring fault (lists of different lengths, an empty target, an operation
  // no behaviour of the target answers), or empty when the wiring is sound.
  std::string WiringFault() const;

  engine::Event<> listeners;
  std::vector<engine::Ref<engine::GameObject>> targets;
  std::vector<std::string> operations;
};

}  // namespace Quorvex
