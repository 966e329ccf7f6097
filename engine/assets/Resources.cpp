#include "engine/assets/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/assets/ContentJson.h"
#include "engine/assets/ContentRoot.h"
#include "engine/assets/TemplateLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// Resources of one kind by the path of their file ("<content root>/Templates/SoundElement.json"),
// so that a process that moves to another content folder reads that folder's files. A lookup
// allocates nothing once the cache has spelled a path as long.
template <class T>
class Cache {
 public:
  std::shared_ptr<const T> find(std::string_view key) const {
    ContentRoot::resolveInto(file_, key);
    const auto it = entries_.find(file_);
    return it != entries_.end() ? it->second : nullptr;
  }
  void put(std::string_view key, std::shared_ptr<const T> value) {
    ContentRoot::resolveInto(file_, key);
    entries_.insert_or_assign(file_, std::move(value));
  }
  std::size_t sweep() {
    return std::erase_if(entries_, [](const auto& entry) { return entry.second.use_count() == 1; });
  }
  std::size_t size() const { return entries_.size(); }

 private:
  std::map<std::string, std::shared_ptr<const T>, std::less<>> entries_;
  mutable std::string file_;  // the path of the last lookup, spelled in a buffer kept for the next
};

// Whether the file name at the end of `path` has an extension, as std::filesystem sees one.
bool hasExtension(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  return dot != std::string_view::npos && dot != 0 && name != "..";
}

// The file of `path` under the content root: as written, or with `extension` added when the path
// has none; spelled in `into`, a buffer the caller keeps.
const std::string& keyOf(std::string& into, std::string_view path, std::string_view extension) {
  into.assign(path);
  if (!hasExtension(path)) into += extension;
  return into;
}

bool isFile(const fs::path& file) {
  // The error_code overload returns false on an error instead of throwing.
  std::error_code ec;
  return fs::is_regular_file(file, ec);
}

// Stems of the files ending in `extension` directly in `folder`, in name order.
std::vector<std::string> filesIn(std::string_view folder, std::string_view extension) {
  std::vector<std::string> stems;
  std::error_code ec;
  // A folder that cannot be opened sets `ec`, which ends the loop at once and gives an empty list.
  for (fs::directory_iterator it(ContentRoot::resolve(folder), ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && it->path().extension() == extension)
      stems.push_back(it->path().stem().string());
  }
  // Directory iteration has no specified order, so the sort is what makes the result repeatable.
  std::sort(stems.begin(), stems.end());
  return stems;
}

std::string inFolder(std::string_view folder, const std::string& name) {
  std::string path(folder);
  // "Templates" and "Templates/" both lead to "Templates/SoundElement.json", the same key a single
  // load uses.
  if (!path.empty() && path.back() != '/') path += '/';
  return path + name;
}

// Every request is traced alike, whether the cache served it or the file did, so a run traces the
// same lines whatever an earlier run in the same process left cached.
void traced(std::string_view kind, std::string_view key, bool found) {
  Trace::event("resource_load")
      .str("kind", kind)
      .str("path", key)
      .str("status", found ? "loaded" : "missing");
}

}  // namespace

struct Resources::Impl {
  explicit Impl(const ComponentFactory& f) : loader(f) {}

  TemplateLoader loader;
  std::string key;  // the key of a request the cache may serve, in a buffer kept for the next
  Cache<Template> templates;
  Cache<std::string> texts;
  Cache<AudioClip> clips;
};

Resources::Resources(const ComponentFactory& factory) : impl_(std::make_unique<Impl>(factory)) {}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
Resources::~Resources() = default;

Resources& Resources::instance() {
  static Resources resources;
  return resources;
}

// A request the cache serves allocates nothing; one read from the file keeps its own copy of the
// key, since reading a template loads what it names through here.
std::shared_ptr<const Template> Resources::loadTemplate(std::string_view path) {
  if (auto cached = impl_->templates.find(keyOf(impl_->key, path, ".json"))) {
    traced("template", impl_->key, true);
    return cached;
  }
  const std::string key = impl_->key;
  const fs::path file = ContentRoot::resolve(key);
  if (!isFile(file)) {
    traced("template", key, false);
    return nullptr;
  }
  TemplateLoader::Result loaded = impl_->loader.loadFile(file);
  for (const ContentError& error : loaded.errors) Log::error(error.toString());
  traced("template", key, loaded.ok());
  if (!loaded.ok()) return nullptr;
  std::shared_ptr<const Template> result = std::move(loaded.value);
  impl_->templates.put(key, result);
  return result;
}

std::shared_ptr<const Template> Resources::loadTemplate(AssetRef& ref) {
  if (ref.empty()) return nullptr;
  // When `ref` already yields a template, neither the cache nor the trace is touched.
  if (auto loaded = ref.get<Template>()) return loaded;
  auto loaded = loadTemplate(templatePath(ref.name));
  ref.resource = loaded;
  return loaded;
}

std::string Resources::templatePath(std::string_view name) {
  // "SoundElement" becomes "Templates/SoundElement.json" and "Maps/Map1" becomes "Maps/Map1.json".
  // Unlike in keyOf, a name with another extension, such as "Door.v2", still gets ".json" added.
  std::string path =
      name.find('/') == std::string_view::npos ? "Templates/" + std::string(name) : std::string(name);
  if (!path.ends_with(".json")) path += ".json";
  return path;
}

std::shared_ptr<const std::string> Resources::loadText(std::string_view path) {
  if (auto cached = impl_->texts.find(path)) {
    traced("text", path, true);
    return cached;
  }
  const std::string key(path);
  std::ifstream in(ContentRoot::resolve(key), std::ios::binary);
  if (!in || !isFile(ContentRoot::resolve(key))) {
    traced("text", key, false);
    return nullptr;
  }
  auto result = std::make_shared<const std::string>(ContentJson::read(in));
  impl_->texts.put(key, result);
  traced("text", key, true);
  return result;
}

AudioClipPtr Resources::loadClip(std::string_view path) {
  if (auto cached = impl_->clips.find(keyOf(impl_->key, path, ".wav"))) {
    traced("clip", impl_->key, true);
    return cached;
  }
  const std::string key = impl_->key;
  const fs::path file = ContentRoot::resolve(key);
  if (!isFile(file)) {
    traced("clip", key, false);
    return nullptr;
  }
  AudioClip::LoadResult loaded = AudioClip::load(file);
  if (!loaded.error.empty()) Log::error(loaded.error);
  traced("clip", key, loaded.clip != nullptr);
  if (loaded.clip) impl_->clips.put(key, loaded.clip);
  return loaded.clip;
}

std::map<std::string, std::shared_ptr<const Template>> Resources::loadTemplates(std::string_view folder) {
  std::map<std::string, std::shared_ptr<const Template>> out;
  for (const std::string& name : filesIn(folder, ".json")) {
    // A file that fails to load is left out of the map and does not stop the others.
    if (auto t = loadTemplate(inFolder(folder, name + ".json"))) out.emplace(name, std::move(t));
  }
  return out;
}

std::map<std::string, std::shared_ptr<const std::string>> Resources::loadTexts(std::string_view folder) {
  std::map<std::string, std::shared_ptr<const std::string>> out;
  for (const std::string& name : filesIn(folder, ".json")) {
    if (auto t = loadText(inFolder(folder, name + ".json"))) out.emplace(name, std::move(t));
  }
  return out;
}

std::map<std::string, AudioClipPtr> Resources::loadClips(std::string_view folder) {
  std::map<std::string, AudioClipPtr> out;
  for (const std::string& name : filesIn(folder, ".wav")) {
    if (auto c = loadClip(inFolder(folder, name + ".wav"))) out.emplace(name, std::move(c));
  }
  return out;
}

std::size_t Resources::unloadUnused() {
  const std::size_t dropped = impl_->templates.sweep() + impl_->texts.sweep() + impl_->clips.sweep();
  Trace::event("resources_unload").integer("dropped", static_cast<std::int64_t>(dropped));
  return dropped;
}

std::size_t Resources::cachedCount() const {
  return impl_->templates.size() + impl_->texts.size() + impl_->clips.size();
}

}  // namespace engine
