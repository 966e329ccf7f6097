#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/ContentError.h"
#include "engine/core/ComponentFactory.h"
#include "engine/core/Template.h"

namespace engine {

// Reads a template file (a hierarchy of objects with components and their fields, the format is
// described in content/README.md) into a Template. Every fault of the file is reported, each with
// the file, the JSON path of the value and what was expected there; a file with any fault gives
// no template.
class TemplateLoader {
 public:
  // A built template, with all it places, holds at most this many objects, and its placed files
  // come to at most this many times the largest file. The shipped scene, the largest, has under a
  // thousand objects and places under a megabyte.
  static constexpr std::size_t kMaxObjects = 20000;
  static constexpr std::size_t kPlacedFiles = 16;

  struct Result {
    std::unique_ptr<Template> value;  // null when there are errors
    std::vector<ContentError> errors;
    bool ok() const { return errors.empty(); }
  };

  // A template file read and parsed but not yet built: plain data, safe to make on any thread.
  struct Document;

  // Component types are made by `factory`, which must outlive the loader.
  explicit TemplateLoader(const ComponentFactory& factory = ComponentFactory::instance());

  [[nodiscard]] Result loadFile(const std::filesystem::path& file) const;
  // Reads `text` as the contents of `file` (the name used in errors and for the default name).
  [[nodiscard]] Result loadText(std::string_view text, const std::string& file) const;

  // The two halves of loadFile: parse() touches no engine object, build() makes the template.
  [[nodiscard]] static std::shared_ptr<const Document> parseFile(const std::filesystem::path& file);
  [[nodiscard]] static std::shared_ptr<const Document> parse(std::string_view text, const std::string& file);
  [[nodiscard]] Result build(const Document& document) const;

 private:
  const ComponentFactory& factory_;
};

}  // namespace engine
