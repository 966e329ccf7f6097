#include "engine/animation/AnimationParser.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "engine/assets/ContentJson.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Stream formatting gives six significant digits without trailing zeros, so messages show 1 rather
// than 1.000000, and a float 0.9 widened to double still reads 0.9.
std::string plain(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// Extends a JSON path by one step. The document itself is the empty path, so "" and "events" give
// "/events", and index 2 with key "time" leads to "/events/2/time".
std::string child(const std::string& path, std::string_view key) {
  std::string out = path;
  out += '/';
  out += key;
  return out;
}

std::string child(const std::string& path, std::size_t index) {
  return child(path, std::to_string(index));
}

// Reads values of one document, collecting each fault with its JSON path.
class Reader {
 public:
  // Keeps references to both arguments, so the file name and the error list must outlive the
  // reader.
  Reader(const std::string& file, std::vector<ContentError>& errors) : file_(file), errors_(errors) {}

  // Counts only the faults of this reader, so entries already in the caller's list do not make a
  // good document fail.
  bool ok() const { return faults_ == 0; }

  void fault(const std::string& path, std::string message) {
    errors_.push_back(ContentError{file_, path, std::move(message), 0, 0});
    ++faults_;
  }

  // True when `value` is an object; faults every key not in `keys`.
  bool object(const Json& value, const std::string& path, std::initializer_list<std::string_view> keys) {
    if (!value.is_object()) {
      fault(path, "expected an object, found " + ContentJson::describe(value));
      return false;
    }
    for (const auto& [key, item] : value.items()) {
      // An unknown key is faulted but the result is still true, so the caller goes on to read the
      // known keys and reports their faults as well.
      if (std::find(keys.begin(), keys.end(), key) == keys.end()) fault(child(path, key), "unknown key");
    }
    return true;
  }

  // The array at `key` (null when absent, or faulted when not an array).
  const Json* array(const Json& parent, const std::string& path, std::string_view key, bool required) {
    // Null covers both an absent array and a faulted one; callers simply stop, as any fault is
    // already counted. The pointer leads into the parsed document and is good only while that
    // lives.
    const auto it = parent.find(key);
    if (it == parent.end()) {
      if (required) fault(child(path, key), "expected an array");
      return nullptr;
    }
    if (!it->is_array()) {
      fault(child(path, key), "expected an array, found " + it->dump());
      return nullptr;
    }
    return &*it;
  }

  std::string text(const Json& parent, const std::string& path, std::string_view key,
                   bool allowEmpty = false) {
    // An absent key is a fault even with `allowEmpty`. The empty string returned after a fault
    // lets callers skip checks that would report the same mistake twice.
    const auto it = parent.find(key);
    if (it == parent.end() || !it->is_string() ||
        (!allowEmpty && it->get_ref<const std::string&>().empty())) {
      fault(child(path, key), allowEmpty ? "expected a string" : "expected a non-empty string");
      return {};
    }
    return it->get<std::string>();
  }

  float number(const Json& parent, const std::string& path, std::string_view key, float fallback, double min,
               double max, bool required = false) {
    // Both limits are inclusive and apply only to a value that is present. The fallback is not
    // checked, so it may lie outside the range to mean "absent", as the -1 for "exitTime" does.
    const auto it = parent.find(key);
    if (it == parent.end()) {
      if (required) fault(child(path, key), "expected a number from " + plain(min) + " to " + plain(max));
      return fallback;
    }
    // Compared as the float it is stored as: a key written at a clip's duration of 0.9 is at its
    // end, although 0.9 is not exact as a float.
    if (!it->is_number() || it->get<float>() < static_cast<float>(min) ||
        it->get<float>() > static_cast<float>(max)) {
      fault(child(path, key),
            "expected a number from " + plain(min) + " to " + plain(max) + ", found " + it->dump());
      return fallback;
    }
    return it->get<float>();
  }

  bool flag(const Json& parent, const std::string& path, std::string_view key, bool fallback) {
    const auto it = parent.find(key);
    if (it == parent.end()) return fallback;
    if (!it->is_boolean()) {
      fault(child(path, key), "expected true or false, found " + it->dump());
      return fallback;
    }
    return it->get<bool>();
  }

  int integer(const Json& value, const std::string& path) {
    // The range is tested in 64 bits before narrowing, so 3000000000 is faulted instead of
    // wrapping. A number written as 1.0 counts as floating point in this JSON library and is
    // faulted too.
    if (!value.is_number_integer() || value.get<std::int64_t>() < INT32_MIN ||
        value.get<std::int64_t>() > INT32_MAX) {
      fault(path, "expected a 32-bit integer, found " + ContentJson::describe(value));
      return 0;
    }
    return value.get<int>();
  }

  glm::vec3 vector3(const Json& parent, const std::string& path, std::string_view key) {
    const auto it = parent.find(key);
    if (it == parent.end() || !it->is_array() || it->size() != 3 ||
        !std::all_of(it->begin(), it->end(), [](const Json& v) { return v.is_number(); })) {
      fault(child(path, key), "expected [x, y, z]");
      return glm::vec3(0.0f);
    }
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
  }

  // An object path: names joined by '/', no empty name; "" is the animator's own object.
  std::string objectPath(const Json& parent, const std::string& path) {
    // The key has to be there even for the animator's own object, which is written as "". "/Hand",
    // "Hand/" and "Arm//Hand" are each faulted, since each would contain an empty name.
    std::string value = text(parent, path, "path", true);
    const bool bad = !value.empty() &&
                     (value.front() == '/' || value.back() == '/' || value.find("//") != std::string::npos);
    if (bad) fault(child(path, "path"), "expected child names joined by '/', found \"" + value + "\"");
    return value;
  }

 private:
  const std::string& file_;
  std::vector<ContentError>& errors_;
  int faults_ = 0;
};

std::optional<Json> parseDocument(std::string_view text, const std::string& file,
                                  std::vector<ContentError>& errors) {
  return ContentJson::parse(text, file, errors);
}

// Key times of one track: rising strictly, inside the clip.
template <class Key, class ReadValue>
std::vector<Key> readKeys(Reader& reader, const Json& track, const std::string& path, float duration,
                          std::initializer_list<std::string_view> keyNames, ReadValue readValue) {
  // Shared by curves and activation tracks; `readValue` fills in the part of the key that differs.
  // An item that is not an object is skipped, while a key with a bad time stays in the list with
  // time 0.
  std::vector<Key> keys;
  const Json* list = reader.array(track, path, "keys", true);
  if (list == nullptr) return keys;
  if (list->empty()) reader.fault(child(path, "keys"), "expected at least one key");
  for (std::size_t i = 0; i < list->size(); ++i) {
    const std::string at = child(child(path, "keys"), i);
    const Json& item = (*list)[i];
    if (!reader.object(item, at, keyNames)) continue;
    Key key;
    key.time = reader.number(item, at, "time", 0.0f, 0.0, duration, true);
    readValue(item, at, key);
    // Equal times are faulted as well: 0, 0.5, 0.5 fails at the third key. Two neighbouring keys
    // therefore never share a time, which leaves no span of zero length to interpolate over.
    if (!keys.empty() && key.time <= keys.back().time)
      reader.fault(child(at, "time"),
                   "key times must rise; " + plain(key.time) + " follows " + plain(keys.back().time));
    keys.push_back(key);
  }
  return keys;
}

// Bounds event times by clip.duration, so the duration must have been read before. An absent
// "events" array simply leaves the clip without events.
void readEvents(Reader& reader, const Json& doc, AnimationClip& clip) {
  const Json* list = reader.array(doc, "", "events", false);
  if (list == nullptr) return;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const std::string at = child("/events", i);
    const Json& item = (*list)[i];
    if (!reader.object(item, at, {"time", "operation", "int", "float", "string"})) continue;
    AnimationEvent event;
    // The position in the file, not in clip.events: skipped items still count, and the sort below
    // needs it.
    event.index = static_cast<int>(i);
    event.time = reader.number(item, at, "time", 0.0f, 0.0, clip.duration, true);
    event.operation = reader.text(item, at, "operation");
    // Counts how many of the three argument keys are present. None is fine and leaves the default
    // argument; two or more are a fault.
    const int given = static_cast<int>(item.contains("int")) + static_cast<int>(item.contains("float")) +
                      static_cast<int>(item.contains("string"));
    if (given > 1) reader.fault(at, "an event takes at most one of \"int\", \"float\" and \"string\"");
    if (item.contains("int")) event.arg = OperationArg::ofInt(reader.integer(item["int"], child(at, "int")));
    if (item.contains("float"))
      event.arg = OperationArg::ofFloat(reader.number(item, at, "float", 0.0f, -3.0e38, 3.0e38));
    if (item.contains("string")) event.arg = OperationArg::ofString(reader.text(item, at, "string", true));
    clip.events.push_back(std::move(event));
  }
  // std::sort does not keep equal elements in order, so the index settles ties. Events at 0.5, 0.2
  // and 0.5 end up with indices 1, 0, 2.
  std::sort(clip.events.begin(), clip.events.end(), [](const AnimationEvent& a, const AnimationEvent& b) {
    return a.time != b.time ? a.time < b.time : a.index < b.index;
  });
}

std::optional<CurveProperty> propertyNamed(std::string_view name) {
  if (name == "localPosition") return CurveProperty::LocalPosition;
  if (name == "localRotation") return CurveProperty::LocalRotation;
  if (name == "localScale") return CurveProperty::LocalScale;
  return std::nullopt;
}

void readCurves(Reader& reader, const Json& doc, AnimationClip& clip) {
  const Json* list = reader.array(doc, "", "curves", false);
  if (list == nullptr) return;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const std::string at = child("/curves", i);
    const Json& item = (*list)[i];
    if (!reader.object(item, at, {"path", "property", "keys"})) continue;
    AnimationCurve curve;
    curve.path = reader.objectPath(item, at);
    const std::string property = reader.text(item, at, "property");
    const std::optional<CurveProperty> kind = propertyNamed(property);
    // An empty name was already faulted by text(), so only a name that is present but unknown is
    // reported here.
    if (!kind && !property.empty())
      reader.fault(
          child(at, "property"),
          "expected \"localPosition\", \"localRotation\" or \"localScale\", found \"" + property + "\"");
    curve.property = kind.value_or(CurveProperty::LocalPosition);
    curve.keys = readKeys<CurveKey>(reader, item, at, clip.duration, {"time", "value"},
                                    [&](const Json& key, const std::string& keyPath, CurveKey& out) {
                                      out.value = reader.vector3(key, keyPath, "value");
                                    });
    // Looks only at the curves read before this one, as this one is not yet in the list. One
    // object may have a position, a rotation and a scale curve, but not two of the same property.
    const bool twice = std::any_of(clip.curves.begin(), clip.curves.end(), [&](const AnimationCurve& c) {
      return c.path == curve.path && c.property == curve.property;
    });
    if (twice && kind) reader.fault(at, "a second " + property + " curve for \"" + curve.path + "\"");
    clip.curves.push_back(std::move(curve));
  }
}

void readActivations(Reader& reader, const Json& doc, AnimationClip& clip) {
  const Json* list = reader.array(doc, "", "activations", false);
  if (list == nullptr) return;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const std::string at = child("/activations", i);
    const Json& item = (*list)[i];
    if (!reader.object(item, at, {"path", "keys"})) continue;
    ActivationTrack track;
    track.path = reader.objectPath(item, at);
    track.keys =
        readKeys<ActivationKey>(reader, item, at, clip.duration, {"time", "active"},
                                [&](const Json& key, const std::string& keyPath, ActivationKey& out) {
                                  // flag() accepts an absent key and returns its fallback, so the
                                  // requirement that "active" be written is checked separately.
                                  if (!key.contains("active"))
                                    reader.fault(child(keyPath, "active"), "expected true or false");
                                  out.active = reader.flag(key, keyPath, "active", true);
                                });
    // One track for each path, so two tracks cannot ask for opposite states of the same object.
    const bool twice = std::any_of(clip.activations.begin(), clip.activations.end(),
                                   [&](const ActivationTrack& t) { return t.path == track.path; });
    if (twice) reader.fault(at, "a second activation track for \"" + track.path + "\"");
    clip.activations.push_back(std::move(track));
  }
}

std::optional<ParameterKind> kindNamed(std::string_view name) {
  if (name == "trigger") return ParameterKind::Trigger;
  if (name == "bool") return ParameterKind::Bool;
  if (name == "int") return ParameterKind::Int;
  if (name == "float") return ParameterKind::Float;
  return std::nullopt;
}

void readParameters(Reader& reader, const Json& doc, AnimatorController& controller) {
  const Json* list = reader.array(doc, "", "parameters", false);
  if (list == nullptr) return;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const std::string at = child("/parameters", i);
    const Json& item = (*list)[i];
    if (!reader.object(item, at, {"name", "kind", "default"})) continue;
    AnimatorParameter parameter;
    parameter.name = reader.text(item, at, "name");
    const std::string kindName = reader.text(item, at, "kind");
    const std::optional<ParameterKind> kind = kindNamed(kindName);
    if (!kind && !kindName.empty())
      reader.fault(child(at, "kind"),
                   "expected \"trigger\", \"bool\", \"int\" or \"float\", found \"" + kindName + "\"");
    // An unknown kind is read on as a trigger, so that the rest of the entry is still checked.
    parameter.kind = kind.value_or(ParameterKind::Trigger);
    const auto value = item.find("default");
    if (value != item.end()) {
      const std::string where = child(at, "default");
      // Tests `kind` as well, because a parameter that is a trigger only through the fallback
      // above should not be told that triggers have no default.
      if (parameter.kind == ParameterKind::Trigger && kind) reader.fault(where, "a trigger has no default");
      if (parameter.kind == ParameterKind::Bool)
        parameter.boolDefault = reader.flag(item, at, "default", false);
      if (parameter.kind == ParameterKind::Int) parameter.intDefault = reader.integer(*value, where);
      if (parameter.kind == ParameterKind::Float)
        parameter.floatDefault = reader.number(item, at, "default", 0.0f, -3.0e38, 3.0e38);
    }
    // Conditions find parameters by name, so names must be unique. The check comes before the
    // push; afterwards the parameter would find itself.
    if (!parameter.name.empty() && controller.parameterIndex(parameter.name) >= 0)
      reader.fault(child(at, "name"), "a second parameter named \"" + parameter.name + "\"");
    controller.parameters.push_back(std::move(parameter));
  }
}

// Each clip is fetched through the `clips` callback, which returns null and fills in `whyNot` when
// it has none. That reason becomes a fault of this controller, so a controller naming a missing or
// faulty clip is not given out.
void readStates(Reader& reader, const Json& doc, AnimatorController& controller,
                const AnimationParser::ClipSource& clips) {
  const Json* list = reader.array(doc, "", "states", true);
  if (list == nullptr) return;
  if (list->empty()) reader.fault("/states", "expected at least one state");
  for (std::size_t i = 0; i < list->size(); ++i) {
    const std::string at = child("/states", i);
    const Json& item = (*list)[i];
    if (!reader.object(item, at, {"name", "clip", "speed", "loop"})) continue;
    AnimatorState state;
    state.name = reader.text(item, at, "name");
    // stateAt() reads "Any" as the source of a transition from every state, so a state of that
    // name could not be told apart from it.
    if (state.name == "Any")
      reader.fault(child(at, "name"), "\"Any\" names every state; a state cannot take it");
    if (!state.name.empty() && controller.stateIndex(state.name) >= 0)
      reader.fault(child(at, "name"), "a second state named \"" + state.name + "\"");
    const std::string clipName = reader.text(item, at, "clip");
    if (!clipName.empty()) {
      std::string whyNot;
      state.clip = clips(clipName, whyNot);
      if (state.clip == nullptr) reader.fault(child(at, "clip"), whyNot);
    }
    state.speed = reader.number(item, at, "speed", 1.0f, 0.0, 1000.0);
    // The clip decides whether the state loops unless the state says so itself: "loop": false on a
    // looping clip wins. With no clip the default is false.
    state.loop = reader.flag(item, at, "loop", state.clip != nullptr && state.clip->loop);
    controller.states.push_back(std::move(state));
  }
}

// The state named at `key`, "Any" when allowed; -2 after a fault.
int stateAt(Reader& reader, const Json& item, const std::string& at, std::string_view key,
            const AnimatorController& controller, bool allowAny) {
  // Needs the states to be read already, since it turns a name into an index into
  // controller.states. The -2 never reaches a user of the controller, because each path to it has
  // counted a fault.
  const std::string name = reader.text(item, at, key);
  if (name.empty()) return -2;
  if (allowAny && name == "Any") return AnimatorTransition::kAny;
  const int index = controller.stateIndex(name);
  if (index < 0) reader.fault(child(at, key), "no state named \"" + name + "\"");
  return index < 0 ? -2 : index;
}

std::optional<ConditionMode> modeNamed(std::string_view name) {
  if (name == "equals") return ConditionMode::Equals;
  if (name == "notEquals") return ConditionMode::NotEquals;
  if (name == "greater") return ConditionMode::Greater;
  if (name == "less") return ConditionMode::Less;
  return std::nullopt;
}

void readComparison(Reader& reader, const Json& item, const std::string& at,
                    const AnimatorParameter& parameter, AnimatorCondition& condition) {
  const bool isInt = parameter.kind == ParameterKind::Int;
  // An absent mode becomes an empty name, which modeNamed() does not know, so it gets the same
  // message as a wrong one.
  const std::string modeName = item.contains("mode") ? reader.text(item, at, "mode") : std::string();
  const std::optional<ConditionMode> mode = modeNamed(modeName);
  // Floats may only be compared with "greater" or "less": "equals" is a known mode, yet it is
  // faulted for a float and accepted for an int.
  const bool allowed = mode && (isInt || *mode == ConditionMode::Greater || *mode == ConditionMode::Less);
  if (!allowed)
    reader.fault(child(at, "mode"),
                 isInt ? "expected \"equals\", \"notEquals\", \"greater\" or \"less\" for an int"
                       : "expected \"greater\" or \"less\" for a float");
  condition.mode = mode.value_or(ConditionMode::Equals);
  if (!item.contains("value")) {
    reader.fault(child(at, "value"), isInt ? "expected an integer" : "expected a number");
  } else if (isInt) {
    condition.intValue = reader.integer(item["value"], child(at, "value"));
  } else {
    condition.floatValue = reader.number(item, at, "value", 0.0f, -3.0e38, 3.0e38);
  }
}

// The kind of the named parameter decides which keys the condition may have, so parameters must be
// read before transitions. Without a usable parameter it returns early, leaving mode and value
// unchecked as there is nothing to check them against.
void readCondition(Reader& reader, const Json& item, const std::string& at,
                   const AnimatorController& controller, AnimatorCondition& condition) {
  const std::string name = reader.text(item, at, "parameter");
  if (name.empty()) return;
  condition.parameter = controller.parameterIndex(name);
  if (condition.parameter < 0) {
    reader.fault(child(at, "parameter"), "no parameter named \"" + name + "\"");
    return;
  }
  const AnimatorParameter& parameter = controller.parameters[static_cast<std::size_t>(condition.parameter)];
  switch (parameter.kind) {
    case ParameterKind::Trigger:
      // A trigger has no value to compare, so the mode is implied and writing one is a fault.
      condition.mode = ConditionMode::Set;
      if (item.contains("mode") || item.contains("value"))
        reader.fault(at,
                     "a trigger condition holds while \"" + name + "\" is set; it takes no mode or value");
      return;
    case ParameterKind::Bool:
      condition.mode = ConditionMode::Equals;
      if (item.contains("mode"))
        reader.fault(child(at, "mode"), "a bool condition compares for equality only");
      // Checked apart from flag(), which would quietly take an absent value as true.
      if (!item.contains("value")) reader.fault(child(at, "value"), "expected true or false");
      condition.boolValue = reader.flag(item, at, "value", true);
      return;
    case ParameterKind::Int:
    case ParameterKind::Float:
      readComparison(reader, item, at, parameter, condition);
      return;
  }
}

void readTransitions(Reader& reader, const Json& doc, AnimatorController& controller) {
  const Json* list = reader.array(doc, "", "transitions", false);
  if (list == nullptr) return;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const std::string at = child("/transitions", i);
    const Json& item = (*list)[i];
    if (!reader.object(item, at, {"from", "to", "conditions", "exitTime", "canReenter"})) continue;
    AnimatorTransition transition;
    transition.from = stateAt(reader, item, at, "from", controller, true);
    transition.to = stateAt(reader, item, at, "to", controller, false);
    if (const Json* conditions = reader.array(item, at, "conditions", false)) {
      for (std::size_t c = 0; c < conditions->size(); ++c) {
        const std::string cAt = child(child(at, "conditions"), c);
        AnimatorCondition condition;
        if (reader.object((*conditions)[c], cAt, {"parameter", "mode", "value"}))
          readCondition(reader, (*conditions)[c], cAt, controller, condition);
        // Added even when it was faulty, so the test for empty conditions below judges what the
        // file wrote and does not add a second, misleading fault.
        transition.conditions.push_back(condition);
      }
    }
    // Absent gives -1, which no file can write because the allowed range starts at 0; 0 itself is
    // therefore a real exit time.
    transition.exitTime = reader.number(item, at, "exitTime", -1.0f, 0.0, 1.0e6);
    transition.canReenter = reader.flag(item, at, "canReenter", false);
    const bool fromAny = transition.from == AnimatorTransition::kAny;
    if (item.contains("canReenter") && !fromAny)
      reader.fault(child(at, "canReenter"), "only transitions from \"Any\" may re-enter their target");
    // From "Any" conditions are needed even when there is an "exitTime". From a named state either
    // of the two is enough, and only a transition with neither is faulted.
    if (transition.conditions.empty() && fromAny)
      reader.fault(at, "a transition from \"Any\" needs conditions, or it would fire every frame");
    else if (transition.conditions.empty() && !item.contains("exitTime"))
      reader.fault(at, "a transition needs conditions or an \"exitTime\"");
    controller.transitions.push_back(std::move(transition));
  }
}

}  // namespace

std::shared_ptr<const AnimationClip> AnimationParser::parseClip(std::string_view text,
                                                                const std::string& file, std::string name,
                                                                std::vector<ContentError>& errors) {
  const std::optional<Json> doc = parseDocument(text, file, errors);
  if (!doc) return nullptr;
  Reader reader(file, errors);
  if (!reader.object(*doc, "", {"duration", "loop", "events", "curves", "activations"})) return nullptr;
  auto clip = std::make_shared<AnimationClip>();
  clip->name = std::move(name);
  clip->file = file;
  // Read before events, curves and activations, which use it as the upper limit of their times.
  // The lower limit of 0.001 keeps it above zero. If it is faulty the others are checked against
  // the fallback of 1, which can add faults that vanish once the duration is right.
  clip->duration = reader.number(*doc, "", "duration", 1.0f, 1.0e-3, 1.0e6, true);
  clip->loop = reader.flag(*doc, "", "loop", false);
  readEvents(reader, *doc, *clip);
  readCurves(reader, *doc, *clip);
  readActivations(reader, *doc, *clip);
  return reader.ok() ? clip : nullptr;
}

// Parameters and states come before transitions, which store indices into both lists. Nothing may
// reorder those lists afterwards, or the stored indices would point at other entries.
std::shared_ptr<const AnimatorController> AnimationParser::parseController(
    std::string_view text, const std::string& file, std::string name, const ClipSource& clips,
    std::vector<ContentError>& errors) {
  const std::optional<Json> doc = parseDocument(text, file, errors);
  if (!doc) return nullptr;
  Reader reader(file, errors);
  if (!reader.object(*doc, "", {"entry", "parameters", "states", "transitions"})) return nullptr;
  auto controller = std::make_shared<AnimatorController>();
  controller->name = std::move(name);
  controller->file = file;
  readParameters(reader, *doc, *controller);
  readStates(reader, *doc, *controller, clips);
  const std::string entry = reader.text(*doc, "", "entry");
  controller->entry = controller->stateIndex(entry);
  // With no states at all, readStates() has already reported why, so a fault about the entry state
  // would only repeat it.
  if (!entry.empty() && controller->entry < 0 && !controller->states.empty())
    reader.fault("/entry", "no state named \"" + entry + "\"");
  readTransitions(reader, *doc, *controller);
  return reader.ok() ? controller : nullptr;
}

}  // namespace engine
