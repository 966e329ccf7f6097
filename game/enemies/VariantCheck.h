#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/ContentError.h"

namespace engine {
class Component;
class Template;
}  // namespace engine

namespace Quorvex {

// Content checks of the behaviours that sit next to an Enemy on one object (archers, bombers):
// faults named by the template file and the JSON path of the component at fault.
class VariantCheck {
 public:
  using Match = std::function<bool(const engine::Component&)>;
  using Visit = std::function<void(const engine::Component&, const std::string& path)>;

  // Calls `visit` with every component of `made` that `matches`, with the JSON pointer of the
  // component ("/root/children/2/components/1") in `file`, the file `made` was read from. The
  // objects that a placed template brought in are left to the check of the placed file.
  static void ForEach(const engine::Template& made, const std::string& file, const Match& matches,
                      const Visit& visit);
  // One fault, with `message`, for each component of `made` that `matches` on an object that
  // carries no Enemy.
  static std::vector<engine::ContentError> WithoutEnemy(const engine::Template& made, const std::string& file,
                                                        const Match& matches, std::string_view message);
};

}  // namespace Quorvex
