/*
 * Checks the reading of a template file into objects, transforms, components and references, and
 * the faults reported when a file is wrong. A test hands JSON text to the fixture, which writes it
 * to a temporary folder of its own and loads it through a factory that knows two component types.
 * Good input is compared object by object, also after instantiating it twice in a world. Faulty
 * input is mostly driven by a table that expects one fault with its exact path, while separate
 * tests cover several faults at once, syntax errors and a missing file.
 */
#include "engine/assets/TemplateLoader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace {

using engine::ContentError;
using engine::GameObject;
using engine::Ref;
using engine::TemplateLoader;
using ::testing::HasSubstr;

// A plain component, not a behaviour, so it has no "enabled" switch; one fault case depends on
// that. It also serves as the target type for component references.
class Marker : public engine::Component {
  ENGINE_COMPONENT(Marker)

 public:
  int id = 0;
  void reflect(engine::FieldVisitor& v) override { v.field("id", id); }
};

enum class Gait { Walk, Run, Fly };
// Names stand in the order of the enumerators, since a name is matched to a value by its position:
// "Fly" is entry 2, as is Gait::Fly. Keep both lists in step.
constexpr std::string_view kGaitNames[] = {"Walk", "Run", "Fly"};

// Has a field for each kind of value these tests read: scalars, text, vectors, a rotation, lists,
// an enumeration, and references to an object, a transform and a component. The defaults differ
// from the values in kRig, so a field that is skipped in reading shows up as a failed comparison.
class Mover : public engine::Behaviour {
  ENGINE_COMPONENT(Mover)

 public:
  bool loud = false;
  int count = 0;
  float speed = 1.0f;
  std::string label;
  glm::vec2 size{0.0f};
  glm::vec3 offset{0.0f};
  glm::vec4 tint{0.0f};
  // The scalar part comes first in this constructor, so these numbers mean no rotation.
  glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
  std::vector<int> steps;
  std::vector<float> weights;
  std::vector<std::string> words;
  Gait gait = Gait::Walk;
  Ref<GameObject> target;
  Ref<engine::Transform> anchor;
  Ref<Marker> marker;
  std::vector<Ref<Marker>> markers;

  // The order of the calls is visible in messages: the unknown field case expects "fields of
  // Mover: loud, count, speed,". The string keys are the ones used in the JSON, so renaming a key
  // breaks the texts and not the build.
  void reflect(engine::FieldVisitor& v) override {
    v.field("loud", loud);
    v.field("count", count);
    v.field("speed", speed);
    v.field("label", label);
    v.field("size", size);
    v.field("offset", offset);
    v.field("tint", tint);
    v.field("turn", turn);
    v.field("steps", steps);
    v.field("weights", weights);
    v.field("words", words);
    v.field("gait", gait, kGaitNames);
    // The last argument is the type name used in messages such as "has no Marker" or "expected a
    // path to Transform".
    v.field("target", target, "GameObject");
    v.field("anchor", anchor, "Transform");
    v.field("marker", marker, "Marker");
    v.field("markers", markers, "Marker");
  }
};

constexpr int kEnemyLayer = 9;

class TemplateLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static, so the number keeps rising from test to test in one process, and the process id
    // separates runs that go on at the same time.
    static int counter = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("quorvex-templates-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    std::filesystem::create_directories(dir_);
    // Types must be known before a load, as a type missing from the factory is reported as a
    // fault. The layer name is needed as well: kRig's "Enemy" has to resolve to 9.
    factory_.registerType<Mover>();
    factory_.registerType<Marker>();
    engine::Layers::define(kEnemyLayer, "Enemy");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The stream is a temporary, closed at the end of its statement, so the text is on disk before
  // the returned path is opened.
  std::filesystem::path write(const std::string& name, const std::string& text) const {
    const std::filesystem::path file = dir_ / name;
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }
  // The file name matters to the result: its stem is the default template name, and the full path
  // appears in each fault.
  TemplateLoader::Result load(const std::string& text, const std::string& name = "Rig.json") const {
    return TemplateLoader(factory_).loadFile(write(name, text));
  }

  std::filesystem::path dir_;
  engine::ComponentFactory factory_;
};

// Uses values that cannot be mistaken for defaults. Reference paths start at the root, so
// "Body/Head" names the grandchild. Body and Head both carry a Marker, with ids 1 and 2, so a
// reference that lands on the wrong one is noticed. The null in "markers" checks that an empty
// entry keeps its place in the list.
constexpr const char* kRig = R"({
  "name": "Rig",
  "root": {
    "name": "RigRoot", "tag": "Player", "layer": "Enemy",
    "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
    "components": [
      { "type": "Mover", "enabled": false, "fields": {
          "loud": true, "count": -7, "speed": 2.5, "label": "ninja",
          "size": [1, 2], "offset": [3, 4, 5], "tint": [0.1, 0.2, 0.3, 0.4], "turn": [0, 0, 90],
          "steps": [1, 2, 3], "weights": [0.5, 1], "words": ["a", "b"], "gait": "Fly",
          "target": "Body/Head", "anchor": "Body", "marker": "Body/Head",
          "markers": ["Body", null, "Body/Head"] } }
    ],
    "children": [
      { "name": "Body", "active": false, "position": [0, 1, 0],
        "components": [ { "type": "Marker", "fields": { "id": 1 } } ],
        "children": [
          { "name": "Head", "tag": "Head", "components": [ { "type": "Marker", "fields": { "id": 2 } } ] }
        ] },
      { "name": "Tail" }
    ]
  }
})";

// Joins the faults so that a failed assertion shows them all.
std::string lines(const std::vector<ContentError>& errors) {
  std::string out;
  for (const ContentError& e : errors) out += e.toString() + "\n";
  return out;
}

// Rotations go through sines and cosines, so exact equality would fail on rounding.
void expectNear(const glm::vec3& actual, const glm::vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(TemplateLoaderTest, ReadsHierarchyObjectsTransformsAndFields) {
  const TemplateLoader::Result result = load(kRig);
  ASSERT_TRUE(result.ok()) << lines(result.errors);
  const engine::Template& t = *result.value;
  EXPECT_EQ(t.name(), "Rig");

  GameObject& root = t.root();
  EXPECT_EQ(root.name(), "RigRoot");
  EXPECT_EQ(root.tag(), "Player");
  EXPECT_EQ(root.layer(), kEnemyLayer);
  EXPECT_TRUE(root.activeSelf());
  expectNear(root.transform().localPosition(), {1, 2, 3});
  expectNear(root.transform().localScale(), {2, 2, 2});
  // Rotation is given in degrees: (0, 0, 1) turned by 90 about y becomes (1, 0, 0).
  expectNear(root.transform().forward(), {1, 0, 0});

  ASSERT_EQ(root.transform().childCount(), 2u);
  GameObject& body = root.transform().child(0).gameObject();
  EXPECT_EQ(body.name(), "Body");
  EXPECT_FALSE(body.activeSelf());
  // The root's layer and tag are not passed on: a child that names neither gets the defaults.
  EXPECT_EQ(body.layer(), engine::Layers::kDefault);
  EXPECT_EQ(body.tag(), "Untagged");
  // Children keep the order of the document, which makes access by index valid here.
  EXPECT_EQ(root.transform().child(1).gameObject().name(), "Tail");
  GameObject& head = body.transform().child(0).gameObject();
  EXPECT_EQ(head.tag(), "Head");
  EXPECT_EQ(head.getComponent<Marker>()->id, 2);

  const Mover* mover = root.getComponent<Mover>();
  ASSERT_NE(mover, nullptr);
  EXPECT_FALSE(mover->enabled());
  EXPECT_TRUE(mover->loud);
  EXPECT_EQ(mover->count, -7);
  EXPECT_FLOAT_EQ(mover->speed, 2.5f);
  EXPECT_EQ(mover->label, "ninja");
  EXPECT_EQ(mover->size, glm::vec2(1, 2));
  EXPECT_EQ(mover->offset, glm::vec3(3, 4, 5));
  EXPECT_EQ(mover->tint, glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
  // "turn" is [0, 0, 90], a quarter turn about z, which takes the x axis to the y axis.
  expectNear(mover->turn * glm::vec3(1, 0, 0), {0, 1, 0});
  EXPECT_EQ(mover->steps, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(mover->weights, (std::vector<float>{0.5f, 1.0f}));
  EXPECT_EQ(mover->words, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(mover->gait, Gait::Fly);
  EXPECT_EQ(mover->target.get(), &head);
  EXPECT_EQ(mover->anchor.get(), &body.transform());
  EXPECT_EQ(mover->marker.get(), head.getComponent<Marker>());
  ASSERT_EQ(mover->markers.size(), 3u);
  EXPECT_EQ(mover->markers[0].get(), body.getComponent<Marker>());
  // The null entry stays as an empty reference, so the list keeps 3 elements and Head's marker
  // stays at index 2.
  EXPECT_EQ(mover->markers[1], nullptr);
  EXPECT_EQ(mover->markers[2].get(), head.getComponent<Marker>());
}

// References in the template point at the template's own objects. Instantiating must redirect them
// into the new copy, otherwise both copies would share one target. Layer, enabled state and active
// state are checked again because they have to be carried over as well.
TEST_F(TemplateLoaderTest, EachInstanceReferencesItsOwnCopy) {
  const TemplateLoader::Result result = load(kRig);
  ASSERT_TRUE(result.ok()) << lines(result.errors);
  engine::World world;
  GameObject& first = world.instantiate(*result.value);
  GameObject& second = world.instantiate(*result.value);

  for (GameObject* copy : {&first, &second}) {
    SCOPED_TRACE(copy == &first ? "first copy" : "second copy");
    // The expected objects are found by walking down from this copy, so a reference into the
    // template or into the other copy fails the comparisons.
    GameObject& body = copy->transform().child(0).gameObject();
    GameObject& head = body.transform().child(0).gameObject();
    const Mover* mover = copy->getComponent<Mover>();
    EXPECT_EQ(copy->layer(), kEnemyLayer);
    EXPECT_FALSE(mover->enabled());
    EXPECT_FALSE(body.activeSelf());
    EXPECT_EQ(mover->gait, Gait::Fly);
    EXPECT_EQ(mover->target.get(), &head);
    EXPECT_EQ(mover->anchor.get(), &body.transform());
    EXPECT_EQ(mover->marker.get(), head.getComponent<Marker>());
    EXPECT_EQ(mover->markers[2].get(), head.getComponent<Marker>());
  }
}

// Neither the template nor its root is named, so both take the stem of Crate.json. The reference
// "." means the root itself.
TEST_F(TemplateLoaderTest, RootNameAndTemplateNameDefault) {
  const TemplateLoader::Result result = load(
      R"({ "root": { "components": [ { "type": "Mover", "fields": { "target": "." } } ] } })", "Crate.json");
  ASSERT_TRUE(result.ok()) << lines(result.errors);
  EXPECT_EQ(result.value->name(), "Crate");
  EXPECT_EQ(result.value->root().name(), "Crate");
  EXPECT_EQ(result.value->root().getComponent<Mover>()->target.get(), &result.value->root());
}

// One row holds a whole document with a single fault, the exact path expected, and a part of the
// expected message.
struct BrokenCase {
  const char* name;
  std::string json;
  std::string path;
  std::string message;
};

// Found by GoogleTest when it prints a parameter, so a failure shows the short name and not the
// whole struct.
void PrintTo(const BrokenCase& c, std::ostream* os) {
  *os << c.name;
}

// A root with a Mover whose component entry is `component`, above Body/Head (each with a Marker).
std::string withComponent(const std::string& component) {
  // `component` is raw JSON placed as the sole entry of the root's list, so its faults lie under
  // /root/components/0. The objects below give the reference cases something to find.
  return R"({ "root": { "name": "R", "components": [ )" + component +
         R"( ], "children": [ { "name": "Body", "components": [ { "type": "Marker" } ],
               "children": [ { "name": "Head", "components": [ { "type": "Marker" } ] } ] } ] } })";
}
// `fields` is the inside of the object, without braces: "speed": "fast" leads to the path
// /root/components/0/fields/speed.
std::string withFields(const std::string& fields) {
  return withComponent(R"({ "type": "Mover", "fields": { )" + fields + " } }");
}

class BrokenTemplateTest : public TemplateLoaderTest, public ::testing::WithParamInterface<BrokenCase> {};

// Exactly one fault is required, so a mistake must not set off follow-up reports, and a row must
// not contain a second mistake. A single fault is also enough to withhold the template.
TEST_P(BrokenTemplateTest, ReportsPathAndExpectation) {
  const BrokenCase& c = GetParam();
  const TemplateLoader::Result result = load(c.json);
  EXPECT_EQ(result.value, nullptr);
  ASSERT_EQ(result.errors.size(), 1u) << lines(result.errors);
  const ContentError& error = result.errors.front();
  // The fixture's default file name is used here, so rows that mention the default root name
  // expect "Rig".
  EXPECT_EQ(error.file, (dir_ / "Rig.json").string());
  EXPECT_EQ(error.path, c.path);
  EXPECT_THAT(error.message, HasSubstr(c.message));
  // Zero means no position: faults found after parsing are located by path, unlike syntax errors.
  EXPECT_EQ(error.line, 0);
}

// Paths follow JSON Pointer, where "~" is written ~0 and "/" is written ~1, so the key "a/b~"
// appears as a~1b~0. A wrong value is reported at its own place, down to the list index; a missing
// key is reported at the object that lacks it. 3000000000 is above 2147483647 and so does not fit
// in 32 bits. For duplicate siblings the later one, index 2, is at fault. "Head" alone fails as a
// reference because Head lies under Body and needs its full path.
const BrokenCase kBrokenCases[] = {
    {"UnknownComponentType", withComponent(R"({ "type": "Mover2" })"), "/root/components/0/type",
     "unknown component type \"Mover2\""},
    {"UnknownField", withFields(R"("sped": 3)"), "/root/components/0/fields/sped",
     "unknown field \"sped\"; fields of Mover: loud, count, speed,"},
    {"UnknownFieldOfComponentWithout",
     withComponent(R"({ "type": "Marker", "fields": { "id": 1, "x": 2 } })"), "/root/components/0/fields/x",
     "fields of Marker: id"},
    {"FieldKeyIsEscapedInPath", withFields(R"("a/b~": 1)"), "/root/components/0/fields/a~1b~0",
     "unknown field"},
    {"StringForFloat", withFields(R"("speed": "fast")"), "/root/components/0/fields/speed",
     "expected a number, found \"fast\""},
    {"FractionForInt", withFields(R"("count": 2.5)"), "/root/components/0/fields/count",
     "expected an integer, found 2.5"},
    {"IntOutOfRange", withFields(R"("count": 3000000000)"), "/root/components/0/fields/count",
     "expected an integer that fits in 32 bits"},
    {"NumberForBool", withFields(R"("loud": 1)"), "/root/components/0/fields/loud",
     "expected a boolean, found 1"},
    {"ShortVector", withFields(R"("offset": [1, 2])"), "/root/components/0/fields/offset",
     "expected an array of 3 numbers, found an array of 2 elements"},
    {"BadVectorElement", withFields(R"("tint": [1, 2, null, 4])"), "/root/components/0/fields/tint/2",
     "expected a number, found null"},
    {"BadListElement", withFields(R"("steps": [1, "x", 3])"), "/root/components/0/fields/steps/1",
     "expected an integer, found \"x\""},
    {"ListNotArray", withFields(R"("words": "a")"), "/root/components/0/fields/words", "expected an array"},
    {"UnknownEnumerator", withFields(R"("gait": "Swim")"), "/root/components/0/fields/gait",
     "expected one of Walk, Run, Fly, found \"Swim\""},
    {"EnumByNumber", withFields(R"("gait": 1)"), "/root/components/0/fields/gait",
     "expected one of Walk, Run, Fly"},
    {"UnresolvedReference", withFields(R"("target": "Body/Hed")"), "/root/components/0/fields/target",
     "no object at \"Body/Hed\" in this template"},
    {"ReferenceToObjectWithoutType", withFields(R"("marker": ".")"), "/root/components/0/fields/marker",
     "the object at \".\" has no Marker"},
    {"ReferenceNotAPath", withFields(R"("anchor": 4)"), "/root/components/0/fields/anchor",
     "expected a path to Transform in this template, or null"},
    {"BadReferenceListElement", withFields(R"("markers": ["Body", ["Head"]])"),
     "/root/components/0/fields/markers/1", "expected a path to Marker"},
    {"UnresolvedReferenceListElement", withFields(R"("markers": ["Body", "Head"])"),
     "/root/components/0/fields/markers/1", "no object at \"Head\""},
    {"FieldsNotObject", withComponent(R"({ "type": "Mover", "fields": [] })"), "/root/components/0/fields",
     "expected an object of field values"},
    {"EnabledOnComponent", withComponent(R"({ "type": "Marker", "enabled": true })"),
     "/root/components/0/enabled", "Marker is not a behaviour"},
    {"MissingComponentType", withComponent(R"({ "fields": {} })"), "/root/components/0", "missing \"type\""},
    {"UnknownComponentKey", withComponent(R"({ "type": "Marker", "feilds": {} })"),
     "/root/components/0/feilds", "unknown key; expected one of: type, enabled, fields"},
    {"DuplicateSibling",
     R"({ "root": { "children": [ { "name": "A" }, { "name": "B" }, { "name": "A" } ] } })",
     "/root/children/2/name", "duplicate name \"A\" among the children of \"Rig\""},
    {"MissingChildName", R"({ "root": { "children": [ { "tag": "x" } ] } })", "/root/children/0",
     "missing \"name\""},
    {"NameWithSlash", R"({ "root": { "children": [ { "name": "a/b" } ] } })", "/root/children/0/name",
     "expected a non-empty name without '/'"},
    {"UnknownLayer", R"({ "root": { "layer": "Nope" } })", "/root/layer",
     "expected the name of a defined layer, found \"Nope\""},
    {"UnknownObjectKey", R"({ "root": { "postion": [0, 0, 0] } })", "/root/postion",
     "unknown key; expected one of"},
    {"PositionNotArray", R"({ "root": { "position": "up" } })", "/root/position",
     "expected an array of 3 numbers"},
    {"ActiveNotBool", R"({ "root": { "active": "yes" } })", "/root/active", "expected a boolean"},
    {"ChildNotObject", R"({ "root": { "children": [ 3 ] } })", "/root/children/0", "expected an object"},
    {"DeepFieldPath",
     R"({ "root": { "children": [ { "name": "A", "children": [ { "name": "B",
          "components": [ { "type": "Marker" }, { "type": "Mover", "fields": { "speed": true } } ] } ] } ] } })",
     "/root/children/0/children/0/components/1/fields/speed", "expected a number, found true"},
    {"MissingRoot", R"({ "name": "Rig" })", "", "missing \"root\""},
    {"UnknownTopLevelKey", R"({ "root": {}, "extra": 1 })", "/extra",
     "unknown key; expected one of: name, root"},
    {"DocumentNotObject", "[1, 2]", "", "expected an object with \"name\" and \"root\""},
};

// The row's name becomes part of the test name, so it must be unique and made of characters valid
// in an identifier.
INSTANTIATE_TEST_SUITE_P(Faults, BrokenTemplateTest, ::testing::ValuesIn(kBrokenCases),
                         [](const ::testing::TestParamInfo<BrokenCase>& param) {
                           return std::string(param.param.name);
                         });

// Faults come in document order, references last (they are resolved once the hierarchy exists).
TEST_F(TemplateLoaderTest, CollectsEveryFaultOfAFile) {
  // Six faults in one file. The unknown type "Ghost" must not stop the reading of the Mover after
  // it, and the second "A" is still read far enough to report its short "scale". The unresolved
  // "target" stands before the children in the text but comes last in the result.
  const TemplateLoader::Result result = load(R"({ "root": {
      "layer": "Nope",
      "components": [ { "type": "Ghost" }, { "type": "Mover", "fields": { "speed": "x", "target": "Nowhere" } } ],
      "children": [ { "name": "A" }, { "name": "A", "scale": [1] } ] } })");
  EXPECT_EQ(result.value, nullptr);
  // Only paths are compared, in order, so a change of wording does not break this test but a
  // change of order does.
  std::vector<std::string> paths;
  for (const ContentError& e : result.errors) paths.push_back(e.path);
  EXPECT_EQ(paths, (std::vector<std::string>{"/root/layer", "/root/components/0/type",
                                             "/root/components/1/fields/speed", "/root/children/1/name",
                                             "/root/children/1/scale", "/root/components/1/fields/target"}));
}

TEST_F(TemplateLoaderTest, SyntaxErrorGivesLineAndColumn) {
  // On the third line, four spaces, the six characters of "name" with its quotes, a colon and a
  // space fill columns 1 to 12, so the stray character is at column 13.
  const TemplateLoader::Result result = load("{\n  \"root\": {\n    \"name\": @\n  }\n}\n");
  ASSERT_EQ(result.errors.size(), 1u);
  const ContentError& error = result.errors.front();
  EXPECT_EQ(error.line, 3);
  EXPECT_EQ(error.column, 13);
  // Text that does not parse has no structure to point into, so the path is empty and the position
  // takes its place.
  EXPECT_EQ(error.path, "");
  EXPECT_THAT(error.message, HasSubstr("invalid literal"));
  // The JSON library's own exception prefix must be kept out of the message shown to the user.
  EXPECT_THAT(error.message, ::testing::Not(HasSubstr("json.exception")));
  // With a position the form is file:line:column: message, which differs from the path form used
  // for other faults.
  EXPECT_EQ(error.toString(), (dir_ / "Rig.json").string() + ":3:13: " + error.message);
}

TEST_F(TemplateLoaderTest, EmptyFileIsASyntaxError) {
  const TemplateLoader::Result result = load("");
  ASSERT_EQ(result.errors.size(), 1u);
  EXPECT_EQ(result.errors.front().line, 1);
  EXPECT_THAT(result.errors.front().message, HasSubstr("unexpected end of input"));
}

TEST_F(TemplateLoaderTest, MissingFile) {
  // Loads directly, since load() would create the file. With neither path nor position, the text
  // is the file name and the message.
  const TemplateLoader::Result result = TemplateLoader(factory_).loadFile(dir_ / "Absent.json");
  ASSERT_EQ(result.errors.size(), 1u);
  EXPECT_EQ(result.errors.front().toString(), (dir_ / "Absent.json").string() + ": no such file");
}

TEST(ContentErrorTest, OneLinePerFault) {
  // The two zeros mean no position. The extra parentheses keep the commas inside the braces from
  // being read as separate macro arguments.
  EXPECT_EQ((ContentError{"a.json", "/root/tag", "expected a string, found 3", 0, 0}).toString(),
            "a.json: /root/tag: expected a string, found 3");
  // An empty path is left out together with its separator, so no double colon appears.
  EXPECT_EQ((ContentError{"a.json", "", "missing \"root\"", 0, 0}).toString(), "a.json: missing \"root\"");
}

}  // namespace
