/*
 * Turns a tap or a key press into one sign of the player's word, and uses the image's colour as
 * the record of whether that sign was already spent. Both inputs end in OnPress, which greys the
 * image and passes the letter to the character; update whitens it again once the word is empty.
 */
#include "game/player/ActionHands.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/ui/InputGate.h"

namespace Quorvex {

namespace {
// Bound on a squared distance: READY against USED gives 3 * 0.25 = 0.75, far above it.
constexpr float kColourEpsilon = 9.9999994e-11f;
}  // namespace

// The references and `_setUp` are left at their defaults, so the copy finds its own button and
// image in onEnable.
ActionHands::ActionHands(const ActionHands& other)
    : QXBehaviour(other), keyCode(other.keyCode), actionName(other.actionName) {}

engine::Image* ActionHands::image() const {
  return _iAction.get();
}

void ActionHands::reflect(engine::FieldVisitor& visitor) {
  visitor.field("keyCode", keyCode);
  visitor.field("actionName", actionName);
}

bool ActionHands::SameColour(const glm::vec4& a, const glm::vec4& b) {
  const glm::vec4 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w < kColourEpsilon;
}

void ActionHands::onEnable() {
  if (_setUp) return;
  _setUp = true;
  SetUp();
}

void ActionHands::SetUp() {
  _bAction = gameObject().getComponent<engine::Button>();
  engine::Image* own = gameObject().getComponent<engine::Image>();
  // A disabled image on the object itself is passed over in favour of the first child's.
  if (own != nullptr && own->enabled()) {
    _iAction = own;
  } else if (transform().childCount() > 0) {
    _iAction = transform().child(0).gameObject().getComponent<engine::Image>();
  }
  if (engine::Button* button = _bAction.get()) button->onClick.subscribe([this] { OnPress(); });
}

void ActionHands::update() {
  const engine::Input* input = world()->findSystem<engine::Input>();
  if (input != nullptr && input->getKeyDown(keyCode) && InputGate::Reaches(*this)) OnPress();
  engine::Image* shown = _iAction.get();
  const Player* ninja = player();
  if (shown == nullptr || ninja == nullptr) return;
  if (ninja->skillInCooldown) shown->color = USED;
  // Tested last, so an empty word shows READY even during a cooldown.
  if (ninja->skillName.empty()) shown->color = READY;
}

void ActionHands::OnPress() {
  engine::Image* shown = _iAction.get();
  Player* ninja = player();
  if (shown == nullptr || ninja == nullptr || SameColour(shown->color, USED) || ninja->skillInCooldown)
    return;
  // Greyed before the character is looked up, so a second press in the same frame is ignored.
  shown->color = USED;
  engine::Trace::event("sign_pressed").str("sign", actionName).str("word", ninja->skillName + actionName);
  Character* character = ninja->Character();
  if (character == nullptr) return;
  // Searching for an empty string succeeds at position 0, hence the separate test for it.
  if (!actionName.empty() && ULTIMATE_ACTIONS.find(actionName) != std::string_view::npos)
    character->ShakeHands();
  character->ActionHand(actionName);
}

}  // namespace Quorvex
