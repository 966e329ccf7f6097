#pragma once

#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <unordered_map>

namespace engine {
class GameObject;
class Template;
}  // namespace engine

namespace Quorvex {

// Where the objects of a template stand in the file it was read from, for content faults: the
// JSON pointer of each object's node ("/root/children/2"), or, for the objects that a placed
// template brought in, of the placing node (their own nodes are in the placed file, which is
// checked on its own). A file that cannot be read again gives every object the pointer its place
// in the hierarchy would have.
class TemplatePaths {
 public:
  TemplatePaths(const engine::Template& made, const std::filesystem::path& file);

  // The pointer of `object`'s node, or of the placement that brought it in.
  const std::string& Where(const engine::GameObject& object) const;
  // Whether `object`'s own node is in the file (it was not brought in by a placement).
  bool Own(const engine::GameObject& object) const;

 private:
  void Walk(const engine::GameObject& object, const nlohmann::json& node, const std::string& path);
  void WalkHierarchy(const engine::GameObject& object, const std::string& path);
  // `object` and everything below it came in by the placement at `placement`.
  void Mark(const engine::GameObject& object, const std::string& placement);

  struct Entry {
    std::string where;
    bool own = true;
  };
  std::unordered_map<const engine::GameObject*, Entry> entries_;
};

}  // namespace Quorvex
