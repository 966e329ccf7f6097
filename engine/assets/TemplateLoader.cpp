/*
 * Turns template JSON into a Template of game objects in two passes. loadFile() and loadText()
 * parse into a Document, and build() runs a TemplateReader over it. The first pass creates objects
 * and components, fills plain fields through a FieldReader and reads placed templates into the
 * same hierarchy; the second has a ReferenceResolver point reference fields at objects by path.
 * Both passes reach the fields through the component's reflect(), and the second uses pointers
 * into the JSON, so the documents must outlive it. Faults gather in one list, and a single one
 * makes build() return no template.
 */
#include "engine/assets/TemplateLoader.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "engine/assets/ContentJson.h"
#include "engine/assets/ContentRoot.h"
#include "engine/assets/MaterialLibrary.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// The JSON path of an array item: "/root/children" and 2 give "/root/children/2".
std::string element(const std::string& base, std::size_t index) {
  return base + '/' + std::to_string(index);
}

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) {
    if (!out.empty()) out += ", ";
    out += n;
  }
  return out;
}

std::string inQuotes(std::string_view text) {
  return '"' + std::string(text) + '"';
}

// The article is part of the result because it goes straight into messages such as "expected the
// name of a template". The return after the switch covers a value that has no case.
const char* assetKindName(AssetKind kind) {
  switch (kind) {
    case AssetKind::Template:
      return "a template";
    case AssetKind::AudioClip:
      return "a sound effect";
    case AssetKind::Sprite:
      return "a sprite";
    case AssetKind::Material:
      return "a material";
  }
  return "an asset";
}

// The sprite names of the content folder's sprite library (the member names of its "sprites"
// object), read again when the content root or the file changes. Empty when the file is missing
// or unreadable; the sprite library itself reports what is wrong inside it.
class SpriteNames {
 public:
  static constexpr std::string_view kFile = "Sprites/Sprites.json";

  // The lock spans the refresh and the lookup, since a refresh by another thread empties the set
  // before filling it again.
  bool contains(const std::string& name) {
    const std::lock_guard lock(mutex_);
    refresh();
    return names_.contains(name);
  }

 private:
  void refresh() {
    const std::filesystem::path file = ContentRoot::resolve(kFile);
    std::error_code ec;
    const auto stamp = std::filesystem::last_write_time(file, ec);
    // When the time cannot be read the test fails, so a missing file is tried again at each call
    // and is found as soon as it appears.
    if (file == file_ && !ec && stamp == stamp_) return;
    file_ = file;
    stamp_ = ec ? std::filesystem::file_time_type{} : stamp;
    // Emptied before the read, so that a file that has gone or no longer parses leaves no names of
    // its earlier state.
    names_.clear();
    // A failed load becomes a null value, which the object test below turns into an empty set.
    const Json document = ContentJson::load(file).value_or(Json());
    if (!document.is_object() || !document.contains("sprites") || !document["sprites"].is_object()) return;
    for (const auto& [key, value] : document["sprites"].items()) names_.insert(key);
  }

  std::mutex mutex_;
  std::filesystem::path file_;
  std::filesystem::file_time_type stamp_{};
  std::unordered_set<std::string> names_;
};

// One instance for the process, so that the names read for one template serve the next.
SpriteNames& spriteNames() {
  static SpriteNames names;
  return names;
}

// Builds a Template from a parsed document and collects every fault on the way. Objects and
// components are created first; references are resolved once the whole hierarchy exists.
class TemplateReader {
 public:
  // chain_ copies the member file_, because the parameter has been moved from by then. This needs
  // file_ to stay declared before chain_: members are initialised in the order of their
  // declaration.
  TemplateReader(std::string file, const ComponentFactory& factory)
      : file_(std::move(file)), factory_(factory), chain_{file_} {}

  std::vector<ContentError>& errors() { return errors_; }

  // The fault is booked under the current file_, so code that enters another file must switch
  // file_ before it reads anything there.
  void fault(std::string path, std::string message) {
    errors_.push_back(ContentError{file_, std::move(path), std::move(message), 0, 0});
  }
  void expected(const std::string& path, std::string_view what, const Json& found) {
    fault(path, "expected " + std::string(what) + ", found " + ContentJson::describe(found));
  }
  // expected(), for reads that then give up.
  bool mismatch(const std::string& path, std::string_view what, const Json& found) {
    expected(path, what, found);
    return false;
  }

  // Reports every key of `object` that is not in `allowed`.
  void checkKeys(const Json& object, const std::string& path,
                 std::initializer_list<std::string_view> allowed) {
    // A fault here does not stop the caller, which goes on to read the keys it knows.
    for (const auto& [key, value] : object.items()) {
      if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
      std::string list;
      for (std::string_view a : allowed) {
        if (!list.empty()) list += ", ";
        list += a;
      }
      fault(ContentError::member(path, key), "unknown key; expected one of: " + list);
    }
  }

  // Each read leaves `out` untouched and reports a fault when the value is not of the kind asked.
  bool read(const Json& v, const std::string& path, bool& out) {
    if (!v.is_boolean()) return mismatch(path, "a boolean", v);
    out = v.get<bool>();
    return true;
  }
  bool read(const Json& v, const std::string& path, int& out) {
    // The JSON library stores a number written with a fraction or an exponent as a float, so 1.0
    // and 1e2 are refused here although their values are whole.
    if (!v.is_number_integer()) return mismatch(path, "an integer", v);
    // Unsigned values are compared as unsigned: 18446744073709551615 taken as a signed 64-bit
    // number would become -1 and seem to fit. Only after this test is the narrowing below free of
    // loss.
    const bool fits = v.is_number_unsigned()
                          ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX)
                          : v.get<std::int64_t>() >= INT_MIN && v.get<std::int64_t>() <= INT_MAX;
    if (!fits) return mismatch(path, "an integer that fits in 32 bits", v);
    out = static_cast<int>(v.get<std::int64_t>());
    return true;
  }
  bool read(const Json& v, const std::string& path, float& out) {
    if (!v.is_number()) return mismatch(path, "a number", v);
    const double d = v.get<double>();
    // Checked as a double, before the cast, since converting a double outside the range of float
    // is undefined. 1e39 is refused here; 0.1 passes and is rounded.
    if (d > FLT_MAX || d < -FLT_MAX) return mismatch(path, "a number in the range of a float", v);
    out = static_cast<float>(d);
    return true;
  }
  bool read(const Json& v, const std::string& path, std::string& out) {
    if (!v.is_string()) return mismatch(path, "a string", v);
    out = v.get<std::string>();
    return true;
  }
  template <glm::length_t N>
  bool read(const Json& v, const std::string& path, glm::vec<N, float>& out) {
    const std::string what = "an array of " + std::to_string(N) + " numbers";
    if (!v.is_array() || v.size() != N) return mismatch(path, what, v);
    // Filled apart from `out`, which a fault in any component must leave as it was. The loop reads
    // before it looks at `good`, so two bad numbers give two faults.
    glm::vec<N, float> value{};
    bool good = true;
    for (glm::length_t i = 0; i < N; ++i)
      good = read(v[static_cast<std::size_t>(i)], element(path, i), value[i]) && good;
    if (good) out = value;
    return good;
  }
  // A rotation is written as euler angles in degrees.
  bool read(const Json& v, const std::string& path, glm::quat& out) {
    // Read as three numbers, so a wrong shape is reported as an array of 3 numbers and not of 4,
    // which is what a quaternion would suggest.
    glm::vec3 degrees{};
    if (!read(v, path, degrees)) return false;
    out = Transform::fromEuler(degrees);
    return true;
  }
  template <class T>
  bool read(const Json& v, const std::string& path, std::vector<T>& out) {
    if (!v.is_array()) return mismatch(path, "an array", v);
    // Sized first so that each item has a place to be read into. The list replaces `out` only when
    // the whole of it was good; an empty array is valid and empties the list.
    std::vector<T> values(v.size());
    bool good = true;
    for (std::size_t i = 0; i < v.size(); ++i) good = read(v[i], element(path, i), values[i]) && good;
    if (good) out = std::move(values);
    return good;
  }

  void readTemplate(const Json& document, Template& result);
  // Points `value` at the template or clip it names; a name that names nothing is a fault.
  void resolveAsset(AssetRef& value, AssetKind kind, const std::string& path);
  void resolveMaterial(AssetRef& value, const std::string& path);
  void resolveReferences();
  // The object, its transform or one of its components at `objectPath` that `type` accepts.
  Object* resolve(int scope, const std::string& objectPath, const RefType& type, const std::string& path);

 private:
  // Work for the second pass: one "fields" object to go over again for its references. A component
  // can have several entries, its own fields first and then those of overrides.
  struct FieldsOf {
    Component* component;
    // Points into a parsed document, which is kept by build()'s caller or by placedFiles_ until
    // the references are resolved.
    const Json* fields;
    std::string path;
    // The file in which the fields are written, for faults. For an override this is the placing
    // file, while `scope` is that of the placed template.
    std::string file;
    int scope;  // the placed template whose paths the references name; 0 for this file
  };
  // Objects by their path from the root of their scope ("." is the root of the scope).
  using Scope = std::unordered_map<std::string, GameObject*>;

  // `rootName` is set for the root of this file or of a placed template, which may leave its
  // name out; every other object is a child and named.
  void readObject(const Json& node, const std::string& path, GameObject* parent,
                  const std::string& parentPath, const std::string* rootName = nullptr);
  void readInstance(const Json& node, const std::string& path, GameObject& parent,
                    const std::string& parentPath);
  // The document of the template `name` places, read and parsed once per build however often it
  // is placed; null (with the faults said) when there is none.
  std::shared_ptr<const Json> loadInstanceDocument(const std::string& name, const std::string& path,
                                                   std::string& file);
  void applyOverrides(const Json& overrides, const std::string& path, int scope);
  void readComponentFields(Component& component, const Json& fields, const std::string& path);
  void readObjectProperties(const Json& node, const std::string& path, GameObject& object);
  void readComponents(const Json& list, const std::string& path, GameObject& object);
  void readChildren(const Json& list, const std::string& path, GameObject& object,
                    const std::string& objectPath);
  bool readName(const Json& node, const std::string& path, std::string& name);

  // The file that faults are booked under at the moment. It changes while a placed file is read
  // and again for each entry in resolveReferences().
  std::string file_;
  const ComponentFactory& factory_;
  // The template being filled, owned by build() and set by readTemplate().
  Template* template_ = nullptr;
  std::vector<ContentError> errors_;
  // In reading order, which the second pass keeps so that a reference in an override is set after
  // the one it replaces.
  std::vector<FieldsOf> fields_;
  // Scope 0 is this file, and each placement adds one, so a template placed twice has two. Hold an
  // index across a read, not a reference: adding a scope can move the others.
  std::vector<Scope> scopes_{Scope{}};
  // The scope that newly created objects are entered in and that readComponentFields() records.
  int scope_ = 0;
  // The files being read, outermost first, to refuse placements that place themselves.
  std::vector<std::string> chain_;
  // A placed file as it was read: its document (null when it does not parse), what it costs,
  // and the faults of its parse, said again at each placement as a fresh read would.
  struct PlacedFile {
    // Shared with readInstance() while it reads; this copy keeps the document alive afterwards for
    // the pointers in fields_.
    std::shared_ptr<const Json> document;
    std::size_t bytes = 0;
    std::vector<ContentError> faults;
  };
  // Placed templates' files by path, kept while their fields are resolved.
  std::unordered_map<std::string, PlacedFile> placedFiles_;
  // What the placed files have cost so far, held to ContentJson's limits of one file times
  // kPlacedFiles, so that placements that multiply stop early.
  std::size_t placedBytes_ = 0;
  // Once set, readObject() returns before it creates anything, so the recursion runs out without
  // adding more objects or a second such fault.
  bool overBudget_ = false;

  // The template being built is too large: one fault on its root, and nothing more is read.
  void overBudget(const std::string& message) {
    // Booked under the outermost file, whichever placed file was being read when the limit was
    // met, since the limit concerns the whole build.
    overBudget_ = true;
    errors_.push_back(ContentError{chain_.front(), "/root", message, 0, 0});
  }
};

// Reads the fields a component declares from its "fields" object; references are only checked for
// their JSON kind here and resolved later by ReferenceResolver.
class FieldReader final : public FieldVisitor {
 public:
  // Keeps references to `fields` and `path`, so both must outlive the reader.
  FieldReader(TemplateReader& reader, const Json& fields, const std::string& path)
      : reader_(reader), fields_(fields), path_(path) {}

  using FieldVisitor::field;
  // The plain kinds all go through readInto(), where the type of `value` selects the matching
  // TemplateReader::read().
  void field(std::string_view name, bool& value) override { readInto(name, value); }
  void field(std::string_view name, int& value) override { readInto(name, value); }
  void field(std::string_view name, float& value) override { readInto(name, value); }
  void field(std::string_view name, std::string& value) override { readInto(name, value); }
  void field(std::string_view name, glm::vec2& value) override { readInto(name, value); }
  void field(std::string_view name, glm::vec3& value) override { readInto(name, value); }
  void field(std::string_view name, glm::vec4& value) override { readInto(name, value); }
  void field(std::string_view name, glm::quat& value) override { readInto(name, value); }
  void field(std::string_view name, std::vector<int>& value) override { readInto(name, value); }
  void field(std::string_view name, std::vector<float>& value) override { readInto(name, value); }
  void field(std::string_view name, std::vector<std::string>& value) override { readInto(name, value); }

  // Stores the position of the name in `names`: with {"Low", "High"}, "High" gives 1. The match is
  // exact, including case, and a fault leaves `value` as it was.
  void enumField(std::string_view name, int& value, std::span<const std::string_view> names) override {
    const Json* v = declare(name);
    if (v == nullptr) return;
    // A value that is not a string takes the end as well, so a wrong kind and an unknown name
    // share one message.
    const auto it = v->is_string() ? std::find(names.begin(), names.end(), v->get_ref<const std::string&>())
                                   : names.end();
    if (it != names.end()) {
      value = static_cast<int>(it - names.begin());
      return;
    }
    std::vector<std::string> list(names.begin(), names.end());
    reader_.expected(ContentError::member(path_, name), "one of " + joined(list), *v);
  }

  // The reference itself is not touched: the object it names may come later in the file and not
  // exist yet.
  void refField(std::string_view name, RefBase&, const RefType& type) override {
    if (const Json* v = declare(name); v != nullptr && !isReference(*v)) {
      reader_.expected(ContentError::member(path_, name), referenceKind(type), *v);
    }
  }

  // Null clears the field, an empty name is a fault, and any other string is stored before it is
  // checked. resolveAsset() then either adds the resource or leaves just the name.
  void assetField(std::string_view name, AssetRef& value, AssetKind kind) override {
    const Json* v = declare(name);
    if (v == nullptr) return;
    const std::string path = ContentError::member(path_, name);
    if (v->is_null()) {
      value = AssetRef{};
    } else if (!v->is_string() || v->get_ref<const std::string&>().empty()) {
      reader_.expected(path, "the name of " + std::string(assetKindName(kind)) + ", or null", *v);
    } else {
      value = AssetRef{v->get<std::string>(), nullptr};
      reader_.resolveAsset(value, kind, path);
    }
  }

  // Checks the kind of each item and leaves the list alone; ReferenceResolver sizes and fills it.
  void refListField(std::string_view name, RefList&, const RefType& type) override {
    const Json* v = declare(name);
    if (v == nullptr) return;
    const std::string path = ContentError::member(path_, name);
    if (!v->is_array()) return reader_.expected(path, "an array of paths to " + std::string(type.name), *v);
    for (std::size_t i = 0; i < v->size(); ++i) {
      if (!isReference((*v)[i])) reader_.expected(element(path, i), referenceKind(type), (*v)[i]);
    }
  }

  // Reports every key of the "fields" object that the component did not declare.
  void reportUndeclared(std::string_view typeName) {
    // Has to run after reflect(), which fills declared_ through the field calls. Run earlier, it
    // would report valid fields as unknown.
    for (const auto& [key, value] : fields_.items()) {
      if (std::find(declared_.begin(), declared_.end(), key) != declared_.end()) continue;
      const std::string known = declared_.empty()
                                    ? std::string(typeName) + " has no fields"
                                    : "fields of " + std::string(typeName) + ": " + joined(declared_);
      reader_.fault(ContentError::member(path_, key), "unknown field " + inQuotes(key) + "; " + known);
    }
  }

 private:
  static bool isReference(const Json& v) { return v.is_string() || v.is_null(); }
  static std::string referenceKind(const RefType& type) {
    return "a path to " + std::string(type.name) + " in this template, or null";
  }

  // The name is recorded even when the JSON does not have it, so that reportUndeclared() can list
  // what the component accepts. Null means the field is absent.
  const Json* declare(std::string_view name) {
    declared_.emplace_back(name);
    const auto it = fields_.find(name);
    return it != fields_.end() ? &*it : nullptr;
  }

  template <class T>
  void readInto(std::string_view name, T& value) {
    // An absent field keeps the value it has: the component's default, or for an override what the
    // placed file gave it.
    if (const Json* v = declare(name)) reader_.read(*v, ContentError::member(path_, name), value);
  }

  TemplateReader& reader_;
  const Json& fields_;
  const std::string& path_;
  std::vector<std::string> declared_;
};

// Second pass over a component's fields: points its reference fields at objects of the template.
class ReferenceResolver final : public FieldVisitorBase {
 public:
  // Like FieldReader, keeps references to `fields` and `path`; here they belong to an entry of
  // fields_, which must not grow meanwhile.
  ReferenceResolver(TemplateReader& reader, const Json& fields, const std::string& path, int scope)
      : reader_(reader), fields_(fields), path_(path), scope_(scope) {}

  void refField(std::string_view name, RefBase& value, const RefType& type) override {
    const auto it = fields_.find(name);
    // A field missing from this object keeps its target. An override entry that names one
    // reference must not clear the others set by the placed file's own entry.
    if (it == fields_.end()) return;
    resolveInto(*it, ContentError::member(path_, name), value, type);
  }

  void refListField(std::string_view name, RefList& values, const RefType& type) override {
    const auto it = fields_.find(name);
    // A value that is not an array was already reported by FieldReader, so nothing is said again.
    if (it == fields_.end() || !it->is_array()) return;
    const std::string path = ContentError::member(path_, name);
    // The list takes the length of the array, so an override replaces a whole list and cannot
    // change one item of it.
    values.resize(it->size());
    for (std::size_t i = 0; i < it->size(); ++i) resolveInto((*it)[i], element(path, i), values.at(i), type);
  }

 private:
  // A string that names nothing rebinds the reference to null, with the fault already reported by
  // resolve(). Other kinds are passed over, since the first pass has reported them.
  void resolveInto(const Json& v, const std::string& path, RefBase& value, const RefType& type) {
    if (v.is_null()) {
      value.reset();
    } else if (v.is_string()) {
      value.rebind(reader_.resolve(scope_, v.get<std::string>(), type, path));
    }
  }

  TemplateReader& reader_;
  const Json& fields_;
  const std::string& path_;
  int scope_;
};

// A missing or malformed root ends the read with a fault and no objects. The root object takes the
// template's name as its default, which build() has settled beforehand.
void TemplateReader::readTemplate(const Json& document, Template& result) {
  template_ = &result;
  if (!document.is_object()) return expected("", "an object with \"name\" and \"root\"", document);
  checkKeys(document, "", {"name", "root"});
  const auto root = document.find("root");
  if (root == document.end()) return fault("", "missing \"root\" (the root object of the template)");
  readObject(*root, "/root", nullptr, "", &template_->name());
}

// The result decides, not `name`: a name refused for being empty or holding '/' has already been
// stored there. A '/' is refused because it separates the names in object paths, where "a/b" must
// mean b under a.
bool TemplateReader::readName(const Json& node, const std::string& path, std::string& name) {
  const auto it = node.find("name");
  if (it == node.end()) {
    fault(path, "missing \"name\" (a string)");
    return false;
  }
  if (!read(*it, ContentError::member(path, "name"), name)) return false;
  if (name.empty() || name.find('/') != std::string::npos) {
    return mismatch(ContentError::member(path, "name"), "a non-empty name without '/'", *it);
  }
  return true;
}

// Creates one object, enters it in the current scope, then reads its properties, components and
// children, recursing through readChildren(). Faults in one part do not stop the others.
void TemplateReader::readObject(const Json& node, const std::string& path, GameObject* parent,
                                const std::string& parentPath, const std::string* rootName) {
  if (overBudget_) return;
  // Tested before each creation and counted over the whole template, so objects that come from
  // placed files use up the same allowance.
  if (template_->objects().size() >= TemplateLoader::kMaxObjects) {
    return overBudget("more than " + std::to_string(TemplateLoader::kMaxObjects) +
                      " objects with the templates it places");
  }
  if (!node.is_object()) return expected(path, "an object", node);
  // Only a child can be a placement, and a child has a parent, which makes *parent valid. In a
  // root, "instance" falls through to checkKeys() and is reported as unknown.
  if (rootName == nullptr && node.contains("instance")) return readInstance(node, path, *parent, parentPath);
  checkKeys(node, path,
            {"name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"});

  // A root may leave its name out and is then named as its template.
  std::string name = rootName != nullptr ? *rootName : std::string();
  // An object with a bad name is still created, so that faults inside it are found in the same
  // run. It is not entered in the scope, having no usable path.
  bool named = true;
  if (rootName == nullptr || node.contains("name")) named = readName(node, path, name);
  GameObject& object = template_->create(name, parent);

  std::string objectPath;
  if (rootName != nullptr) {
    objectPath = ".";
  } else if (named) {
    // Paths leave out the root's name: a child "Arm" of the root is "Arm", and its child "Hand" is
    // "Arm/Hand".
    objectPath = parentPath.empty() ? name : parentPath + '/' + name;
  }
  // emplace keeps the first object when a path is already taken.
  if (!objectPath.empty()) scopes_[static_cast<std::size_t>(scope_)].emplace(objectPath, &object);

  readObjectProperties(node, path, object);
  if (const auto it = node.find("components"); it != node.end()) {
    readComponents(*it, ContentError::member(path, "components"), object);
  }
  if (const auto it = node.find("children"); it != node.end()) {
    // The root's "." becomes an empty prefix, or its children would be entered as "./Arm" and not
    // as "Arm".
    readChildren(*it, ContentError::member(path, "children"), object, objectPath == "." ? "" : objectPath);
  }
}

// Sets just what `node` mentions. readInstance() relies on this when it calls it a second time for
// a placed root: a placement that gives a position changes that and keeps the rotation and scale
// from the placed file.
void TemplateReader::readObjectProperties(const Json& node, const std::string& path, GameObject& object) {
  if (const auto it = node.find("tag"); it != node.end()) {
    std::string tag;
    if (read(*it, ContentError::member(path, "tag"), tag)) object.setTag(std::move(tag));
  }
  if (const auto it = node.find("layer"); it != node.end()) {
    std::string layer;
    if (read(*it, ContentError::member(path, "layer"), layer)) {
      const int index = Layers::nameToLayer(layer);
      // An unknown layer name comes back as a negative index, which must not reach setLayer().
      if (index < 0) {
        expected(ContentError::member(path, "layer"), "the name of a defined layer", *it);
      } else {
        object.setLayer(index);
      }
    }
  }
  if (const auto it = node.find("active"); it != node.end()) {
    bool active = true;
    if (read(*it, ContentError::member(path, "active"), active)) object.setActive(active);
  }
  Transform& transform = object.transform();
  // Shared by the three reads below. A failed read cannot pass on an earlier value, because each
  // setter runs only when its own read succeeded.
  glm::vec3 v{};
  if (const auto it = node.find("position");
      it != node.end() && read(*it, ContentError::member(path, "position"), v)) {
    transform.setLocalPosition(v);
  }
  if (const auto it = node.find("rotation");
      it != node.end() && read(*it, ContentError::member(path, "rotation"), v)) {
    transform.setLocalEulerAngles(v);
  }
  if (const auto it = node.find("scale");
      it != node.end() && read(*it, ContentError::member(path, "scale"), v)) {
    transform.setLocalScale(v);
  }
}

// A faulty entry is reported and skipped, and the loop goes on, so one run shows the faults of the
// whole list. Components are added in list order, which decides which of two equal types resolve()
// finds first.
void TemplateReader::readComponents(const Json& list, const std::string& path, GameObject& object) {
  if (!list.is_array()) return expected(path, "an array of components", list);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Json& entry = list[i];
    const std::string entryPath = element(path, i);
    if (!entry.is_object()) {
      expected(entryPath, "an object with \"type\"", entry);
      continue;
    }
    checkKeys(entry, entryPath, {"type", "enabled", "fields"});
    const auto type = entry.find("type");
    std::string typeName;
    if (type == entry.end()) {
      fault(entryPath, "missing \"type\" (a component type name)");
      continue;
    }
    if (!read(*type, ContentError::member(entryPath, "type"), typeName)) continue;
    std::unique_ptr<Component> made = factory_.create(typeName);
    if (made == nullptr) {
      fault(ContentError::member(entryPath, "type"), "unknown component type " + inQuotes(typeName));
      continue;
    }
    // The object owns the component from here on. The reference stays in use after this function,
    // as readComponentFields() stores its address for the second pass.
    Component& component = object.addComponent(std::move(made));

    if (const auto it = entry.find("enabled"); it != entry.end()) {
      // The flag belongs to Behaviour, so "enabled" on any other component is a fault, even with
      // the value true.
      auto* behaviour = dynamic_cast<Behaviour*>(&component);
      bool enabled = true;
      if (behaviour == nullptr) {
        fault(ContentError::member(entryPath, "enabled"),
              typeName + " is not a behaviour and has no enabled flag");
      } else if (read(*it, ContentError::member(entryPath, "enabled"), enabled)) {
        behaviour->setEnabled(enabled);
      }
    }

    const auto fields = entry.find("fields");
    // Without "fields" the component keeps its defaults and gets no entry for the second pass,
    // which would have nothing to resolve.
    if (fields == entry.end()) continue;
    const std::string fieldsPath = ContentError::member(entryPath, "fields");
    if (!fields->is_object()) {
      expected(fieldsPath, "an object of field values", *fields);
      continue;
    }
    readComponentFields(component, *fields, fieldsPath);
  }
}

// `objectPath` is the prefix for the children's paths, empty under a root; `path` is the place in
// the JSON, used for faults.
void TemplateReader::readChildren(const Json& list, const std::string& path, GameObject& object,
                                  const std::string& objectPath) {
  if (!list.is_array()) return expected(path, "an array of objects", list);
  std::unordered_set<std::string> names;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Json& child = list[i];
    const std::string childPath = element(path, i);
    if (child.is_object()) {
      const auto name = child.find("name");
      // insert() says whether the name was new. Sibling names must differ because a path has to
      // lead to one object; the second "Arm" is reported but still read, so that its own faults
      // appear too.
      if (name != child.end() && name->is_string() && !names.insert(name->get<std::string>()).second) {
        fault(ContentError::member(childPath, "name"),
              "duplicate name " + inQuotes(name->get<std::string>()) + " among the children of " +
                  inQuotes(object.name()) + "; sibling names must differ");
      }
    }
    readObject(child, childPath, &object, objectPath);
  }
}

// Tries the object itself, then its transform, then its components in order, and returns the first
// that the field's type accepts. With two components of a matching type the earlier one is taken.
// The template keeps ownership of the result; null means a fault was reported.
Object* TemplateReader::resolve(int scope, const std::string& objectPath, const RefType& type,
                                const std::string& path) {
  const Scope& byPath = scopes_[static_cast<std::size_t>(scope)];
  const auto it = byPath.find(objectPath);
  if (it == byPath.end()) {
    fault(path, "no object at " + inQuotes(objectPath) +
                    " in this template (paths are relative to the root, " + "\".\" is the root)");
    return nullptr;
  }
  GameObject& object = *it->second;
  if (type.accepts(&object)) return &object;
  if (type.accepts(&object.transform())) return &object.transform();
  for (const auto& component : object.components()) {
    if (type.accepts(component.get())) return component.get();
  }
  fault(path, "the object at " + inQuotes(objectPath) + " has no " + std::string(type.name));
  return nullptr;
}

// Runs once the whole hierarchy exists, so a field may name an object that comes later in the
// file. Entries go in reading order, so where an override and the placed file set the same
// reference, the override comes last and stays.
void TemplateReader::resolveReferences() {
  for (const FieldsOf& f : fields_) {
    // Faults from resolve() go through fault(), which uses file_, so it has to name the file in
    // which this entry was written.
    file_ = f.file;
    ReferenceResolver resolver(*this, *f.fields, f.path, f.scope);
    f.component->reflect(resolver);
  }
  file_ = chain_.front();
}

// Templates by name under "Templates/" (or by a content path with '/'), clips by name under
// "Sounds/Effects", materials by name in the material library. A template is checked to exist here and loaded
// by Resources::loadTemplate when first asked for (templates may name each other); a clip is loaded now.
void TemplateReader::resolveAsset(AssetRef& value, AssetKind kind, const std::string& path) {
  // Materials come from one shared library and not from a file each, so the file check below does
  // not fit them.
  if (kind == AssetKind::Material) return resolveMaterial(value, path);
  std::string relative;
  if (kind == AssetKind::Template) {
    relative = Resources::templatePath(value.name);
  } else if (kind == AssetKind::AudioClip) {
    relative = "Sounds/Effects/" + value.name + ".wav";
  } else if (kind == AssetKind::Sprite) {
    // For a sprite the name alone is checked; the field gets no resource here.
    if (spriteNames().contains(value.name)) return;
    return fault(path, "expected the name of a sprite; " + inQuotes(value.name) + " is not in " +
                           inQuotes(SpriteNames::kFile) + " of the content folder");
  } else {
    // Any other kind keeps its name unchecked.
    return;
  }
  std::error_code ec;
  // The overload with an error code does not throw: a path that cannot be examined counts as no
  // file and becomes a fault.
  if (!std::filesystem::is_regular_file(ContentRoot::resolve(relative), ec)) {
    return fault(path, "expected the name of " + std::string(assetKindName(kind)) + "; no file " +
                           inQuotes(relative) + " in the content folder");
  }
  if (kind == AssetKind::AudioClip) {
    // Read straight from the file and not through the Resources cache, so a broken clip becomes a
    // fault of this template, at the path of the field that names it.
    AudioClip::LoadResult clip = AudioClip::load(ContentRoot::resolve(relative));
    if (clip.clip == nullptr) return fault(path, clip.error);
    value.resource = std::move(clip.clip);
  }
}

// Materials by name from the content's material library, which must itself be sound.
void TemplateReader::resolveMaterial(AssetRef& value, const std::string& path) {
  const std::string library(MaterialLibrary::kFile);
  const MaterialLibrary::Loaded& loaded = MaterialLibrary::ofContent();
  // The library's own faults are not repeated here; the message just points at the file. One bad
  // material therefore makes each material field of a template a fault.
  if (loaded.library == nullptr) {
    return fault(path, "expected the name of a material; the material library " + inQuotes(library) +
                           " has faults or is missing");
  }
  value.resource = loaded.library->find(value.name);
  // The message lists the names the library does have, so that a misspelling is easy to spot.
  if (value.resource == nullptr) {
    fault(path, "expected the name of a material; no material " + inQuotes(value.name) + " in " +
                    inQuotes(library) + " (" + joined(loaded.library->names()) + ")");
  }
}

// Fills the plain fields now and leaves the references for resolveReferences(). The entry records
// the current file_ and scope_, so a caller that reads on behalf of another scope has to switch
// scope_ first, as applyOverrides() does.
void TemplateReader::readComponentFields(Component& component, const Json& fields, const std::string& path) {
  FieldReader reader(*this, fields, path);
  component.reflect(reader);
  reader.reportUndeclared(component.typeName());
  // The address of `fields` is kept, so it must lie in a document that lives until the second
  // pass, never in a temporary copy.
  fields_.push_back({&component, &fields, path, file_, scope_});
}

// A placed instance of another template: its hierarchy is read from its own file into this one,
// under `parent`, then renamed, posed and given its field overrides. Faults inside the placed file
// name that file; its references name paths of its own hierarchy. The placing template reaches
// the placed objects by their paths through the placed root.
void TemplateReader::readInstance(const Json& node, const std::string& path, GameObject& parent,
                                  const std::string& parentPath) {
  checkKeys(node, path, {"instance", "name", "active", "position", "rotation", "scale", "overrides"});
  std::string name;
  if (!read(node["instance"], ContentError::member(path, "instance"), name)) return;
  std::string file;
  const std::shared_ptr<const Json> document =
      loadInstanceDocument(name, ContentError::member(path, "instance"), file);
  // loadInstanceDocument() has already reported why there is none.
  if (document == nullptr) return;
  // Anything but an object takes end(), which the next test treats like a missing "root".
  const auto root = document->is_object() ? document->find("root") : document->end();
  if (root == document->end() || !root->is_object()) {
    return fault(ContentError::member(path, "instance"),
                 "the file " + inQuotes(file) + " has no template root object");
  }

  // file_, scope_ and chain_ describe the file being read. They are switched together before the
  // placed root is read and put back together after it, or later faults and paths of this file
  // would land in the wrong place.
  const std::string outerFile = file_;
  const int outerScope = scope_;
  chain_.push_back(file);
  file_ = file;
  // The size before the new scope is added is its index: with scope 0 alone, the first placement
  // gets 1, and a placement inside that one gets 2.
  scope_ = static_cast<int>(scopes_.size());
  scopes_.emplace_back();
  // The index that the placed root will have, as it is the next object to be created.
  const std::size_t first = template_->objects().size();
  // The name is settled in steps, the later one winning: the file's stem, the "name" in the placed
  // file, then the "name" of the placement below.
  std::string placedName = std::filesystem::path(file).stem().string();
  if (const auto it = document->find("name"); it != document->end() && it->is_string()) placedName = *it;
  readObject(*root, "/root", &parent, "", &placedName);
  const int placedScope = scope_;
  file_ = outerFile;
  scope_ = outerScope;
  chain_.pop_back();
  // Nothing was created because the object limit was met, so objects()[first] would be out of
  // range.
  if (template_->objects().size() == first) return;

  GameObject& placed = *template_->objects()[first];
  // The renaming has to come before placedPath is formed below, or the placing file would find the
  // object under its old name.
  if (node.contains("name") && readName(node, path, placedName)) placed.setName(placedName);
  readObjectProperties(node, path, placed);
  // Applied after the placed hierarchy is complete, and with its scope, since override paths are
  // written as in the placed file.
  if (const auto it = node.find("overrides"); it != node.end()) {
    applyOverrides(*it, ContentError::member(path, "overrides"), placedScope);
  }
  const std::string placedPath = parentPath.empty() ? placed.name() : parentPath + '/' + placed.name();
  // Taken only now: reading the placed file added scopes, which could have moved this one.
  Scope& outer = scopes_[static_cast<std::size_t>(scope_)];
  for (const auto& [inner, object] : scopes_[static_cast<std::size_t>(placedScope)]) {
    // With a root "Lamp" placed under "Room", "." becomes "Room/Lamp" and "Bulb" becomes
    // "Room/Lamp/Bulb". A nested placement has been merged into its own outer scope by then, so
    // its objects are carried up one level at a time.
    outer.emplace(inner == "." ? placedPath : placedPath + '/' + inner, object);
  }
}

// `file` is set before anything can fail. Null comes with a fault already reported, on the
// placement or inside the placed file.
std::shared_ptr<const Json> TemplateReader::loadInstanceDocument(const std::string& name,
                                                                 const std::string& path, std::string& file) {
  // A bare name is a template under "Templates/"; a name with '/' is a path in the content folder.
  const std::filesystem::path resolved = ContentRoot::resolve(Resources::templatePath(name));
  file = resolved.string();
  // chain_ holds just the files now being read, so placing one template twice side by side is
  // allowed, while A placing B placing A is refused with "A -> B -> A". Without this the recursion
  // would run on until a limit stopped it.
  if (std::find(chain_.begin(), chain_.end(), file) != chain_.end()) {
    std::string cycle;
    for (const std::string& f : chain_) cycle += std::filesystem::path(f).stem().string() + " -> ";
    fault(path, "the placed template " + inQuotes(name) + " places itself: " + cycle +
                    std::filesystem::path(file).stem().string());
    return nullptr;
  }
  auto placed = placedFiles_.find(file);
  if (placed == placedFiles_.end()) {
    std::ifstream in(resolved, std::ios::binary);
    std::error_code ec;
    // The test for a regular file is needed besides the stream's state, as opening a folder
    // succeeds on some platforms.
    if (!in || !std::filesystem::is_regular_file(resolved, ec)) {
      fault(path, "expected the name of a template (no file " + inQuotes(file) + ")");
      return nullptr;
    }
    const std::string text = ContentJson::read(in);
    // Kept even when the text does not parse, so that a broken file is read once and its faults
    // are repeated from here. A file that is missing is not kept and is looked for at each
    // placement.
    PlacedFile read;
    read.bytes = text.size();
    if (std::optional<Json> parsed = ContentJson::parse(text, file, read.faults))
      read.document = std::make_shared<const Json>(std::move(*parsed));
    placed = placedFiles_.emplace(file, std::move(read)).first;
  }
  // Charged at each placement, not just at the first read: a file of 10,000 bytes placed 100 times
  // costs 1,000,000. This bounds templates that place others several times over, level upon level.
  placedBytes_ += placed->second.bytes;
  if (placedBytes_ > TemplateLoader::kPlacedFiles * ContentJson::kMaxBytes) {
    overBudget("the templates it places come to more than " +
               std::to_string(TemplateLoader::kPlacedFiles * ContentJson::kMaxBytes) + " bytes");
    return nullptr;
  }
  // Added directly and not through fault(), since these faults already name the placed file.
  errors_.insert(errors_.end(), placed->second.faults.begin(), placed->second.faults.end());
  // Null when the file did not parse.
  return placed->second.document;
}

// Overrides: { "<object path in the placed template>": { "<component type>": { fields } } }.
void TemplateReader::applyOverrides(const Json& overrides, const std::string& path, int scope) {
  // Runs under the placing file's file_, so a bad override is reported where it is written. Each
  // fault skips one object or component, and the rest are still applied.
  if (!overrides.is_object()) return expected(path, "an object from object paths to components", overrides);
  // Holding a reference is fine here, as nothing in this function adds a scope.
  const Scope& byPath = scopes_[static_cast<std::size_t>(scope)];
  for (const auto& [objectPath, components] : overrides.items()) {
    const std::string objectAt = ContentError::member(path, objectPath);
    // Paths are those of the placed file, with "." for its root, whatever name the placement gave
    // it.
    const auto object = byPath.find(objectPath);
    if (object == byPath.end()) {
      fault(objectAt, "no object at " + inQuotes(objectPath) + " in the placed template");
      continue;
    }
    if (!components.is_object()) {
      expected(objectAt, "an object from component types to field values", components);
      continue;
    }
    for (const auto& [typeName, fields] : components.items()) {
      const std::string componentAt = ContentError::member(objectAt, typeName);
      const auto& list = object->second->components();
      const std::string& wanted = typeName;
      // The first component of that type is taken, so a second one of the same type on the object
      // cannot be overridden.
      const auto found = std::find_if(list.begin(), list.end(),
                                      [&wanted](const auto& c) { return c->typeName() == wanted; });
      if (found == list.end()) {
        fault(componentAt,
              "the object at " + inQuotes(objectPath) + " has no component " + inQuotes(typeName));
      } else if (!fields.is_object()) {
        expected(componentAt, "an object of field values", fields);
      } else {
        // Switched for this call so that references in the override are looked up in the placed
        // template, while file_ still names the placing file.
        const int outerScope = scope_;
        scope_ = scope;
        readComponentFields(**found, fields, componentAt);
        scope_ = outerScope;
      }
    }
  }
}

}  // namespace

TemplateLoader::TemplateLoader(const ComponentFactory& factory) : factory_(factory) {}

// A parsed file ready for build(). When `errors` is not empty, `json` stays null and build()
// returns those errors without reading further.
struct TemplateLoader::Document {
  std::string file;
  Json json;
  std::vector<ContentError> errors;  // a file that could not be read or parsed
};

// Does not return null: a file that cannot be read gives a Document holding one error, so
// loadFile() can pass the result straight to build().
std::shared_ptr<const TemplateLoader::Document> TemplateLoader::parseFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::error_code ec;
  if (!in || !std::filesystem::is_regular_file(file, ec)) {
    // Looks again for the cause just to word the message; whatever is neither missing nor a folder
    // is reported as unreadable.
    const char* why = !std::filesystem::exists(file, ec)        ? "no such file"
                      : std::filesystem::is_directory(file, ec) ? "is a folder, expected a template file"
                                                                : "cannot be read";
    auto document = std::make_shared<Document>();
    document->file = file.string();
    document->errors.push_back(ContentError{file.string(), "", why, 0, 0});
    return document;
  }
  return parse(ContentJson::read(in), file.string());
}

std::shared_ptr<const TemplateLoader::Document> TemplateLoader::parse(std::string_view text,
                                                                      const std::string& file) {
  auto document = std::make_shared<Document>();
  document->file = file;
  // A failed parse appends its fault to the document's errors, which is how build() learns of it.
  if (std::optional<Json> parsed = ContentJson::parse(text, file, document->errors))
    document->json = std::move(*parsed);
  return document;
}

TemplateLoader::Result TemplateLoader::loadFile(const std::filesystem::path& file) const {
  return build(*parseFile(file));
}

TemplateLoader::Result TemplateLoader::loadText(std::string_view text, const std::string& file) const {
  return build(*parse(text, file));
}

// Leaves `parsed` unchanged, so one document can be built more than once. The caller must keep it
// alive for the whole call, since fields_ points into its JSON.
TemplateLoader::Result TemplateLoader::build(const Document& parsed) const {
  if (!parsed.errors.empty()) return {nullptr, parsed.errors};
  const Json& document = parsed.json;
  std::string name = std::filesystem::path(parsed.file).stem().string();
  TemplateReader reader(parsed.file, factory_);
  if (document.is_object()) {
    // Settled here because the Template takes its name when it is constructed. The file's stem is
    // the default; a "name" that is not a string is a fault and leaves the stem in place.
    if (const auto it = document.find("name"); it != document.end()) reader.read(*it, "/name", name);
  }
  auto result = std::make_unique<Template>(name);
  reader.readTemplate(document, *result);
  // Runs even if the first pass found faults, so that bad references are reported in the same go.
  reader.resolveReferences();
  // A partly read template is never handed out: with any fault, `result` is destroyed on return
  // and the caller gets the list.
  if (!reader.errors().empty()) return {nullptr, std::move(reader.errors())};
  return {std::move(result), {}};
}

}  // namespace engine
