/*
 * Builds a centred row of level markers that ends in a bonus marker, then hides it. start creates
 * the markers once; Reset only hides the strip, so it can be called repeatedly without touching
 * them.
 */
#include "game/ui/UIBonus.h"

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/AMenu.h"

namespace Quorvex {

UIBonus::UIBonus(const UIBonus& other)
    : QXBehaviour(other),
      levelBeforeBonus(other.levelBeforeBonus),
      levelPrefab(other.levelPrefab),
      bonusPrefab(other.bonusPrefab) {}

void UIBonus::reflect(engine::FieldVisitor& visitor) {
  visitor.field("levelBeforeBonus", levelBeforeBonus);
  visitor.assetField("levelPrefab", levelPrefab, engine::AssetKind::Template);
  visitor.assetField("bonusPrefab", bonusPrefab, engine::AssetKind::Template);
}

void UIBonus::start() {
  CreateMarkers();
  Reset();
}

void UIBonus::CreateMarkers() {
  engine::Resources& resources = engine::Resources::instance();
  const std::shared_ptr<const engine::Template> level = resources.loadTemplate(levelPrefab);
  const std::shared_ptr<const engine::Template> bonus = resources.loadTemplate(bonusPrefab);
  int created = 0;
  for (int i = 0; i < levelBeforeBonus; ++i) {
    // The last index gets the bonus marker. A count of 1 gives just the bonus marker, and 0 or
    // less gives none.
    const engine::Template* marker = i + 1 < levelBeforeBonus ? level.get() : bonus.get();
    // A missing template leaves a gap: positions follow i, not the number created.
    if (marker == nullptr) continue;
    engine::GameObject& copy = world()->instantiate(*marker, &transform());
    // Centres the row on the strip: 5 markers stand at -280, -140, 0, 140 and 280.
    if (engine::RectTransform* rect = copy.getComponent<engine::RectTransform>())
      rect->anchoredPosition.x =
          (static_cast<float>(i) - static_cast<float>(levelBeforeBonus - 1) * 0.5f) * SPACING;
    ++created;
  }
  engine::Trace::event("bonus_strip").integer("markers", created);
}

void UIBonus::Reset() {
  AMenu::SetShown(&gameObject(), false);
}

}  // namespace Quorvex
