/*
 * Turns a JSON recipe file into a RecipeBook, checking as it goes. load() parses the text and
 * walks down through readSound() and readLayer() to the small readers of single fields, passing
 * along one Reader and the JSON path of the current value. A fault goes into the shared error list
 * and reading continues where it can, with a default or without the bad entry, so one run can
 * report many faults. The book returned may therefore be incomplete, and the caller has to look at
 * the errors before using it.
 */
#include "tools/soundgen/SoundRecipe.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string_view>

namespace soundgen {

namespace {

using Json = nlohmann::json;

// The names accepted in a recipe; the message in readWave() lists them again and has to be kept in
// step.
constexpr std::array<std::pair<std::string_view, Wave>, 5> kWaves{{{"sine", Wave::Sine},
                                                                   {"square", Wave::Square},
                                                                   {"triangle", Wave::Triangle},
                                                                   {"saw", Wave::Saw},
                                                                   {"noise", Wave::Noise}}};

// Reads fields of one JSON object and records what is wrong with them.
class Reader {
 public:
  // Keeps references to both arguments, which must outlive the Reader.
  Reader(const std::filesystem::path& file, std::vector<std::string>& errors)
      : file_(file), errors_(errors) {}

  void fail(const std::string& path, const std::string& what) {
    errors_.push_back(file_.string() + ": " + path + ": " + what);
  }

  // An unknown field is reported but the result stays true, so the known fields are still read;
  // false means there are no fields to read at all.
  bool object(const Json& j, const std::string& path, std::initializer_list<std::string_view> allowed) {
    if (!j.is_object()) {
      fail(path, "expected an object");
      return false;
    }
    for (const auto& [key, value] : j.items()) {
      if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
        fail(path + "/" + key, "unknown field");
    }
    return true;
  }

  // A number >= `min` under `key`, or `fallback` when absent.
  float number(const Json& j, const std::string& path, const char* key, float fallback, float min) {
    const auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_number() || it->get<double>() < min) {
      fail(path + "/" + key, "expected a number of at least " + std::to_string(min));
      return fallback;
    }
    return it->get<float>();
  }

 private:
  const std::filesystem::path& file_;
  std::vector<std::string>& errors_;
};

Wave readWave(Reader& r, const Json& j, const std::string& path) {
  const auto it = j.find("wave");
  if (it != j.end() && it->is_string()) {
    for (const auto& [name, wave] : kWaves) {
      if (*it == name) return wave;
    }
  }
  // A missing, non-string or unknown wave ends up here; returning Sine lets the rest of the layer
  // be checked.
  r.fail(path + "/wave", "expected one of \"sine\", \"square\", \"triangle\", \"saw\", \"noise\"");
  return Wave::Sine;
}

// A positive number, or [from, to] of two positive numbers for a glide.
bool readSweep(const Json& j, Sweep& sweep) {
  // Both ends must be above 0 because the glide multiplies by a power of to / from.
  const auto positive = [](const Json& v) { return v.is_number() && v.get<double>() > 0.0; };
  if (positive(j)) {
    sweep.from = sweep.to = j.get<float>();
    return true;
  }
  if (!j.is_array() || j.size() != 2 || !positive(j[0]) || !positive(j[1])) return false;
  sweep = {j[0].get<float>(), j[1].get<float>()};
  return true;
}

void readFrequency(Reader& r, const Json& j, const std::string& path, Layer& layer) {
  const auto it = j.find("frequency");
  // Noise has no pitch, so it may go without a frequency; one that is given is still checked.
  if (layer.wave == Wave::Noise && it == j.end()) return;
  Sweep sweep;
  if (it != j.end() && readSweep(*it, sweep)) {
    layer.frequencyFrom = sweep.from;
    layer.frequencyTo = sweep.to;
  } else {
    r.fail(path + "/frequency", "expected a frequency in Hz above 0, or [from, to]");
  }
}

// [first, second] of two numbers of at least 0 under `key`, into `first` and `second`; absent
// leaves them as they are.
void readPair(Reader& r, const Json& j, const std::string& path, const char* key, float& first,
              float& second) {
  const auto it = j.find(key);
  if (it == j.end()) return;
  const auto valid = [](const Json& v) { return v.is_number() && v.get<double>() >= 0.0; };
  if (!it->is_array() || it->size() != 2 || !valid((*it)[0]) || !valid((*it)[1])) {
    r.fail(path + "/" + key, "expected [a, b] of two numbers of at least 0");
    return;
  }
  // Written only once both are valid, so a faulty pair leaves the defaults whole.
  first = (*it)[0].get<float>();
  second = (*it)[1].get<float>();
}

void readPartials(Reader& r, const Json& j, const std::string& path, Layer& layer) {
  const auto it = j.find("partials");
  if (it == j.end()) return;
  if (!it->is_array() || it->empty()) {
    r.fail(path + "/partials", "expected a non-empty array of [ratio, gain]");
    return;
  }
  for (std::size_t i = 0; i < it->size(); ++i) {
    const Json& p = (*it)[i];
    // The ratio has to be above 0, while a gain of 0 is allowed and leaves that partial silent.
    const bool valid = p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number() &&
                       p[0].get<double>() > 0.0 && p[1].get<double>() >= 0.0;
    if (valid)
      layer.partials.push_back({p[0].get<float>(), p[1].get<float>()});
    else
      r.fail(path + "/partials/" + std::to_string(i), "expected [ratio, gain] with a ratio above 0");
  }
}

void readFormants(Reader& r, const Json& j, const std::string& path, Layer& layer) {
  const auto it = j.find("formants");
  if (it == j.end()) return;
  if (!it->is_array() || it->empty()) {
    r.fail(path + "/formants", "expected a non-empty array of frequencies in Hz or [from, to]");
    return;
  }
  // A bad entry is reported by its index and skipped; the others are kept.
  for (std::size_t i = 0; i < it->size(); ++i) {
    Sweep formant;
    if (readSweep((*it)[i], formant))
      layer.formants.push_back(formant);
    else
      r.fail(path + "/formants/" + std::to_string(i), "expected a frequency in Hz above 0, or [from, to]");
  }
}

Layer readLayer(Reader& r, const Json& j, const std::string& path) {
  Layer layer;
  if (!r.object(j, path,
                {"wave", "frequency", "start", "length", "gain", "attack", "release", "decay", "lowpass",
                 "highpass", "seed", "partials", "fm", "vibrato", "tremolo", "formants"}))
    return layer;
  layer.wave = readWave(r, j, path);
  readFrequency(r, j, path, layer);
  layer.start = r.number(j, path, "start", 0.0f, 0.0f);
  // number() accepts a missing field, so the absence is reported here.
  if (!j.contains("length")) r.fail(path + "/length", "required: the layer's length in seconds");
  layer.length = r.number(j, path, "length", layer.length, 0.001f);
  layer.gain = r.number(j, path, "gain", layer.gain, 0.0f);
  layer.attack = r.number(j, path, "attack", layer.attack, 0.0f);
  layer.release = r.number(j, path, "release", layer.release, 0.0f);
  layer.decay = r.number(j, path, "decay", layer.decay, 0.0f);
  layer.lowpass = r.number(j, path, "lowpass", layer.lowpass, 0.0f);
  layer.highpass = r.number(j, path, "highpass", layer.highpass, 0.0f);
  // number() yields a float, and the cast cuts off a fraction: 2.7 gives seed 2.
  layer.seed = static_cast<std::uint32_t>(r.number(j, path, "seed", 1.0f, 1.0f));
  readPartials(r, j, path, layer);
  readPair(r, j, path, "fm", layer.fmRatio, layer.fmIndex);
  readPair(r, j, path, "vibrato", layer.vibrato.rate, layer.vibrato.depth);
  readPair(r, j, path, "tremolo", layer.tremolo.rate, layer.tremolo.depth);
  // Beyond 1 the loudness would go negative at the top of the wobble: depth 1.5 gives 1 - 1.5 =
  // -0.5.
  if (layer.tremolo.depth > 1.0f) r.fail(path + "/tremolo", "expected a depth of at most 1");
  readFormants(r, j, path, layer);
  return layer;
}

SoundRecipe readSound(Reader& r, const Json& j, const std::string& path) {
  SoundRecipe sound;
  if (!r.object(j, path, {"name", "layers"})) return sound;
  const auto name = j.find("name");
  // The name becomes a file stem, so separators and dots are refused; a faulty one leaves
  // sound.name empty, which load() relies on.
  if (name == j.end() || !name->is_string() || name->get<std::string>().empty() ||
      name->get<std::string>().find_first_of("/\\.") != std::string::npos) {
    r.fail(path + "/name", "expected a non-empty file stem without '/', '\\' or '.'");
  } else {
    sound.name = name->get<std::string>();
  }
  const auto layers = j.find("layers");
  if (layers == j.end() || !layers->is_array() || layers->empty()) {
    r.fail(path + "/layers", "expected a non-empty array of layers");
    return sound;
  }
  // The sound lasts until its latest layer ends, as render() reckons it too: layers of 0.3 s at 0
  // and 0.25 s at 0.2 give 0.45 s.
  float seconds = 0.0f;
  for (std::size_t i = 0; i < layers->size(); ++i) {
    sound.layers.push_back(readLayer(r, (*layers)[i], path + "/layers/" + std::to_string(i)));
    seconds = std::max(seconds, sound.layers.back().start + sound.layers.back().length);
  }
  if (seconds < RecipeBook::kShortestSound)
    r.fail(path + "/layers", "the sound lasts " + std::to_string(seconds) + " s; it must last at least " +
                                 std::to_string(RecipeBook::kShortestSound) + " s");
  return sound;
}

}  // namespace

// Appends to `errors` without clearing it, so a caller who tests for emptiness must pass in an
// empty list.
RecipeBook RecipeBook::load(const std::filesystem::path& file, std::vector<std::string>& errors) {
  RecipeBook book;
  Reader r(file, errors);
  std::ifstream in(file);
  if (!in) {
    errors.push_back(file.string() + ": cannot be opened");
    return book;
  }
  // The false turns parse exceptions off: broken JSON comes back as a discarded value.
  const Json root = Json::parse(in, nullptr, false);
  if (root.is_discarded()) {
    errors.push_back(file.string() + ": not valid JSON");
    return book;
  }
  if (!r.object(root, "", {"sampleRate", "peakDb", "sounds"})) return book;
  book.sampleRate = static_cast<int>(r.number(root, "", "sampleRate", 44100.0f, 8000.0f));
  book.peakDb = r.number(root, "", "peakDb", -3.0f, -60.0f);
  // number() only knows a lower limit, so the upper one is checked here. Above 0 dB the loudest
  // sample could outgrow 16 bits.
  if (book.peakDb > 0.0f) r.fail("/peakDb", "expected at most 0 dBFS");
  const auto sounds = root.find("sounds");
  if (sounds == root.end() || !sounds->is_array()) {
    r.fail("/sounds", "expected an array of sounds");
    return book;
  }
  std::set<std::string> names;
  for (std::size_t i = 0; i < sounds->size(); ++i) {
    const std::string path = "/sounds/" + std::to_string(i);
    SoundRecipe sound = readSound(r, (*sounds)[i], path);
    // insert() gives false in `second` for a name already seen. Nameless sounds are skipped:
    // readSound() has reported them, and two of them would otherwise look like duplicates.
    if (!sound.name.empty() && !names.insert(sound.name).second)
      r.fail(path + "/name", "\"" + sound.name + "\" is made twice");
    // Kept even when faulty, so that a sound's index in the book matches its index in the file.
    book.sounds.push_back(std::move(sound));
  }
  return book;
}

}  // namespace soundgen
