#pragma once

#include <string>
#include <vector>

#include "engine/assets/ContentError.h"

namespace engine {

class AnimatorController;
class GameObject;

// Checks animators against the objects they run on: every event of every clip of the controller
// names an operation that a behaviour of the object declares, taking the event's argument, and
// every curve and activation path names an object under it. Faults name the clip file and the
// JSON path of the event or track.
class AnimatorCheck {
 public:
  struct Options {
    // First names of paths to children the game creates while playing (such as "Power1"); paths
    // starting with one of them need not exist yet.
    std::vector<std::string> createdAtRunTime;
  };

  // Every Animator on `object`, each with its controller from the current content root
  // (AnimationLibrary::instance); a controller that cannot be loaded gives its own faults.
  static std::vector<ContentError> check(const GameObject& object, const Options& options);
  static std::vector<ContentError> check(const GameObject& object) { return check(object, Options{}); }
  static std::vector<ContentError> check(const AnimatorController& controller, const GameObject& object,
                                         const Options& options);
};

}  // namespace engine
