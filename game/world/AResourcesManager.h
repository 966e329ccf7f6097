#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/ContentError.h"
#include "engine/assets/ContentJson.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "game/core/QXBehaviour.h"

namespace Quorvex {

// How AResourcesManager reaches the built-in resources of one kind.
template <class T>
struct ResourceKind;

template <>
struct ResourceKind<engine::Template> {
  static constexpr std::string_view NAME = "Template";
  static auto Load(std::string_view path) { return engine::Resources::instance().loadTemplate(path); }
  static auto LoadFolder(std::string_view path) { return engine::Resources::instance().loadTemplates(path); }
};

template <>
struct ResourceKind<std::string> {
  static constexpr std::string_view NAME = "TextAsset";
  static auto Load(std::string_view path) { return engine::Resources::instance().loadText(path); }
  static auto LoadFolder(std::string_view path) { return engine::Resources::instance().loadTexts(path); }
};

// Base of the objects that load built-in resources by path. Setting `_needUnload` asks for the
// built-in assets nothing references any more to be unloaded on the next frame.
class AResourcesManager : public QXBehaviour {
 public:
  template <class T>
  using Ptr = std::shared_ptr<const T>;

  // Resource logging is on when the services' log-category flags hold this flag.
  static constexpr int RESOURCE_LOGS = 1;

  void update() override;

  // The resource at `path`, or null.
  template <class T>
  static Ptr<T> Load(std::string_view path) {
    return ResourceKind<T>::Load(path);
  }

  // Every resource of the kind in the folder `path`, by name.
  template <class T>
  static std::map<std::string, Ptr<T>> LoadDictionary(std::string_view path) {
    auto loaded = ResourceKind<T>::LoadFolder(path);
    LogCount(path, loaded.size(), ResourceKind<T>::NAME);
    return loaded;
  }

  // The resources `path` + "<startIndex>", `path` + "<startIndex + 1>", ... up to the first missing number.
  template <class T>
  static std::vector<Ptr<T>> LoadIterator(std::string_view path, int startIndex) {
    std::vector<Ptr<T>> loaded;
    for (int i = startIndex;; ++i) {
      Ptr<T> resource = ResourceKind<T>::Load(std::string(path) + std::to_string(i));
      if (!resource) break;
      loaded.push_back(std::move(resource));
    }
    LogCount(path, loaded.size(), ResourceKind<T>::NAME);
    return loaded;
  }

  // The text resource `file` decoded from JSON into T; none when it is missing (logged through
  // DebugLog) or cannot be decoded (an error line naming the file).
  template <class T>
  static std::optional<T> LoadJson(std::string_view file) {
    const Ptr<std::string> text = Load<std::string>(file);
    if (!text) {
      DebugLog("[JSON]: " + std::string(file) + " not found !");
      return std::nullopt;
    }
    std::vector<engine::ContentError> faults;
    const std::optional<nlohmann::json> parsed = engine::ContentJson::parse(*text, std::string(file), faults);
    for (const engine::ContentError& fault : faults) ReportContentError(fault);
    if (!parsed) return std::nullopt;
    try {
      return parsed->get<T>();
    } catch (const nlohmann::json::exception& e) {
      ReportContentError(engine::ContentError{std::string(file), "", e.what(), 0, 0});
    }
    return std::nullopt;
  }

  // Writes "[Plumory - Ressource Loader] " + message when resource logging is on.
  static void DebugLog(const std::string& message);
  static bool ResourceLogsOn();

  // Where content faults met from now on are reported, one call per fault (the application sends
  // those met while playing to its standard error); null goes back to the developer log.
  using ContentErrorOutput = std::function<void(const engine::ContentError&)>;
  static void SetContentErrorOutput(ContentErrorOutput output);

 protected:
  // One fault: to the content error output, and traced as "content_error".
  static void ReportContentError(const engine::ContentError& error);

  bool _needUnload = false;

 private:
  static void LogCount(std::string_view path, std::size_t count, std::string_view typeName);
};

}  // namespace Quorvex
