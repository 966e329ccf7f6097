/*
 * Draws one index when the object awakes and sets each element active or inactive by comparing its
 * position with that index.
 */
#include "game/world/ActivateRandomElement.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

namespace Quorvex {

void ActivateRandomElement::reflect(engine::FieldVisitor& visitor) {
  visitor.field("elements", elements, "GameObject");
}

void ActivateRandomElement::awake() {
  QXBehaviour::awake();
  // An empty list leaves nothing to draw from, so no random number is consumed.
  if (elements.empty()) return;
  const int chosen = world()->random().range(0, static_cast<int>(elements.size()));
  for (std::size_t i = 0; i < elements.size(); ++i) {
    // An empty reference is skipped but keeps its index, so it can still be the one drawn.
    if (engine::GameObject* element = elements[i].get()) element->setActive(static_cast<int>(i) == chosen);
  }
  engine::Trace::event("random_element").str("name", name()).integer("index", chosen);
}

}  // namespace Quorvex
