/*
 * Reads the material file into an immutable library, all or nothing. load() reads the text and
 * parse() hands it to ContentJson, then has a MaterialReader turn the members of "materials" into
 * Material objects while it collects faults; one fault anywhere discards the library and returns
 * the list instead. ofContent() keeps one result for the process and reads again when the content
 * root has changed.
 */
#include "engine/assets/MaterialLibrary.h"

#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/assets/ContentJson.h"
#include "engine/assets/ContentRoot.h"

namespace engine {

namespace {

using Json = nlohmann::json;

class MaterialReader {
 public:
  explicit MaterialReader(std::string file) : file_(std::move(file)) {}

  std::vector<ContentError>& errors() { return errors_; }

  // Line and column stay 0, since the JSON path locates the fault.
  void fault(const std::string& path, std::string message) {
    errors_.push_back(ContentError{file_, path, std::move(message), 0, 0});
  }

  // Both bounds are allowed. On a fault `out` keeps its value, so a caller's default survives.
  bool readNumber(const Json& v, const std::string& path, float min, float max, float& out) {
    if (!v.is_number() || v.get<double>() < min || v.get<double>() > max) {
      fault(path, "expected a number from " + trimmed(min) + " to " + trimmed(max) + ", found " +
                      ContentJson::describe(v));
      return false;
    }
    out = v.get<float>();
    return true;
  }

  bool readColour(const Json& v, const std::string& path, glm::vec3& out) {
    if (!v.is_array() || v.size() != 3) {
      fault(path, "expected an array of 3 numbers from 0 to 1 (red, green, blue), found " +
                      ContentJson::describe(v));
      return false;
    }
    bool good = true;
    for (int i = 0; i < 3; ++i) {
      // The read stands before `&& good`, so a bad red does not hide a bad blue: [2, 0, 5] gives
      // faults at /0 and /2.
      good = readNumber(v[static_cast<std::size_t>(i)], path + "/" + std::to_string(i), 0.0f, 1.0f, out[i]) &&
             good;
    }
    return good;
  }

  std::shared_ptr<Material> readMaterial(const std::string& name, const Json& v, const std::string& path) {
    if (!v.is_object()) {
      fault(path,
            "expected an object with colour, alpha, emission, unlit; found " + ContentJson::describe(v));
      return nullptr;
    }
    auto material = std::make_shared<Material>();
    material->name = name;
    bool good = true;
    // Read apart from the material, whose colour.a already holds the alpha; the two are joined
    // after the loop, so the order of the keys does not matter.
    glm::vec3 colour{1.0f};
    if (!v.contains("colour")) {
      fault(path, "a material needs a \"colour\"");
      good = false;
    }
    for (const auto& [key, value] : v.items()) {
      const std::string at = path + "/" + key;
      if (key == "colour") {
        good = readColour(value, at, colour) && good;
      } else if (key == "alpha") {
        good = readNumber(value, at, 0.0f, 1.0f, material->colour.a) && good;
      } else if (key == "emission") {
        good = readColour(value, at, material->emission) && good;
      } else if (key == "unlit") {
        if (value.is_boolean()) {
          material->unlit = value.get<bool>();
        } else {
          fault(at, "expected true or false, found " + value.dump());
          good = false;
        }
      } else {
        fault(at, "unknown key \"" + key + "\"; a material has colour, alpha, emission, unlit");
        good = false;
      }
    }
    material->colour = glm::vec4(colour, material->colour.a);
    // A faulty material gives null, but only after its remaining keys were checked, so one load
    // reports them together.
    return good ? material : nullptr;
  }

 private:
  static std::string trimmed(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
  }

  std::string file_;
  std::vector<ContentError> errors_;
};

}  // namespace

MaterialLibrary::Loaded MaterialLibrary::load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in)
    return Loaded{nullptr, {ContentError{file.string(), "", "cannot read the material library", 0, 0}}};
  return parse(ContentJson::read(in), file.string());
}

MaterialLibrary::Loaded MaterialLibrary::parse(std::string_view text, const std::string& file) {
  std::vector<ContentError> syntax;
  std::optional<Json> parsed = ContentJson::parse(text, file, syntax);
  if (!parsed) return Loaded{nullptr, std::move(syntax)};
  const Json document = std::move(*parsed);
  MaterialReader reader(file);
  // A document that is not an object takes end(), so the next test covers it along with a missing
  // "materials".
  const auto materials = document.is_object() ? document.find("materials") : document.end();
  if (materials == document.end() || !materials->is_object()) {
    reader.fault("", "expected an object with \"materials\": an object of materials by name");
    return Loaded{nullptr, std::move(reader.errors())};
  }
  for (const auto& [key, value] : document.items()) {
    if (key != "materials")
      reader.fault("/" + key, "unknown key \"" + key + "\"; the file has \"materials\"");
  }
  auto library = std::make_shared<MaterialLibrary>();
  for (const auto& [name, value] : materials->items()) {
    if (auto material = reader.readMaterial(name, value, "/materials/" + name)) {
      library->materials_.emplace(name, std::move(material));
    }
  }
  // A single fault, even an unknown key beside "materials", refuses the whole library.
  if (!reader.errors().empty()) return Loaded{nullptr, std::move(reader.errors())};
  return Loaded{std::move(library), {}};
}

// The mutex covers both the check and the read, so two first callers do not load twice. A failed
// load is kept as well: `read` is set whatever the outcome, and a missing or corrected file is not
// looked at again until the root changes.
const MaterialLibrary::Loaded& MaterialLibrary::ofContent() {
  static std::mutex mutex;
  static std::filesystem::path root;
  static Loaded loaded;
  static bool read = false;
  const std::lock_guard lock(mutex);
  if (!read || root != ContentRoot::path()) {
    root = ContentRoot::path();
    loaded = load(ContentRoot::resolve(kFile));
    read = true;
  }
  return loaded;
}

// The map's std::less<> compares a string_view with its keys directly, so no string is built for
// the lookup. Null when the name is unknown.
std::shared_ptr<const Material> MaterialLibrary::find(std::string_view name) const {
  const auto it = materials_.find(name);
  return it != materials_.end() ? it->second : nullptr;
}

// In name order, as the map is sorted.
std::vector<std::string> MaterialLibrary::names() const {
  std::vector<std::string> out;
  for (const auto& [name, material] : materials_) out.push_back(name);
  return out;
}

}  // namespace engine
