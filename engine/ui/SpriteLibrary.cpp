/*
 * Turns the JSON sprite library into sprites that are handed out by name. The public queries first
 * compare the content root with the one last read and reload when it has changed; a reload empties
 * the map, so sprite pointers from before it are dead and holders compare generation() to notice.
 * Loading checks each entry through an EntryReader and stores it only if it raised no fault. PNG
 * files are decoded during the load, while a recipe is kept as a closure that find() runs on the
 * first request. check() runs the same load on a library of its own.
 */
#include "engine/ui/SpriteLibrary.h"

#include <stb_image.h>

#include <algorithm>
#include <fstream>
#include <glm/vec3.hpp>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "engine/assets/ContentJson.h"
#include "engine/assets/ContentRoot.h"
#include "engine/core/Log.h"
#include "engine/ui/SpritePainter.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Texels a side for PNG files and recipe sizes, and also the upper limit for radius, thickness and
// border. At four bytes a texel the largest picture takes 16 MiB.
constexpr int kMaxSide = 2048;

// A number as content writes it: 1, 0.5, 2048.
std::string plain(float value) {
  // Stream formatting drops trailing zeros, where std::to_string would put 2048.000000 into the
  // messages.
  std::ostringstream out;
  out << value;
  return out.str();
}

// Reads one sprite entry, collecting faults with the JSON path of each value.
class EntryReader {
 public:
  // The entry and the fault list are held by reference and must outlive the reader.
  EntryReader(std::string file, std::string path, const Json& entry, std::vector<ContentError>& faults)
      : file_(std::move(file)), path_(std::move(path)), entry_(entry), faults_(faults) {}

  bool ok() const { return ok_; }

  // An empty key blames the entry itself. For the entry at /sprites/panel, key "radius" gives
  // /sprites/panel/radius. Reading goes on after a fault, so one load can report several for the
  // same sprite.
  void fault(std::string_view key, std::string_view message) {
    std::string where = path_;
    if (!key.empty()) {
      where += '/';
      where += key;
    }
    faults_.push_back(ContentError{file_, where, std::string(message), 0, 0});
    ok_ = false;
  }

  void allowOnly(std::initializer_list<std::string_view> keys) {
    for (const auto& [key, value] : entry_.items()) {
      if (std::find(keys.begin(), keys.end(), key) == keys.end())
        fault(key, "unknown key for this kind of sprite");
    }
  }

  // A missing key quietly gives the fallback; a wrong type or an out-of-range value gives the
  // fallback and a fault.
  float number(std::string_view key, float fallback, float min, float max) {
    const auto it = entry_.find(key);
    if (it == entry_.end()) return fallback;
    // The type test must come first, since get<double> throws on a string. Comparing as double
    // catches 2048.00001, which would round to exactly 2048 as a float and pass.
    if (!it->is_number() || it->get<double>() < min || it->get<double>() > max) {
      fault(key, "expected a number from " + plain(min) + " to " + plain(max) + ", found " + it->dump());
      return fallback;
    }
    return it->get<float>();
  }

  // Missing, non-string and empty values all raise the fault here. For png, direction and
  // pictogram the callers take an empty result as already reported and add no second message.
  std::string text(std::string_view key) {
    const auto it = entry_.find(key);
    if (it == entry_.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
      fault(key, "expected a non-empty string");
      return {};
    }
    return it->get<std::string>();
  }

  // All or nothing: one bad component discards the good ones before it and returns the whole
  // fallback.
  template <int N>
  glm::vec<N, float> vector(std::string_view key, glm::vec<N, float> fallback, float min, float max) {
    const auto it = entry_.find(key);
    if (it == entry_.end()) return fallback;
    glm::vec<N, float> out = fallback;
    // The length is settled before the loop indexes the array, and the first bad component ends
    // the loop.
    bool good = it->is_array() && it->size() == N;
    for (int i = 0; good && i < N; ++i) {
      const Json& v = (*it)[std::size_t(i)];
      good = v.is_number() && v.get<double>() >= min && v.get<double>() <= max;
      if (good) out[i] = v.get<float>();
    }
    if (!good) {
      fault(key, "expected " + std::to_string(N) + " numbers from " + plain(min) + " to " + plain(max) +
                     ", found " + it->dump());
      return fallback;
    }
    return out;
  }

  // Unlike the other values, the size has no silent default. The [1, 1] returned with the fault
  // lets the remaining keys still be read and checked; the entry is dropped later.
  glm::ivec2 size() {
    if (!entry_.contains("size")) {
      fault("size", "expected the size in texels, [width, height]");
      return {1, 1};
    }
    // Fractions are cut off: [64.9, 32] becomes 64 by 32. The minimum of 1 keeps either side from
    // being zero.
    return glm::ivec2(vector<2>("size", glm::vec2(1.0f), 1.0f, float(kMaxSide)));
  }

 private:
  std::string file_;
  std::string path_;
  const Json& entry_;
  std::vector<ContentError>& faults_;
  bool ok_ = true;
};

std::unique_ptr<Bitmap> loadPng(const std::filesystem::path& path, std::string& error) {
  int w = 0, h = 0, channels = 0;
  // The last argument asks for four channels whatever the file holds, which is what the copy of w
  // * h * 4 bytes below relies on.
  unsigned char* data = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
  if (data == nullptr) {
    error = std::string("cannot read the PNG file: ") + stbi_failure_reason();
    return nullptr;
  }
  std::unique_ptr<Bitmap> bitmap;
  // The oversize case sets the error and falls through instead of returning, so the decoded data
  // is still freed below.
  if (w > kMaxSide || h > kMaxSide) {
    error = "the PNG file is larger than " + std::to_string(kMaxSide) + " texels a side";
  } else {
    bitmap = std::make_unique<Bitmap>(w, h);
    std::copy_n(data, std::size_t(w) * std::size_t(h) * 4, bitmap->pixels());
  }
  stbi_image_free(data);
  return bitmap;
}

// Reads a recipe's values (so every fault shows at load) and returns how to paint it, which
// happens when the sprite is first asked for.
std::optional<SpriteLibrary::Recipe> readRecipe(EntryReader& reader, const std::string& recipe) {
  const glm::vec4 white(1.0f);
  if (recipe == "roundedRect") {
    // "border" is allowed for each recipe although it is not read here; load() reads it once the
    // size is known.
    reader.allowOnly({"recipe", "size", "border", "color", "radius"});
  } else if (recipe == "circle") {
    reader.allowOnly({"recipe", "size", "border", "color"});
  } else if (recipe == "ring") {
    reader.allowOnly({"recipe", "size", "border", "color", "thickness"});
  } else if (recipe == "gradient") {
    reader.allowOnly({"recipe", "size", "border", "from", "to", "direction"});
  } else if (recipe == "sign") {
    reader.allowOnly({"recipe", "size", "border", "color", "radius", "pictogram", "pictogramColor", "pips"});
  } else if (recipe == "portrait") {
    reader.allowOnly({"recipe", "size", "border", "color", "skinColor", "bandColor"});
  } else {
    reader.fault("recipe",
                 "expected roundedRect, circle, ring, gradient, sign or portrait, found \"" + recipe + "\"");
    // Only an unknown recipe name gives nullopt. Other faults still return a recipe, so the caller
    // has to ask reader.ok() before storing it.
    return std::nullopt;
  }
  SpriteLibrary::Recipe out;
  out.size = reader.size();
  const glm::vec4 colour = reader.vector<4>("color", white, 0.0f, 1.0f);
  if (recipe == "roundedRect") {
    const float radius = reader.number("radius", 0.0f, 0.0f, float(kMaxSide));
    // Captured by value, because the closure runs long after the reader and the parsed JSON are
    // gone.
    out.paint = [=](SpritePainter& painter) { painter.roundedRect(radius, colour); };
  } else if (recipe == "circle") {
    out.paint = [=](SpritePainter& painter) { painter.circle(colour); };
  } else if (recipe == "ring") {
    // The default is a tenth of the shorter side: a 120 by 80 ring gets 8 texels.
    const float thickness =
        reader.number("thickness", float(std::min(out.size.x, out.size.y)) * 0.1f, 1.0f, float(kMaxSide));
    out.paint = [=](SpritePainter& painter) { painter.ring(thickness, colour); };
  } else if (recipe == "gradient") {
    const std::string direction = reader.text("direction");
    if (direction != "vertical" && direction != "horizontal" && !direction.empty()) {
      reader.fault("direction", "expected \"vertical\" or \"horizontal\", found \"" + direction + "\"");
    }
    const glm::vec4 from = reader.vector<4>("from", white, 0.0f, 1.0f);
    const glm::vec4 to = reader.vector<4>("to", white, 0.0f, 1.0f);
    const bool vertical = direction != "horizontal";
    out.paint = [=](SpritePainter& painter) { painter.gradient(from, to, vertical); };
  } else if (recipe == "portrait") {
    const glm::vec4 skin = reader.vector<4>("skinColor", glm::vec4(0.96f, 0.76f, 0.62f, 1.0f), 0.0f, 1.0f);
    const glm::vec4 band = reader.vector<4>("bandColor", glm::vec4(0.55f, 0.58f, 0.65f, 1.0f), 0.0f, 1.0f);
    out.paint = [=](SpritePainter& painter) { painter.portrait(colour, skin, band); };
  } else {
    // Only "sign" reaches this branch, as unknown names returned earlier.
    const float radius = reader.number("radius", 0.0f, 0.0f, float(kMaxSide));
    const std::string pictogram = reader.text("pictogram");
    const glm::vec4 ink = reader.vector<4>("pictogramColor", glm::vec4(1.0f, 1.0f, 1.0f, 0.4f), 0.0f, 1.0f);
    // Fractions are cut off, so 2.7 shows two dots.
    const int pips = static_cast<int>(reader.number("pips", 0.0f, 0.0f, 5.0f));
    // Checked here because the closure ignores what painter.pictogram() returns, so an unknown
    // name would go unnoticed when painting.
    if (!pictogram.empty() && !SpritePainter::isPictogram(pictogram)) {
      reader.fault(
          "pictogram",
          "expected triangle, pillars, ring, diamond, star, cross or crescent, found \"" + pictogram + "\"");
    }
    // Order matters: the pictogram and the dots are blended over the plate drawn first.
    out.paint = [=](SpritePainter& painter) {
      painter.roundedRect(radius, colour);
      painter.pictogram(pictogram, ink);
      // Level dots in the pictogram's colour, opaque.
      painter.pips(pips, glm::vec4(glm::vec3(ink), 1.0f));
    };
  }
  return out;
}

}  // namespace

SpriteLibrary& SpriteLibrary::instance() {
  static SpriteLibrary library;
  return library;
}

void SpriteLibrary::refreshForContentRoot() {
  // The flag forces the first read even if the root path equals the initial empty loadedRoot_. A
  // failed read counts as loaded too, so a missing file is logged once and not tried again until
  // the root changes.
  if (loadedOnce_ && loadedRoot_ == ContentRoot::path()) return;
  loadedRoot_ = ContentRoot::path();
  load(ContentRoot::resolve(kFile));
  // Logged here and not in load(), so check() returns its faults without logging them.
  for (const ContentError& fault : faults_) Log::error("sprites: " + fault.toString());
}

// Null for an unknown name and for a sprite left out because of a fault. The pointer leads into
// the map and holds until the next load clears it.
const Sprite* SpriteLibrary::find(std::string_view name) {
  refreshForContentRoot();
  const auto it = sprites_.find(name);
  if (it == sprites_.end()) return nullptr;
  // A null bitmap marks a recipe not painted yet. PNG entries got theirs in load(), so their empty
  // paint function is never called.
  if (it->second.sprite.bitmap == nullptr) {
    Recipe& recipe = it->second.recipe;
    it->second.sprite.bitmap = std::make_unique<Bitmap>(recipe.size.x, recipe.size.y);
    SpritePainter painter(*it->second.sprite.bitmap);
    recipe.paint(painter);
    // The bitmap now exists, so the closure is not needed again and its captures can go.
    recipe.paint = nullptr;
  }
  return &it->second.sprite;
}

// The refresh comes first, so a changed root shows up here even before anyone calls find(). The
// result is at least 1, which leaves 0 free to mean "nothing seen yet".
std::uint64_t SpriteLibrary::generation() {
  refreshForContentRoot();
  return generation_;
}

std::vector<ContentError> SpriteLibrary::check(const std::filesystem::path& file) {
  SpriteLibrary library;
  library.load(file);
  return library.faults_;
}

const std::vector<ContentError>& SpriteLibrary::faults() {
  refreshForContentRoot();
  return faults_;
}

// Replaces everything: the old sprites and faults go before the file is opened, so an unreadable
// file leaves an empty library, not the previous one.
void SpriteLibrary::load(const std::filesystem::path& file) {
  loadedOnce_ = true;
  ++generation_;
  sprites_.clear();
  faults_.clear();
  const std::string fileName = file.string();
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    faults_.push_back(ContentError{fileName, "", "cannot open the sprite library", 0, 0});
    return;
  }
  const std::string text = ContentJson::read(in);
  std::optional<Json> parsed = ContentJson::parse(text, fileName, faults_);
  if (!parsed) return;
  const Json document = std::move(*parsed);
  const auto list = document.is_object() ? document.find("sprites") : document.end();
  if (list == document.end() || !list->is_object()) {
    faults_.push_back(ContentError{fileName, "/sprites", "expected an object of sprites by name", 0, 0});
    return;
  }
  for (const auto& [name, entry] : list->items()) {
    const std::string path = ContentError::member("/sprites", name);
    EntryReader reader(fileName, path, entry, faults_);
    if (!entry.is_object()) {
      reader.fault("", "expected an object with a \"recipe\" or a \"png\"");
      continue;
    }
    std::unique_ptr<Bitmap> bitmap;
    std::optional<Recipe> recipe;
    // "png" wins when both keys are present, and allowOnly then reports "recipe" as unknown.
    if (entry.contains("png")) {
      reader.allowOnly({"png", "border"});
      const std::string png = reader.text("png");
      std::string error;
      if (!png.empty()) bitmap = loadPng(file.parent_path() / png, error);
      if (!png.empty() && bitmap == nullptr) reader.fault("png", error);
    } else if (entry.contains("recipe")) {
      recipe = readRecipe(reader, reader.text("recipe"));
    } else {
      reader.fault("", "expected a \"recipe\" or a \"png\"");
    }
    // Each way to get here has already raised a fault, and without a size the border cannot be
    // checked.
    if (bitmap == nullptr && !recipe) continue;
    const glm::ivec2 size = bitmap != nullptr ? glm::ivec2(bitmap->width(), bitmap->height()) : recipe->size;
    const glm::vec4 border = reader.vector<4>("border", glm::vec4(0.0f), 0.0f, float(kMaxSide));
    // Left plus right against the width, top plus bottom against the height. On a 32-texel width,
    // 16 and 16 pass with no middle left, while 17 and 16 fail.
    if (border.x + border.z > float(size.x) || border.y + border.w > float(size.y)) {
      reader.fault("border", "the border is wider than the sprite");
    }
    // Tested last, so that the border's faults are reported together with the others.
    if (!reader.ok()) continue;
    Entry& stored = sprites_[name];
    // For a recipe the bitmap moved in is null, which tells find() to paint it.
    stored.sprite = Sprite{name, std::move(bitmap), border};
    if (recipe) stored.recipe = std::move(*recipe);
  }
}

}  // namespace engine
