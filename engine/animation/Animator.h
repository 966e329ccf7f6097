#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"

namespace engine {

class AnimatorController;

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
  struct Runtime;
  std::string controllerName_;
  float speed_ = 1.0f;
  std::shared_ptr<Runtime> runtime_;
};

}  // namespace engine
