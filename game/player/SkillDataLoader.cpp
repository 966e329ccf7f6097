// GCC 12 reports a false -Warray-bounds inside the standard map that nlohmann/json builds objects
// with when it inlines the parser at -O2.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif

#include "game/player/SkillDataLoader.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstddef>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <utility>

#include "engine/assets/ContentJson.h"
#include "engine/core/FieldVisitor.h"
#include "game/player/SkillNames.h"

namespace Quorvex {

namespace {

using Json = nlohmann::json;

// Upgrade levels run from 0 to 2; an array that is read holds one entry per level.
constexpr std::size_t kLevels = 3;

// Gives the "found ..." half of a fault message. Arrays and objects are summed up instead of
// printed, so a large block pasted in the wrong place still gives a one-line message.
std::string describe(const Json& value) {
  switch (value.type()) {
    case Json::value_t::array:
      return "an array of " + std::to_string(value.size()) + (value.size() == 1 ? " element" : " elements");
    case Json::value_t::object:
      return "an object";
    default: {
      std::string text = value.dump();
      // The cut text keeps to the same limit: 37 characters plus "..." make 40, so a 41-character
      // value comes out as 40.
      return text.size() <= 40 ? text : text.substr(0, 37) + "...";
    }
  }
}

std::string inQuotes(std::string_view text) {
  return '"' + std::string(text) + '"';
}

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) {
    if (!out.empty()) out += ", ";
    out += n;
  }
  return out;
}

std::string entries(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " entry" : " entries");
}

// Collects the faults of one file.
class Faults {
 public:
  explicit Faults(std::string file) : file_(std::move(file)) {}

  void add(const std::string& path, const std::string& message) {
    errors_.push_back(engine::ContentError{file_, path, message, 0, 0});
  }
  // `text` parsed, or none with its fault added.
  std::optional<Json> parse(std::string_view text) {
    // Passing `errors_` itself puts syntax faults in the same list that `add` fills, so `empty`
    // and `take` cover both kinds.
    return engine::ContentJson::parse(text, file_, errors_);
  }
  bool empty() const { return errors_.empty(); }
  // Moves the list out, so this has to be the last call on the object; afterwards `empty` no
  // longer tells whether the file had faults.
  std::vector<engine::ContentError> take() { return std::move(errors_); }

 private:
  std::string file_;
  std::vector<engine::ContentError> errors_;
};

// The names of the fields of SkillDatas, in declaration order, and which of them are arrays.
class FieldNames final : public engine::FieldVisitorBase {
 public:
  using FieldVisitorBase::field;
  // An int field goes into `all` but not into `arrays`. It is therefore a known key of an element,
  // yet a reader rule cannot list it under "reads".
  void field(std::string_view name, int&) override { all.emplace_back(name); }
  void field(std::string_view name, std::vector<float>&) override { addArray(name); }
  void field(std::string_view name, std::vector<int>&) override { addArray(name); }
  void field(std::string_view name, std::vector<std::string>&) override { addArray(name); }

  static const FieldNames& ofSkillDatas() {
    // Built once, on the first call, by letting a default SkillDatas announce its fields through
    // `reflect`. A field added there is picked up here without a second list to maintain.
    static const FieldNames names = [] {
      SkillDatas datas;
      FieldNames visitor;
      datas.reflect(visitor);
      return visitor;
    }();
    return names;
  }

  std::vector<std::string> all;
  std::vector<std::string> arrays;

 private:
  void addArray(std::string_view name) {
    all.emplace_back(name);
    arrays.emplace_back(name);
  }
};

// The length of each array of one record, by field name.
class ArraySizes final : public engine::FieldVisitorBase {
 public:
  using FieldVisitorBase::field;
  // The pair holds a view of the name, not a copy, so the names that `reflect` passes must outlive
  // this visitor. The array itself is only measured, not changed.
  void field(std::string_view name, std::vector<float>& v) override { sizes.emplace_back(name, v.size()); }
  void field(std::string_view name, std::vector<int>& v) override { sizes.emplace_back(name, v.size()); }
  void field(std::string_view name, std::vector<std::string>& v) override {
    sizes.emplace_back(name, v.size());
  }

  std::vector<std::pair<std::string_view, std::size_t>> sizes;
};

// Fills a SkillDatas from a JSON object by the names its reflect declares, checking each value.
class ElementReader final : public engine::FieldVisitorBase {
 public:
  // The JSON object and the fault collector are held by reference and must outlive the reader; the
  // path and skill name are copies.
  ElementReader(const Json& object, std::string path, std::string_view skill, Faults& faults)
      : object_(object), path_(std::move(path)), skill_(skill), faults_(faults) {}

  using FieldVisitorBase::field;

  // An absent key is no fault and leaves the record's default in place. A bad value also leaves
  // the default, but marks the field as faulty.
  void field(std::string_view name, int& value) override {
    const Json* v = find(name);
    if (v == nullptr) return;
    if (const std::optional<int> n = wholeNumber(*v)) {
      value = *n;
    } else {
      fault(name, "expected a whole number from 0 (10 means no level explodes), found " + describe(*v));
    }
  }

  void field(std::string_view name, std::vector<float>& values) override {
    readArray(name, values, "a number above 0", [](const Json& v) -> std::optional<float> {
      // Integers pass `is_number` too, so 2 and 2.5 are both accepted, while 0 and negative
      // numbers are refused.
      if (!v.is_number() || v.get<double>() <= 0.0) return std::nullopt;
      return v.get<float>();
    });
  }

  void field(std::string_view name, std::vector<int>& values) override {
    // Unlike the float arrays, 0 is a valid entry here; the range is the one `wholeNumber` sets.
    readArray(name, values, "a whole number from 0", wholeNumber);
  }

  void field(std::string_view name, std::vector<std::string>& values) override {
    readArray(name, values, "a name", [](const Json& v) -> std::optional<std::string> {
      // Only the type is tested, so "" gets through. `checkNamesGiven` later reports empty names
      // in the fields where a level needs one.
      if (!v.is_string()) return std::nullopt;
      return v.get<std::string>();
    });
  }

  // The fields whose value was at fault; their content is not checked further.
  const std::vector<std::string>& faultyFields() const { return faulty_; }

  // Reports every key of the object that names no field.
  void reportUnknownKeys(const std::vector<std::string>& fieldNames) {
    for (const auto& [key, value] : object_.items()) {
      // `seen_` is filled by `find` while the record's `reflect` runs, so this must be called
      // after `reflect`; before it, every key would be reported as unknown. The list passed in
      // serves only for the wording of the message.
      if (std::find(seen_.begin(), seen_.end(), key) != seen_.end()) continue;
      faults_.add(path_ + '/' + key,
                  skill_ + ": unknown field " + inQuotes(key) + "; the fields are " + joined(fieldNames));
    }
  }

 private:
  static std::optional<int> wholeNumber(const Json& v) {
    // The test is on how the number is stored: 2 is accepted, but 2.0 is parsed as a
    // floating-point value and refused.
    if (!v.is_number_integer()) return std::nullopt;
    const auto n = v.get<long long>();
    // Keeps the cast to int within range. For example, 2147483647 is accepted and 2147483648 is
    // refused when int has 32 bits.
    if (n < 0 || n > INT_MAX) return std::nullopt;
    return static_cast<int>(n);
  }

  // Reads an array whose every entry is `what` ("a number above 0").
  template <class T, class Convert>
  void readArray(std::string_view name, std::vector<T>& values, std::string_view what, Convert convert) {
    // Follows the same policy as the int field: an absent key keeps the record's default array,
    // without a fault.
    const Json* v = find(name);
    if (v == nullptr) return;
    if (!v->is_array()) {
      fault(name,
            "expected an array, one entry per level, each " + std::string(what) + "; found " + describe(*v));
      return;
    }
    // The defaults are dropped only once the value is known to be an array, so the file's entries
    // replace them and are not appended to them. An explicit [] therefore empties the field.
    values.clear();
    for (std::size_t i = 0; i < v->size(); ++i) {
      std::optional<T> entry = convert((*v)[i]);
      if (!entry) {
        markFaulty(name);
        faults_.add(path_ + '/' + std::string(name) + '/' + std::to_string(i),
                    skill_ + ": " + std::string(name) + " entry " + std::to_string(i) + ": expected " +
                        std::string(what) + ", found " + describe((*v)[i]));
        // Reading goes on after a bad entry, so that one run reports all of them. The good entries
        // close up: [1, "x", 3] read as numbers leaves {1, 3}, whose size and positions no longer
        // match the file. That is why the field is marked faulty and later checks leave it out.
        continue;
      }
      values.push_back(std::move(*entry));
    }
  }

  const Json* find(std::string_view name) {
    // The name is recorded before the lookup, whether or not the key is present;
    // `reportUnknownKeys` depends on this record. The pointer returned points into `object_`.
    seen_.emplace_back(name);
    const auto it = object_.find(std::string(name));
    return it == object_.end() ? nullptr : &*it;
  }

  void markFaulty(std::string_view name) {
    // Comparing with the last name is enough to avoid repeats, because a field's entries are read
    // in one go and its faults arrive one after another.
    if (faulty_.empty() || faulty_.back() != name) faulty_.emplace_back(name);
  }

  void fault(std::string_view name, const std::string& message) {
    markFaulty(name);
    faults_.add(path_ + '/' + std::string(name), skill_ + ": " + std::string(name) + ": " + message);
  }

  const Json& object_;
  std::string path_;
  std::string skill_;
  Faults& faults_;
  std::vector<std::string> seen_;
  std::vector<std::string> faulty_;
};

// Which arrays a reader of the game's code needs for which skills.
struct ReaderRule {
  std::string reader;
  // When set, `covers` ignores `skills`, which then stays empty.
  bool everySkill = false;
  std::vector<std::string> skills;
  std::vector<std::string> reads;

  bool covers(std::string_view skill) const {
    return everySkill || std::find(skills.begin(), skills.end(), skill) != skills.end();
  }
};

// Turns one text into either a full list of skills or a list of faults. An instance serves a
// single `read`: faults and per-entry records pile up in its members, and finishing moves the
// faults out.
class SkillFileReader {
 public:
  explicit SkillFileReader(const std::string& file) : faults_(file) {}

  // Runs in stages: parse, top-level keys, reader rules, skill entries, then the checks across
  // names and within each record. Only a text that does not parse, a document that is not an
  // object, or "skills" that is absent or not an array ends it early; other faults are collected
  // and the run continues.
  SkillDataLoader::Result read(std::string_view text) {
    std::optional<Json> parsed = faults_.parse(text);
    if (!parsed) return finish({});
    const Json document = std::move(*parsed);
    if (!document.is_object()) {
      faults_.add("", "expected an object with \"readers\" and \"skills\", found " + describe(document));
      return finish({});
    }
    checkKeys(document, "", {"readers", "skills"}, "");
    // Rules are read first because `checkRecord` needs them. If "readers" is missing, a fault is
    // recorded and the skills are still checked, with no rules.
    const std::vector<ReaderRule> rules = readRules(member(document, "", "readers", ""));
    std::optional<std::vector<SkillsDictionary>> skills = readSkills(member(document, "", "skills", ""));
    if (!skills) return finish({});
    checkNames(*skills);
    // The index ties a record to its path in the file and to its row in `faultyFields_`, so the
    // list must not be sorted or filtered before this loop.
    for (std::size_t i = 0; i < skills->size(); ++i) checkRecord(i, (*skills)[i], rules);
    return finish(std::move(*skills));
  }

 private:
  static std::string skillPath(std::size_t index) { return "/skills/" + std::to_string(index); }

  SkillDataLoader::Result finish(std::vector<SkillsDictionary> skills) {
    // All or nothing: a single fault discards the skills, so a caller gets no partly read data.
    // The early exits in `read` pass an empty list and rely on a fault having been added before.
    if (!faults_.empty()) return {{}, faults_.take()};
    return {std::move(skills), {}};
  }

  // The member `key` of `object`, or null (with a fault) when it is missing.
  const Json* member(const Json& object, const std::string& path, const std::string& key,
                     const std::string& who) {
    const auto it = object.find(key);
    if (it != object.end()) return &*it;
    faults_.add(path, who + "missing " + inQuotes(key));
    return nullptr;
  }

  void checkKeys(const Json& object, const std::string& path, const std::vector<std::string>& keys,
                 const std::string& who) {
    // Reports only keys that should not be there; absent ones are reported by `member`. Both are
    // needed to pin down a misspelt key, which shows up once as unknown and once as missing.
    for (const auto& [key, value] : object.items()) {
      if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
      std::vector<std::string> expected;
      for (const std::string& k : keys) expected.push_back(inQuotes(k));
      faults_.add(path + '/' + key, who + "unknown key " + inQuotes(key) + "; expected " + joined(expected));
    }
  }

  std::vector<ReaderRule> readRules(const Json* readers) {
    std::vector<ReaderRule> rules;
    if (readers == nullptr) return rules;
    if (!readers->is_array()) {
      faults_.add("/readers", "expected an array of reader rules, found " + describe(*readers));
      return rules;
    }
    for (std::size_t i = 0; i < readers->size(); ++i) {
      // A rule with some bad parts is still kept with whatever could be read, so its good parts go
      // on being checked. Only a value that is not an object yields no rule.
      if (std::optional<ReaderRule> rule = readRule((*readers)[i], "/readers/" + std::to_string(i))) {
        rules.push_back(std::move(*rule));
      }
    }
    return rules;
  }

  std::optional<ReaderRule> readRule(const Json& value, const std::string& path) {
    if (!value.is_object()) {
      faults_.add(path, "expected a reader rule object, found " + describe(value));
      return std::nullopt;
    }
    checkKeys(value, path, {"reader", "skills", "reads"}, "");
    ReaderRule rule;
    const Json* reader = member(value, path, "reader", "");
    // An empty name is refused as well, since the name is quoted in the message about an empty
    // array. A null pointer here means `member` has already reported the missing key, so the
    // branch below does not report it again.
    if (reader != nullptr && reader->is_string() && !reader->get_ref<const std::string&>().empty()) {
      rule.reader = reader->get<std::string>();
    } else if (reader != nullptr) {
      faults_.add(path + "/reader", "expected the name of the code that reads, found " + describe(*reader));
    }
    // Without a usable reader name the prefix is empty, and the path alone tells which rule is
    // meant.
    const std::string who = rule.reader.empty() ? "" : rule.reader + ": ";
    if (const Json* skills = member(value, path, "skills", who))
      readRuleSkills(*skills, path + "/skills", who, rule);
    if (const Json* reads = member(value, path, "reads", who))
      readRuleFields(*reads, path + "/reads", who, rule);
    return rule;
  }

  void readRuleSkills(const Json& skills, const std::string& path, const std::string& who, ReaderRule& rule) {
    // Compares the JSON value with a string, so a value of another type is simply unequal and
    // falls through to the array test.
    if (skills == "all") {
      rule.everySkill = true;
      return;
    }
    if (!skills.is_array()) {
      faults_.add(path, who + "expected \"all\" or an array of skill names, found " + describe(skills));
      return;
    }
    for (std::size_t i = 0; i < skills.size(); ++i) {
      const Json& s = skills[i];
      // The type test must come first: `get_ref` throws when the value is not a string.
      if (s.is_string() && SkillNames::Contains(s.get_ref<const std::string&>())) {
        rule.skills.push_back(s.get<std::string>());
      } else {
        faults_.add(path + '/' + std::to_string(i), who + "expected a skill name, found " + describe(s));
      }
    }
  }

  void readRuleFields(const Json& reads, const std::string& path, const std::string& who, ReaderRule& rule) {
    if (!reads.is_array()) {
      faults_.add(path, who + "expected an array of field names, found " + describe(reads));
      return;
    }
    // Only the array fields are allowed, because a rule demands an entry per level and
    // `checkRecord` looks the field up among the array sizes.
    const std::vector<std::string>& known = FieldNames::ofSkillDatas().arrays;
    for (std::size_t i = 0; i < reads.size(); ++i) {
      const Json& f = reads[i];
      if (f.is_string() &&
          std::find(known.begin(), known.end(), f.get_ref<const std::string&>()) != known.end()) {
        rule.reads.push_back(f.get<std::string>());
      } else {
        faults_.add(path + '/' + std::to_string(i),
                    who + "expected one of the arrays " + joined(known) + ", found " + describe(f));
      }
    }
  }

  // The entries; none when there is no array of them to check.
  std::optional<std::vector<SkillsDictionary>> readSkills(const Json* skills) {
    if (skills == nullptr) return std::nullopt;
    if (!skills->is_array()) {
      faults_.add("/skills", "expected an array of one entry per skill, found " + describe(*skills));
      return std::nullopt;
    }
    std::vector<SkillsDictionary> out;
    // An entry is appended even when its JSON is broken, so position i in the list is always
    // position i in the file. Paths, order checks and `faultyFields_` rely on that.
    for (std::size_t i = 0; i < skills->size(); ++i) out.push_back(readSkill((*skills)[i], skillPath(i)));
    return out;
  }

  SkillsDictionary readSkill(const Json& value, const std::string& path) {
    SkillsDictionary entry;
    // Added before any early return, so that there is one row per entry even for a value that is
    // not an object. Moving it down would shift the rows of the entries that follow.
    faultyFields_.emplace_back();
    if (!value.is_object()) {
      faults_.add(path, "expected an object with \"name\" and \"element\", found " + describe(value));
      return entry;
    }
    const Json* name = member(value, path, "name", "");
    if (name != nullptr && name->is_string()) {
      entry.name = name->get<std::string>();
    } else if (name != nullptr) {
      faults_.add(path + "/name", "expected a skill name, found " + describe(*name));
    }
    // With no name to show, the messages use the last part of the path: "/skills/4" gives "entry
    // 4".
    const std::string who = entry.name.empty() ? "entry " + path.substr(path.rfind('/') + 1) : entry.name;
    checkKeys(value, path, {"name", "element"}, who + ": ");
    const Json* element = member(value, path, "element", who + ": ");
    if (element == nullptr) return entry;
    if (!element->is_object()) {
      faults_.add(path + "/element", who + ": expected an object of arrays, found " + describe(*element));
      return entry;
    }
    ElementReader reader(*element, path + "/element", who, faults_);
    // `reflect` drives the reader field by field. It has to run before the next two lines, which
    // use what the reader noted on the way: the names looked up and the fields at fault.
    entry.element.reflect(reader);
    reader.reportUnknownKeys(FieldNames::ofSkillDatas().all);
    faultyFields_.back() = reader.faultyFields();
    return entry;
  }

  // Every skill once, no other name, in jutsu-index order.
  void checkNames(const std::vector<SkillsDictionary>& skills) {
    // Stays true only if the names form the exact set, which is the condition for comparing their
    // order at the end.
    bool setIsRight = true;
    for (std::size_t i = 0; i < skills.size(); ++i) {
      const std::string& name = skills[i].name;
      if (name.empty()) {
        setIsRight = false;
      } else if (!SkillNames::Contains(name)) {
        faults_.add(skillPath(i) + "/name", "unknown skill " + inQuotes(name) + suggestion(name));
        // The search finds at least entry i itself, so `first` has a value. With the same name at
        // 2 and 5, entry 2 finds itself and passes, while entry 5 finds 2 and is reported.
        setIsRight = false;
      } else if (const std::optional<std::size_t> first = firstIndexOf(skills, name); *first != i) {
        faults_.add(skillPath(i) + "/name", "a second entry for " + inQuotes(name) + " (entry " +
                                                std::to_string(*first) + " is the one used)");
        setIsRight = false;
      }
    }
    for (std::string_view skill : SkillNames::ALL) {
      if (firstIndexOf(skills, skill)) continue;
      faults_.add("/skills", "no entry for skill " + inQuotes(skill));
      setIsRight = false;
    }
    // With each name known, present and used once, the list is as long as `SkillNames::ALL`, so
    // `checkOrder` can index both with the same i. With a wrong set, that index could run past the
    // end, and missing entries would show up as order faults too.
    if (setIsRight) checkOrder(skills);
  }

  void checkOrder(const std::vector<SkillsDictionary>& skills) {
    for (std::size_t i = 0; i < skills.size(); ++i) {
      if (skills[i].name == SkillNames::ALL[i]) continue;
      faults_.add(skillPath(i) + "/name", "entry " + std::to_string(i) + " is " + inQuotes(skills[i].name) +
                                              ", but the entries follow the jutsu order: entry " +
                                              std::to_string(i) + " is " + inQuotes(SkillNames::ALL[i]));
      // Stops at the first mismatch, because one misplaced entry shifts its neighbours. Moving
      // entry 5 to position 2 displaces positions 2 to 5, which would give four messages for one
      // mistake.
      return;
    }
  }

  static std::optional<std::size_t> firstIndexOf(const std::vector<SkillsDictionary>& skills,
                                                 std::string_view name) {
    for (std::size_t i = 0; i < skills.size(); ++i) {
      if (skills[i].name == name) return i;
    }
    return std::nullopt;
  }

  static std::string suggestion(std::string_view name) {
    const auto lower = [](std::string_view s) {
      std::string out(s);
      // The cast to unsigned char is required: `tolower` is undefined for negative values other
      // than EOF, and a plain char may be negative for non-ASCII bytes.
      for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return out;
    };
    for (std::string_view skill : SkillNames::ALL) {
      // Catches only differences in letter case; any other misspelling gets no suggestion.
      if (lower(skill) == lower(name)) return " (names are case-sensitive: " + inQuotes(skill) + ")";
    }
    return "";
  }

  // Coverage of levels 0 to 2, the arrays the readers need, and the explosion rule. Fields whose
  // values were already at fault are left out, so one mistake gives one message.
  void checkRecord(std::size_t index, SkillsDictionary& entry, const std::vector<ReaderRule>& rules) {
    if (!SkillNames::Contains(entry.name)) return;
    // `check` refers to the row in `faultyFields_` and does not copy it. This holds because all
    // entries have been read by now and the vector no longer grows.
    RecordCheck check{entry.name + ": ", skillPath(index) + "/element", {}, faultyFields_[index]};
    // Only measures the arrays. The entry is taken as non-const because visitors receive the
    // fields by non-const reference.
    entry.element.reflect(check.sizes);
    for (const auto& [field, size] : check.sizes.sizes) {
      // An empty array is allowed at this point, since whether it may be empty depends on the
      // rules below. So sizes 0 and 3 pass, while 1, 2 or 4 are reported.
      if (size == 0 || size == kLevels || check.isFaulty(field)) continue;
      faults_.add(
          check.path + '/' + std::string(field),
          check.who + std::string(field) + " holds " + entries(size) + "; it needs one per level, 0 to 2");
    }
    // A field that two rules need gives two messages when it is empty, each naming its own reader.
    for (const ReaderRule& rule : rules) {
      if (!rule.covers(entry.name)) continue;
      for (const std::string& field : rule.reads) {
        if (!check.isMissing(field)) continue;
        faults_.add(check.path + '/' + field,
                    check.who + field + " is empty; " + rule.reader + " reads it at levels 0 to 2");
      }
    }
    // Starts at level 0. An empty array has nothing to loop over, so this reports blank names
    // only, not a missing array.
    checkNamesGiven(entry.element.fxPrefab, check, "fxPrefab", 0);
    checkNamesGiven(entry.element.sprites, check, "sprites", 0);
    checkExplosion(entry.element, check);
  }

  // What the checks of one record share: the message prefix, the path, the array sizes and the
  // faulty fields. `sizes` starts empty and must be filled through `reflect` before `isMissing` is
  // asked, or every field not at fault would count as missing.
  struct RecordCheck {
    std::string who;
    std::string path;
    ArraySizes sizes;
    const std::vector<std::string>& faulty;

    bool isFaulty(std::string_view field) const {
      return std::find(faulty.begin(), faulty.end(), field) != faulty.end();
    }
    // Empty, and not because its value was at fault.
    bool isMissing(std::string_view field) const {
      if (isFaulty(field)) return false;
      for (const auto& [name, size] : sizes.sizes) {
        if (name == field) return size == 0;
      }
      // A name that is not among the measured arrays counts as missing.
      return true;
    }
  };

  void checkExplosion(const SkillDatas& datas, const RecordCheck& check) {
    // The value is the first level that ends in an explosion, so anything from 3 up means none
    // does. When the file gives no value, the default in SkillDatas decides.
    if (datas.explodeInTheEndAtLevel >= static_cast<int>(kLevels)) return;
    const std::string level = std::to_string(datas.explodeInTheEndAtLevel);
    if (check.isMissing("lifeDuration")) {
      faults_.add(check.path + "/explodeInTheEndAtLevel",
                  check.who + "explodeInTheEndAtLevel " + level +
                      " needs a lifeDuration: the explosion comes at the end of life");
    }
    if (check.isMissing("explosionPrefab")) {
      faults_.add(check.path + "/explosionPrefab",
                  check.who + "explosionPrefab is empty; the levels from " + level + " end in an explosion");
      // With no entries there are no names to check; a missing `lifeDuration` has been reported
      // separately above.
      return;
    }
    // Levels below the first exploding one may leave the name blank. With the value 1, entry 0 may
    // be "", while entries 1 and 2 must be filled.
    checkNamesGiven(datas.explosionPrefab, check, "explosionPrefab",
                    static_cast<std::size_t>(datas.explodeInTheEndAtLevel));
  }

  // Each entry of `field` from level `from` on names something.
  void checkNamesGiven(const std::vector<std::string>& names, const RecordCheck& check,
                       std::string_view field, std::size_t from) {
    // In a faulty array the bad entries were left out and the rest moved up, so an index here
    // would name the wrong level.
    if (check.isFaulty(field)) return;
    for (std::size_t i = from; i < names.size(); ++i) {
      if (!names[i].empty()) continue;
      const std::string at = std::to_string(i);
      faults_.add(
          check.path + '/' + std::string(field) + '/' + at,
          check.who + std::string(field) + " entry " + at + " is empty; level " + at + " needs a name");
    }
  }

  Faults faults_;
  // Per entry, the fields whose values were at fault.
  std::vector<std::vector<std::string>> faultyFields_;
};

}  // namespace

SkillDataLoader::Result SkillDataLoader::loadFile(const std::filesystem::path& file) {
  // Binary mode keeps the platform from translating line endings, so the parser gets the file's
  // bytes as they are.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    // A file that cannot be opened is returned as an ordinary content error with an empty path, so
    // callers handle it the same way as a fault in the data.
    return {{}, {engine::ContentError{file.string(), "", "cannot read the skill data file", 0, 0}}};
  }
  return loadText(engine::ContentJson::read(in), file.string());
}

SkillDataLoader::Result SkillDataLoader::loadText(std::string_view text, const std::string& file) {
  // A fresh reader for each call, so no faults carry over from one text to the next. `file` is
  // used only to label the errors; nothing is opened here.
  return SkillFileReader(file).read(text);
}

}  // namespace Quorvex
