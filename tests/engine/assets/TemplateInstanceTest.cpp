/*
 * Checks templates that place other templates as instances: pose, name, overrides, references
 * between objects, and the faults reported when a placement is wrong. The fixture writes an Enemy
 * template, and most tests then write a level that places it, load the level and look at the
 * object tree or the error lines. Two small components stand in for game code: one holds a number
 * and a reference, the other a colour. Their defaults differ from the template's values and the
 * overrides, so a wrong source of a value shows up. The last tests cover cycles, repeated
 * placement and placed files that do not parse.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ContentFolder.h"
#include "engine/assets/TemplateLoader.h"
#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"

namespace {

using engine::GameObject;
using engine::TemplateLoader;
using ::testing::HasSubstr;

// The speed tells where a value came from: 1 is the default of the class, 2 is from the Enemy
// template, and other numbers are overrides.
class Walker : public engine::Behaviour {
  ENGINE_COMPONENT(Walker)

 public:
  float speed = 1.0f;
  engine::Ref<GameObject> head;
  // These names are the keys that templates use under "fields" and in overrides, so changing one
  // here means changing the JSON texts below. The reference is written in JSON as a path to an
  // object.
  void reflect(engine::FieldVisitor& v) override {
    v.field("speed", speed);
    v.field("head", head, "GameObject");
  }
};

// The template sets no colour, so a head without an override keeps the white given here.
class Tint : public engine::Component {
  ENGINE_COMPONENT(Tint)

 public:
  glm::vec4 colour{1.0f};
  void reflect(engine::FieldVisitor& v) override { v.field("colour", colour); }
};

// The Walker on the root refers down to Body/Head, so every placed copy has a reference that must
// point into itself. Body has no component, which one of the fault cases relies on.
constexpr const char* kEnemy = R"({
  "name": "Enemy",
  "root": {
    "components": [ { "type": "Walker", "fields": { "speed": 2, "head": "Body/Head" } } ],
    "children": [ { "name": "Body", "children": [
      { "name": "Head", "components": [ { "type": "Tint" } ] } ] } ]
  }
})";

class TemplateInstanceTest : public ::testing::Test {
 protected:
  // The types must be registered before a load, as templates name their components by type.
  void SetUp() override {
    factory_.registerType<Walker>();
    factory_.registerType<Tint>();
    content_.write("Templates/Enemy.json", kEnemy);
  }

  // Each call overwrites the same level file. Its name matters: the expected faults contain
  // "Level.json" and chains that begin with "Level".
  TemplateLoader::Result load(const std::string& text) const {
    content_.write("Maps/Level.json", text);
    return TemplateLoader(factory_).loadFile(content_.root() / "Maps/Level.json");
  }
  // The path is relative to the object given, so the same "Body/Head" finds a different head in
  // each placed copy.
  static GameObject& child(const GameObject& object, const std::string& path) {
    engine::Transform* found = object.transform().find(path);
    EXPECT_NE(found, nullptr) << path;
    return found->gameObject();
  }

  ContentFolder content_;
  engine::ComponentFactory factory_;
};

TEST_F(TemplateInstanceTest, PlacesACopyWithItsPoseNameOverridesAndOwnReferences) {
  // The override key "." means the root of the placed copy, and other keys are paths below it. The
  // first instance is named by template name, the second by file path, and the second has neither
  // name nor overrides of its own.
  const TemplateLoader::Result result = load(R"({ "root": { "name": "Level", "children": [
    { "instance": "Enemy", "name": "Enemy1", "position": [1, 0, 5],
      "overrides": { ".": { "Walker": { "speed": 3.5 } },
                     "Body/Head": { "Tint": { "colour": [1, 0, 0, 1] } } } },
    { "instance": "Templates/Enemy.json" } ] } })");
  ASSERT_TRUE(result.ok()) << result.errors.front().toString();
  const GameObject& level = result.value->root();
  ASSERT_EQ(level.transform().childCount(), 2u);

  GameObject& first = child(level, "Enemy1");
  EXPECT_EQ(first.transform().localPosition(), glm::vec3(1, 0, 5));
  const auto* walker = first.getComponent<Walker>();
  ASSERT_NE(walker, nullptr);
  EXPECT_FLOAT_EQ(walker->speed, 3.5f);
  EXPECT_EQ(walker->head.get(), &child(first, "Body/Head")) << "references point into the placed copy";
  EXPECT_EQ(child(first, "Body/Head").getComponent<Tint>()->colour, glm::vec4(1, 0, 0, 1));

  GameObject& second = child(level, "Enemy");
  // The first copy's speed of 3.5 must not leak into the second.
  EXPECT_FLOAT_EQ(second.getComponent<Walker>()->speed, 2.0f) << "the template's own value";
  EXPECT_EQ(second.getComponent<Walker>()->head.get(), &child(second, "Body/Head"));
  EXPECT_EQ(child(second, "Body/Head").getComponent<Tint>()->colour, glm::vec4(1.0f));
}

TEST_F(TemplateInstanceTest, PlacedTemplatesMayPlaceOthers) {
  content_.write("Templates/Squad.json", R"({ "root": { "children": [
    { "instance": "Enemy", "name": "Left", "overrides": { ".": { "Walker": { "speed": 4 } } } } ] } })");
  // Neither Squad.json nor this placement gives a name, yet the object is found as "Squad", after
  // its file. The speed of 4 is set by Squad on the enemy it places and must survive Squad being
  // placed in turn.
  const TemplateLoader::Result result =
      load(R"({ "root": { "children": [ { "instance": "Squad", "position": [0, 2, 0] } ] } })");
  ASSERT_TRUE(result.ok()) << result.errors.front().toString();
  GameObject& left = child(result.value->root(), "Squad/Left");
  EXPECT_FLOAT_EQ(left.getComponent<Walker>()->speed, 4.0f);
  EXPECT_EQ(left.getComponent<Walker>()->head.get(), &child(left, "Body/Head"));
}

TEST_F(TemplateInstanceTest, ThePlacingTemplateReachesPlacedObjectsByTheirPaths) {
  content_.write("Templates/Holder.json", R"({ "root": { "components": [
    { "type": "Walker", "fields": { "head": "Squad/Left/Body/Head" } } ], "children": [
    { "name": "Squad", "children": [ { "instance": "Enemy", "name": "Left" } ] } ] } })");
  // Paths in a reference start at the root of the template that holds it, not at the component's
  // own object: Boss has no child "Enemies". That object also comes after Boss in the list, so the
  // reference must work whatever the order of the children.
  const TemplateLoader::Result result = load(R"({ "root": { "children": [
    { "name": "Boss", "components": [ { "type": "Walker", "fields": { "head": "Enemies/Big" } } ] },
    { "name": "Enemies", "children": [ { "instance": "Enemy", "name": "Big" } ] },
    { "instance": "Holder" } ] } })");
  ASSERT_TRUE(result.ok()) << result.errors.front().toString();
  const GameObject& level = result.value->root();
  EXPECT_EQ(child(level, "Boss").getComponent<Walker>()->head.get(), &child(level, "Enemies/Big"));
  const GameObject& holder = child(level, "Holder");
  // The path was written against Holder's own root, and it still has to lead into this copy once
  // Holder is a child of the level.
  EXPECT_EQ(holder.getComponent<Walker>()->head.get(), &child(holder, "Squad/Left/Body/Head"))
      << "a placed template reaches into the templates it places";
}

struct InstanceFault {
  const char* name;
  const char* placement;  // one child entry of the level's root
  const char* fault;      // what one fault line says
};

// Each placement becomes the sole child of the root, hence the index 0 in the paths. Faults in
// overrides are reported where they are written in the level, key by key, and not at the place in
// the Enemy template they would change. PlacesItself names the very file that the fixture writes
// the level to.
constexpr InstanceFault kFaults[] = {
    {"UnknownTemplate", R"({ "instance": "Ghost" })",
     "Level.json: /root/children/0/instance: expected the name of a template"},
    {"PlacesItself", R"({ "instance": "Maps/Level.json" })", "places itself: Level -> Level"},
    {"UnknownKey", R"({ "instance": "Enemy", "components": [] })",
     "/root/children/0/components: unknown key"},
    {"OverrideUnknownObject", R"({ "instance": "Enemy", "overrides": { "Legs": { "Tint": {} } } })",
     "/root/children/0/overrides/Legs: no object at \"Legs\""},
    {"OverrideMissingComponent", R"({ "instance": "Enemy", "overrides": { "Body": { "Tint": {} } } })",
     "/root/children/0/overrides/Body/Tint: the object at \"Body\" has no component \"Tint\""},
    {"OverrideUnknownField", R"({ "instance": "Enemy", "overrides": { ".": { "Walker": { "pace": 1 } } } })",
     "/root/children/0/overrides/./Walker/pace: unknown field \"pace\""},
    {"OverrideWrongKind",
     R"({ "instance": "Enemy", "overrides": { ".": { "Walker": { "speed": "fast" } } } })",
     "/root/children/0/overrides/./Walker/speed: expected a number"},
    {"OverrideBadReference",
     R"({ "instance": "Enemy", "overrides": { ".": { "Walker": { "head": "Nose" } } } })",
     "/root/children/0/overrides/./Walker/head: no object at \"Nose\""},
    {"InstanceNotString", R"({ "instance": 3 })", "/root/children/0/instance: expected a string"},
};

class InstanceFaultTest : public TemplateInstanceTest, public ::testing::WithParamInterface<InstanceFault> {};

TEST_P(InstanceFaultTest, NamesFilePathAndExpectation) {
  const TemplateLoader::Result result =
      load(std::string(R"({ "root": { "children": [ )") + GetParam().placement + " ] } }");
  ASSERT_FALSE(result.ok());
  std::string lines;
  // The lines are joined so that the expected text may be in any of them, whatever other faults
  // are reported.
  for (const auto& e : result.errors) lines += e.toString() + "\n";
  EXPECT_THAT(lines, HasSubstr(GetParam().fault));
}

INSTANTIATE_TEST_SUITE_P(Faults, InstanceFaultTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<InstanceFault>& c) {
                           return std::string(c.param.name);
                         });

TEST_F(TemplateInstanceTest, FaultsInsideAPlacedFileNameThatFile) {
  // A and B place each other, so the cycle closes in B, where A is placed for the second time;
  // that is why the chain reads Level -> A -> B -> A.
  content_.write("Templates/A.json", R"({ "root": { "children": [ { "instance": "B" } ] } })");
  content_.write("Templates/B.json", R"({ "root": { "children": [ { "instance": "A" } ],
    "components": [ { "type": "Tint", "fields": { "colour": 1 } } ] } })");
  const TemplateLoader::Result result = load(R"({ "root": { "children": [ { "instance": "A" } ] } })");
  std::string lines;
  for (const auto& e : result.errors) lines += e.toString() + "\n";
  EXPECT_THAT(lines, HasSubstr("B.json: /root/children/0/instance: the placed template \"A\" places itself: "
                               "Level -> A -> B -> A"));
  // The wrong colour in B is expected next to the cycle, so the first fault must not end the
  // checking of that file. Both paths count from B's own root.
  EXPECT_THAT(lines, HasSubstr("B.json: /root/components/0/fields/colour: expected an array of 4 numbers"));
}

// The bytes this process has read from files so far.
long bytesRead() {
  // The file holds pairs of a name ending in a colon and a number. Linux counts there what read
  // calls return, even when the data comes from the page cache, so a second read of a file shows
  // up.
  std::ifstream io("/proc/self/io");
  std::string key;
  long value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  // The caller checks for this value, so a system without the count fails with a clear message.
  return -1;
}

// A map places the same template many times (crates, hostages, enemies along its steps): each
// placed file is read and parsed once per load, however often it is placed, and every copy is
// still whole and its own.
TEST_F(TemplateInstanceTest, AFilePlacedManyTimesIsReadOnce) {
  // Spaces after the JSON text leave its meaning alone but make the file large enough to stand out
  // from the other reads.
  const std::string padding(200000, ' ');
  content_.write("Templates/Enemy.json", std::string(kEnemy) + padding);
  std::string children;
  for (int i = 0; i < 6; ++i) {
    if (i > 0) children += ", ";
    children += R"({ "instance": "Enemy", "name": "Enemy)" + std::to_string(i) + R"(" })";
  }
  const std::string level = R"({ "root": { "name": "Level", "children": [ )" + children + " ] } }";
  // The level is written here and not through load(), so that nothing but the loading lies between
  // the two counts.
  content_.write("Maps/Level.json", level);
  const long before = bytesRead();
  const TemplateLoader::Result result =
      TemplateLoader(factory_).loadFile(content_.root() / "Maps/Level.json");
  const long read = bytesRead() - before;
  ASSERT_TRUE(result.ok()) << result.errors.front().toString();
  ASSERT_GE(before, 0) << "no /proc/self/io";
  // One read costs a little over 200000 bytes, while two would cost more than the 400000 allowed,
  // as the template's text comes on top of the padding each time.
  EXPECT_LT(read, 2 * static_cast<long>(padding.size())) << "the placed file was read more than once";
  const GameObject& root = result.value->root();
  ASSERT_EQ(root.transform().childCount(), 6u);
  for (int i = 0; i < 6; ++i) {
    GameObject& enemy = child(root, "Enemy" + std::to_string(i));
    EXPECT_EQ(enemy.getComponent<Walker>()->head.get(), &child(enemy, "Body/Head"));
  }
}

// A placed file that does not parse says so at each placement, as before it was kept.
TEST_F(TemplateInstanceTest, APlacedFileThatDoesNotParseIsAFaultAtEachPlacement) {
  // The text ends before the root's value, so parsing fails rather than a later check.
  content_.write("Templates/Broken.json", R"({ "root": )");
  const TemplateLoader::Result result = load(R"({ "root": { "children": [
    { "instance": "Broken" }, { "instance": "Broken" } ] } })");
  ASSERT_FALSE(result.ok());
  long broken = 0;
  // Each error that mentions the file adds one, so the two placements must give exactly two such
  // errors.
  for (const auto& e : result.errors) broken += e.toString().find("Broken.json") != std::string::npos;
  EXPECT_EQ(broken, 2);
}

}  // namespace
