/*
 * Runs a button through a press and an optional reset. A trigger contact from a "PlayerSkill"
 * object sets _activated and calls Press, which fires the event and starts the effect and the
 * tweens. If the button can reset, Interact schedules Reset, and the end of its scale tween clears
 * _activated. Visual parts are optional: a missing one drops its animation but not the event or
 * the re-arming.
 */
#include "game/world/Btn.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TweenManager.h"
#include "game/core/Game.h"
#include "game/world/ResourcesManager.h"

namespace Quorvex {

namespace {

constexpr glm::vec4 kPressedColour{0.0f, 1.0f, 0.0f, 1.0f};
constexpr glm::vec4 kReadyColour{1.0f, 0.0f, 0.0f, 1.0f};
constexpr float kPressedHeight = 1.1f;
constexpr float kReadyHeight = 1.8f;
constexpr float kScaleDuration = 1.0f;
constexpr float kEffectLift = 0.15f;

// Animates one named colour of the renderer by giving the tween a getter and a setter, so the same
// code serves both the base and the emission colour.
void tweenNamedColour(engine::TweenManager& tweens, engine::MeshRenderer* cap, std::string_view property,
                      const glm::vec4& end, float duration) {
  tweens.vec4To(
      cap, [cap, property] { return cap->getColour(property); },
      [cap, property](const glm::vec4& c) { cap->setColour(property, c); }, end, duration);
}

}  // namespace

void Btn::reflect(engine::FieldVisitor& visitor) {
  visitor.field("btn", btn, "MeshRenderer");
  visitor.field("scaler", scaler, "Transform");
  visitor.field("canReset", canReset);
  visitor.field("resetTimer", resetTimer);
  onInteract.reflect(visitor, "onInteract");
}

void Btn::start() {
  _activated = false;
  // Wiring is checked once here so that a content mistake is reported at level start instead of at
  // the first press. The button keeps working with whatever wiring is valid.
  const std::string fault = onInteract.WiringFault();
  if (fault.empty()) return;
  engine::Log::error("button \"" + name() + "\": onInteract: " + fault);
  engine::Trace::event("btn_wiring_fault").str("name", name()).str("fault", fault);
}

void Btn::onTriggerEnter(engine::Collider& other) {
  if (_activated || !other.gameObject().compareTag("PlayerSkill")) return;
  // Set before Press, so further contacts are ignored while the event and the animations run.
  _activated = true;
  Press();
}

void Btn::Interact() {
  engine::Trace::event("btn_interact").str("name", name()).integer("can_reset", canReset ? 1 : 0);
  onInteract.Invoke();
  // With the default resetTimer of 1 s, Reset begins as the 1 s squash ends and the rise takes
  // another second, so the button can be pressed again about 2 s after the press.
  if (canReset) InvokeCallback(resetTimer, [this] { Reset(); });
}

void Btn::Press() {
  engine::Trace::event("btn_pressed").str("name", name());
  Interact();
  SpawnPressedEffect();
  // The emission takes half the time of the base colour, 0.25 s against 0.5 s, so the glow turns
  // green first.
  TweenCap(kPressedColour, ANIMATION_DURATION / 2.0f);
  // Passing false keeps _activated set; a button that cannot reset therefore stays pressed.
  TweenScaler(kPressedHeight, false);
}

void Btn::Reset() {
  engine::Trace::event("btn_reset").str("name", name());
  TweenCap(kReadyColour, ANIMATION_DURATION);
  TweenScaler(kReadyHeight, true);
}

void Btn::SpawnPressedEffect() {
  const ResourcesManager* resources = resourcesManager();
  const engine::Template* effect = resources != nullptr ? resources->GetFxPrefab("BtnPressed") : nullptr;
  if (effect == nullptr) return;
  const Game* g = game();
  // The effect is parented to the trash object, not to the button; without a game it gets no
  // parent.
  engine::Transform* trash = g != nullptr ? g->trash.get() : nullptr;
  world()->instantiate(*effect, transform().position() + glm::vec3(0.0f, kEffectLift, 0.0f),
                       glm::quat(1, 0, 0, 0), trash);
}

void Btn::TweenCap(const glm::vec4& colour, float emissionDuration) {
  auto* tweens = world()->findSystem<engine::TweenManager>();
  engine::MeshRenderer* cap = btn.get();
  if (tweens == nullptr || cap == nullptr) return;
  tweenNamedColour(*tweens, cap, engine::MeshRenderer::kColour, colour, ANIMATION_DURATION);
  tweenNamedColour(*tweens, cap, engine::MeshRenderer::kEmissionColour, colour, emissionDuration);
}

void Btn::TweenScaler(float height, bool clearWhenDone) {
  auto* tweens = world()->findSystem<engine::TweenManager>();
  engine::Transform* part = scaler.get();
  if (tweens == nullptr || part == nullptr) {
    // With no tween there is no completion to wait for, so the button is re-armed at once;
    // otherwise it could not be pressed again.
    if (clearWhenDone) _activated = false;
    return;
  }
  glm::vec3 scale = part->localScale();
  // Only the height changes; the current x and z scale are kept as the tween's end values.
  scale.y = height;
  engine::Tween tween = tweens->scaleTo(*part, scale, kScaleDuration);
  // Re-arming waits for the end of the rise, so a contact during it does not count as a press.
  if (clearWhenDone)
    tween.onComplete([self = engine::Ref<Btn>(this)] {
      if (Btn* button = self.get()) button->_activated = false;
    });
}

const engine::OperationTable& Btn::operations() const {
  // Built on the first call and shared by all buttons. It starts from the base class's table, so
  // inherited operations stay available beside "Interact".
  static const engine::OperationTable table =
      engine::OperationTable::Builder<Btn>(QXBehaviour::operations()).add("Interact", &Btn::Interact).build();
  return table;
}

}  // namespace Quorvex
