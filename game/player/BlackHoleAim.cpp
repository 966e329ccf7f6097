/*
 * Decides once per frame, late, whether the black hole's mark is visible, and moves it to the aim
 * while it is. The decision combines the game state, the letters typed so far and a count of holes
 * placed, which is compared with the count stored before the word began.
 */
#include "game/player/BlackHoleAim.h"

#include <glm/gtx/quaternion.hpp>
#include <string_view>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "game/core/Game.h"
#include "game/player/AimRay.h"
#include "game/player/Character.h"
#include "game/player/Player.h"

namespace Quorvex {

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

std::string_view BlackHoleWord() {
  for (const Player::Combo& combo : Player::COMBOS) {
    if (combo.skillName == "BlackHole") return combo.signs;
  }
  return {};
}

}  // namespace

void BlackHoleAim::reflect(engine::FieldVisitor& visitor) {
  visitor.field("mark", mark, "GameObject");
  visitor.field("fromSign", fromSign);
}

void BlackHoleAim::awake() {
  QXBehaviour::awake();
  Show(false);
}

void BlackHoleAim::lateUpdate() {
  const bool aiming = Aiming();
  Show(aiming);
  if (!aiming) return;
  const auto aim = AimRay::Cast(*world());
  if (!aim) return;
  transform().setPositionAndRotation(aim->point, glm::rotation(kUp, glm::normalize(aim->normal)));
}

bool BlackHoleAim::Aiming() {
  const Game* g = game();
  const Player* ninja = player();
  Character* character = ninja != nullptr ? ninja->Character() : nullptr;
  if (g == nullptr || g->state() != Game::States::Playing || character == nullptr) return false;
  const std::string_view word = ninja->skillName;
  const int placed = character->blackHolesShot();
  // An empty word is a prefix of any word, so a positive `fromSign` is what keeps the mark hidden
  // before the first sign.
  const bool spelling = static_cast<int>(word.size()) >= fromSign && BlackHoleWord().starts_with(word);
  // The count is refreshed on frames without a matching word, so it holds the total from just
  // before this one.
  if (!spelling || character != _character.get()) {
    _character = character;
    _holesBefore = placed;
    return false;
  }
  // With 3 holes before the word, placing the fourth makes this 4 == 3 and hides the mark.
  return placed == _holesBefore;
}

void BlackHoleAim::Show(bool shown) {
  engine::GameObject* shownMark = mark.get();
  if (shownMark == nullptr || shownMark->activeSelf() == shown) return;
  shownMark->setActive(shown);
  engine::Trace::event("black_hole_aim_mark").flag("shown", shown);
}

}  // namespace Quorvex
