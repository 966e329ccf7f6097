#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/ContentError.h"

namespace engine {

// Reads clip and controller files (content/Animations/README.md), checking every value; each
// fault names the file and the JSON path. A file with faults gives no result.
class AnimationParser {
 public:
  // The clip a controller state names, or null with `whyNot` saying what is wrong with it.
  using ClipSource =
      std::function<std::shared_ptr<const AnimationClip>(std::string_view name, std::string& whyNot)>;

  static std::shared_ptr<const AnimationClip> parseClip(std::string_view text, const std::string& file,
                                                        std::string name, std::vector<ContentError>& errors);
  static std::shared_ptr<const AnimatorController> parseController(std::string_view text,
                                                                   const std::string& file, std::string name,
                                                                   const ClipSource& clips,
                                                                   std::vector<ContentError>& errors);
};

}  // namespace engine
