/*
 * Connects a scene component to an AnimatorRuntime that is built from the named controller on
 * first need. The setters, getters, rebind and advance reach it through runtime(), while
 * currentState and stateTime look only at what already exists. Enabling and disabling put the
 * component on AnimationSystem's list and take it off, and that system's tick drives advance.
 */
#include "engine/animation/Animator.h"

#include <algorithm>

#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/AnimatorRuntime.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

namespace engine {

Animator::RuntimeSlot::RuntimeSlot() = default;
// Ignores its source, so a copy has neither a runtime nor the failed mark and makes its own
// attempt to load the controller.
Animator::RuntimeSlot::RuntimeSlot(const RuntimeSlot&) {}
// Defined here because the header only forward-declares AnimatorRuntime, and unique_ptr needs the
// complete type to delete it.
Animator::RuntimeSlot::~RuntimeSlot() = default;

void Animator::reflect(FieldVisitor& visitor) {
  visitor.field("controller", controllerName_);
  visitor.field("speed", speed_);
}

const std::string& Animator::controllerName() const {
  return controllerName_;
}

float Animator::speed() const {
  return speed_;
}
void Animator::setSpeed(float speed) {
  speed_ = speed;
}

void Animator::onEnable() {
  if (world() != nullptr) AnimationSystem::enlist(*this);
}

void Animator::onDisable() {
  AnimationSystem::release(*this);
}

AnimatorRuntime* Animator::runtime() const {
  // Both outcomes are remembered: a missing controller is looked up and traced once, and later
  // calls return null straight away. The controller name is read only when the runtime is built.
  if (runtime_.value != nullptr || runtime_.failed) return runtime_.value.get();
  std::shared_ptr<const AnimatorController> controller =
      AnimationLibrary::instance().controller(controllerName_);
  if (controller == nullptr) {
    runtime_.failed = true;
    Trace::event("animation_controller_missing").str("object", name()).str("controller", controllerName_);
    return nullptr;
  }
  runtime_.value = std::make_unique<AnimatorRuntime>(std::move(controller));
  return runtime_.value.get();
}

// A result of 0 or more also guarantees that runtime_.value is set, which is why the callers
// dereference it unchecked. A parameter of another kind counts as unknown: setBool on an Int
// parameter is traced and changes nothing.
int Animator::parameter(std::string_view parameterName, ParameterKind kind) const {
  const AnimatorRuntime* r = runtime();
  if (r == nullptr) return -1;
  const int index = r->controller().parameterIndex(parameterName);
  if (index >= 0 && r->controller().parameters[static_cast<std::size_t>(index)].kind == kind) return index;
  Trace::event("animation_parameter_unknown").str("object", name()).str("parameter", parameterName);
  return -1;
}

void Animator::setTrigger(std::string_view parameterName) {
  if (const int p = parameter(parameterName, ParameterKind::Trigger); p >= 0)
    runtime_.value->setTrigger(p, true);
}

void Animator::resetTrigger(std::string_view parameterName) {
  if (const int p = parameter(parameterName, ParameterKind::Trigger); p >= 0)
    runtime_.value->setTrigger(p, false);
}

void Animator::setBool(std::string_view parameterName, bool value) {
  if (const int p = parameter(parameterName, ParameterKind::Bool); p >= 0) runtime_.value->setBool(p, value);
}

void Animator::setInteger(std::string_view parameterName, int value) {
  if (const int p = parameter(parameterName, ParameterKind::Int); p >= 0)
    runtime_.value->setInteger(p, value);
}

void Animator::setFloat(std::string_view parameterName, float value) {
  if (const int p = parameter(parameterName, ParameterKind::Float); p >= 0)
    runtime_.value->setFloat(p, value);
}

bool Animator::getBool(std::string_view parameterName) const {
  const int p = parameter(parameterName, ParameterKind::Bool);
  // Unknown parameters read as false here, and as 0 and 0.0f in the getters below.
  return p >= 0 && runtime_.value->getBool(p);
}

int Animator::getInteger(std::string_view parameterName) const {
  const int p = parameter(parameterName, ParameterKind::Int);
  return p >= 0 ? runtime_.value->getInteger(p) : 0;
}

float Animator::getFloat(std::string_view parameterName) const {
  const int p = parameter(parameterName, ParameterKind::Float);
  return p >= 0 ? runtime_.value->getFloat(p) : 0.0f;
}

void Animator::rebind() {
  if (AnimatorRuntime* r = runtime()) r->rebind(gameObject());
}

// Reads the slot directly, so asking for the state never loads a controller. The static string
// keeps the returned reference valid when there is no runtime.
const std::string& Animator::currentState() const {
  static const std::string none;
  return runtime_.value != nullptr ? runtime_.value->stateName() : none;
}

float Animator::stateTime() const {
  return runtime_.value != nullptr ? static_cast<float>(runtime_.value->stateTime()) : 0.0f;
}

void Animator::advance(float delta) {
  // A negative speed acts as a pause, not as reverse play: delta 0.02 at speed -2 advances by 0,
  // at speed 1.5 by 0.03. The stored speed stays as it was set.
  if (AnimatorRuntime* r = runtime()) r->advance(*this, delta * std::max(speed_, 0.0f));
}

}  // namespace engine
