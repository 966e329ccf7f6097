#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace engine {

enum class ParameterKind { Trigger, Bool, Int, Float };

struct AnimatorParameter {
  std::string name;
  ParameterKind kind = ParameterKind::Trigger;
  bool boolDefault = false;
  int intDefault = 0;
  float floatDefault = 0.0f;
};

enum class ConditionMode { Set, Equals, NotEquals, Greater, Less };

// A test of one parameter; the value field matching the parameter's kind is the one compared.
struct AnimatorCondition {
  int parameter = 0;
  ConditionMode mode = ConditionMode::Set;
  bool boolValue = false;
  int intValue = 0;
  float floatValue = 0.0f;
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;
  float speed = 1.0f;
  bool loop = false;  // the clip's, unless the state overrides it
};

struct AnimatorTransition {
  static constexpr int kAny = -1;
  int from = kAny;  // a state index, or kAny
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  float exitTime = -1.0f;  // fraction of the from state's clip; negative when there is none
  bool canReenter = false;

  bool hasExitTime() const { return exitTime >= 0.0f; }
};

// States, each playing a clip, parameters, and the transitions between states. Read from
// Animations/Controllers/<name>.json (see content/Animations/README.md).
class AnimatorController {
 public:
  std::string name;
  std::string file;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;  // file order
  int entry = 0;

  // The index of a parameter or state by name, or -1.
  int parameterIndex(std::string_view parameterName) const;
  int stateIndex(std::string_view stateName) const;
};

}  // namespace engine
