#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/ContentError.h"

namespace engine {
class Component;
class GameObject;
class Template;
class Transform;
}  // namespace engine

namespace Quorvex {

// Content checks of the behaviours that sit next to an Enemy on one object (archers, bombers):
// faults named by the template file and the JSON path of the component at fault.
class VariantCheck {
 public:
  using Match = std::function<bool(const engine::Component&)>;
  using Visit = std::function<void(const engine::Component&, const std::string& path)>;

  // The JSON pointer of `object` in the file its template was read from ("/root/children/2").
  static std::string JsonPath(const engine::Transform& object);
  // Calls `visit` with every component of `made` that `matches`, with the JSON pointer of the
  // component ("/root/children/2/components/1").
  static void ForEach(const engine::Template& made, const Match& matches, const Visit& visit);
  // One fault, with `message`, for each component of `made` that `matches` on an object that
  // carries no Enemy.
  static std::vector<engine::ContentError> WithoutEnemy(const engine::Template& made, const std::string& file,
                                                        const Match& matches, std::string_view message);
};

}  // namespace Quorvex
