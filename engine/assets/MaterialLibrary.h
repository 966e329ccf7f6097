#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/ContentError.h"
#include "engine/render/Material.h"

namespace engine {

// The named materials of the content folder, read from one file:
//   { "materials": { "Stone": { "colour": [0.55, 0.56, 0.6], "alpha": 1, "emission": [0, 0, 0],
//                               "unlit": false } } }
// "colour" is required; alpha (0..1) defaults to 1, emission to black, unlit to false. Any other
// key or a value of the wrong kind is a fault naming the file and the JSON path.
class MaterialLibrary {
 public:
  static constexpr std::string_view kFile = "Materials/Materials.json";

  struct Loaded {
    std::shared_ptr<const MaterialLibrary> library;  // empty when there are errors
    std::vector<ContentError> errors;
  };

  static Loaded load(const std::filesystem::path& file);
  static Loaded parse(std::string_view text, const std::string& file);
  // The library of the current content root, read when first asked for (and again after the
  // root changes).
  static const Loaded& ofContent();

  std::shared_ptr<const Material> find(std::string_view name) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, std::shared_ptr<const Material>, std::less<>> materials_;
};

}  // namespace engine
