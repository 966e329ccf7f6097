#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"

namespace engine {

class AnimationSystem;
class AnimatorController;
class AnimatorRuntime;
enum class ParameterKind;

// Plays an animator controller (content: Animations/Controllers/<name>.json) on its object. The
// controller's states each play a clip; transitions fire on triggers, bools, ints and floats
// (and on a clip's end); clip events call the named operation of every behaviour on this
// object (OperationTable) with the event's int, float or string argument; clip curves move,
// turn and scale named children, and activation tracks switch named children on and off.
// Ticks in the Animation phase, scaled by the game's time scale and by `speed`.
class Animator final : public Behaviour {
  ENGINE_COMPONENT(Animator)

 public:
  void reflect(FieldVisitor& visitor) override;

  // The controller's content name, e.g. "Ninja" for Animations/Controllers/Ninja.json.
  const std::string& controllerName() const;

  float speed() const;
  void setSpeed(float speed);

  // A trigger stays set until a transition consumes it (or resetTrigger clears it).
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  void setBool(std::string_view name, bool value);
  void setInteger(std::string_view name, int value);
  void setFloat(std::string_view name, float value);
  bool getBool(std::string_view name) const;
  int getInteger(std::string_view name) const;
  float getFloat(std::string_view name) const;

  // Every animated property back to the value it had when the animator first ran, parameters
  // back to their defaults, pending triggers dropped, and the entry state restarted.
  void rebind();

  // The state playing now ("" before the first frame), and how far into it (seconds).
  const std::string& currentState() const;
  float stateTime() const;

 private:
  friend class AnimationSystem;

  // The play state, made when first needed. A copy of the component (a template instance) starts
  // without one.
  class RuntimeSlot {
   public:
    RuntimeSlot();
    RuntimeSlot(const RuntimeSlot&);
    RuntimeSlot& operator=(const RuntimeSlot&) = delete;
    ~RuntimeSlot();
    std::unique_ptr<AnimatorRuntime> value;
    bool failed = false;  // the controller could not be loaded
  };

  void onEnable() override;
  void onDisable() override;
  // The runtime, loading the controller on first use; null when it cannot be loaded.
  AnimatorRuntime* runtime() const;
  // The parameter `name` of `kind`, or -1 (traced as animation_parameter_unknown).
  int parameter(std::string_view name, ParameterKind kind) const;
  void advance(float delta);

  std::string controllerName_;
  float speed_ = 1.0f;
  mutable RuntimeSlot runtime_;
};

}  // namespace engine
