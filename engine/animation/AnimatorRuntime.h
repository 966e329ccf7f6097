#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Object.h"

namespace engine {

class Behaviour;
class GameObject;
class Transform;

// What one animator has playing: parameter values, the state and its play head, the objects the
// state's curves and activation tracks drive, and the first value of every property it wrote.
// Containers keep their capacity, so steady play allocates nothing.
class AnimatorRuntime {
 public:
  explicit AnimatorRuntime(std::shared_ptr<const AnimatorController> controller);

  const AnimatorController& controller() const { return *controller_; }

  // By parameter index (AnimatorController::parameterIndex).
  void setTrigger(int parameter, bool set) { values_[index(parameter)].set = set; }
  void setBool(int parameter, bool value) { values_[index(parameter)].set = value; }
  void setInteger(int parameter, int value) { values_[index(parameter)].integer = value; }
  void setFloat(int parameter, float value) { values_[index(parameter)].real = value; }
  bool getBool(int parameter) const { return values_[index(parameter)].set; }
  int getInteger(int parameter) const { return values_[index(parameter)].integer; }
  float getFloat(int parameter) const { return values_[index(parameter)].real; }

  // Plays `delta` seconds (already scaled by the animator's speed) on the animator's object.
  void advance(Behaviour& animator, float delta);
  // Writes back every property written since the last rebind (on objects still under `owner`),
  // resets the parameters, and restarts the entry state at the next advance.
  void rebind(GameObject& owner);

  const std::string& stateName() const;
  double stateTime() const { return stateTime_; }

 private:
  struct Value {
    bool set = false;  // a trigger's or a bool's value
    int integer = 0;
    float real = 0.0f;
  };
  enum class Property : std::uint8_t { Position, Rotation, Scale, Active };
  // The value a property had before this animator first wrote it.
  struct Touched {
    ObjectHandle object;  // the Transform, or the GameObject for Active
    Property property = Property::Position;
    glm::vec3 vector{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool active = false;
  };
  struct CurveBinding {
    const AnimationCurve* curve = nullptr;
    ObjectHandle transform;
  };
  struct ActivationBinding {
    const ActivationTrack* track = nullptr;
    ObjectHandle object;
  };

  static std::size_t index(int parameter) { return static_cast<std::size_t>(parameter); }
  const AnimatorState& state() const { return controller_->states[static_cast<std::size_t>(state_)]; }
  const AnimationClip& clip() const { return *state().clip; }
  void resetParameters();
  void reserveBindings();
  void enter(GameObject& owner, int state);
  void bind(GameObject& owner);
  void touch(const Object& object, Property property);
  bool conditionsHold(const AnimatorTransition& transition) const;
  bool ready(const AnimatorTransition& transition) const;
  int readyTransition() const;
  int exitTransitionBefore(double end, double& at) const;
  void take(GameObject& owner, int transition);
  bool fireEntryEvents(Behaviour& animator);
  bool play(Behaviour& animator, double from, double to);
  bool fire(Behaviour& animator, const AnimationEvent& event);
  void apply();

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<Value> values_;
  int state_ = -1;
  double stateTime_ = 0.0;
  bool entryEventsPending_ = false;
  std::uint32_t generation_ = 0;  // changes on every rebind, so playback inside an event stops
  std::vector<CurveBinding> curves_;
  std::vector<ActivationBinding> activations_;
  std::vector<Touched> touched_;
};

}  // namespace engine
