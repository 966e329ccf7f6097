#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/core/ComponentFactory.h"
#include "engine/core/FieldVisitor.h"

namespace engine {

class Template;

// Built-in resources by path relative to the content root, one cache per kind: templates (.json
// template files), texts (any file, read whole) and audio clips (.wav). A path may leave its
// extension out ("Templates/SoundElement"). Missing or faulty resources give none (faults are
// logged with file, JSON path and what was expected). unloadUnused() drops cached resources that
// nothing outside the cache holds.
class Resources {
 public:
  explicit Resources(const ComponentFactory& factory = ComponentFactory::instance());
  ~Resources();
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;

  // The process-wide instance the game uses.
  static Resources& instance();

  std::shared_ptr<const Template> loadTemplate(std::string_view path);
  // The template an asset field names (see templatePath), kept in `ref` once loaded.
  std::shared_ptr<const Template> loadTemplate(AssetRef& ref);
  std::shared_ptr<const std::string> loadText(std::string_view path);
  AudioClipPtr loadClip(std::string_view path);

  // Every resource of one kind directly in `folder`, by file stem, in name order (texts: the
  // .json files).
  std::map<std::string, std::shared_ptr<const Template>> loadTemplates(std::string_view folder);
  std::map<std::string, std::shared_ptr<const std::string>> loadTexts(std::string_view folder);
  std::map<std::string, AudioClipPtr> loadClips(std::string_view folder);

  // Where content finds a template named in a field or a placement: a bare name is
  // "Templates/<name>.json", a name with '/' a path in the content folder (".json" optional).
  static std::string templatePath(std::string_view name);

  // Drops cached resources that nothing else references; returns how many were dropped.
  std::size_t unloadUnused();
  std::size_t cachedCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
