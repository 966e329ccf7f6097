/*
 * Pairs two parallel lists by index, so that target i receives operation i. Invoke sends the wired
 * operations and then runs the code listeners, while WiringFault examines the same pairs without
 * calling anything.
 */
#include "game/world/BtnEvent.h"

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/OperationTable.h"
#include "engine/core/Trace.h"

namespace Quorvex {

namespace {

bool answers(const engine::GameObject& target, std::string_view operation) {
  for (const auto& component : target.components()) {
    const auto* behaviour = dynamic_cast<const engine::Behaviour*>(component.get());
    // One behaviour with the operation is enough. Components that are not behaviours are passed
    // over, as they have no table to search.
    if (behaviour != nullptr && behaviour->operations().find(operation) != nullptr) return true;
  }
  return false;
}

}  // namespace

void BtnEvent::reflect(engine::FieldVisitor& visitor, std::string_view prefix) {
  visitor.field(std::string(prefix) + "Targets", targets, "GameObject");
  visitor.field(std::string(prefix) + "Operations", operations);
}

int BtnEvent::Invoke() {
  int answered = 0;
  // Stops at the shorter list: with three targets and two operations, pairs 0 and 1 are sent and
  // target 2 is ignored.
  for (std::size_t i = 0; i < targets.size() && i < operations.size(); ++i) {
    engine::GameObject* target = targets[i].get();
    // An empty target and an operation nobody answers take the same path: both are traced and
    // neither is counted.
    if (target != nullptr && target->sendOperation(operations[i]) > 0) {
      ++answered;
      continue;
    }
    engine::Trace::event("btn_event_unanswered")
        .str("target", target != nullptr ? target->name() : std::string("(none)"))
        .str("operation", operations[i]);
  }
  // Listeners run even when wired calls went unanswered, and they do not affect the returned
  // count.
  listeners.invoke();
  return answered;
}

std::string BtnEvent::WiringFault() const {
  // Must precede the loop below, which indexes operations by target position and relies on equal
  // lengths.
  if (targets.size() != operations.size())
    return std::to_string(targets.size()) + " targets but " + std::to_string(operations.size()) +
           " operations";
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const engine::GameObject* target = targets[i].get();
    if (target == nullptr) return "target " + std::to_string(i) + " is empty";
    if (!answers(*target, operations[i]))
      return "no behaviour of \"" + target->name() + "\" answers \"" + operations[i] + "\"";
  }
  return {};
}

}  // namespace Quorvex
