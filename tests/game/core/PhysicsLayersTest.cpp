/*
 * Loads layer definitions from JSON and checks the layer numbers they register and the errors they
 * produce. One test reads the real game content; the parameterized ones write a small broken text
 * to a temporary file and expect a single error with the file, the path of the field and a telling
 * part of the message.
 */
#include "game/core/PhysicsLayers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Layers.h"

namespace {

namespace fs = std::filesystem;

fs::path writeTemp(const std::string& name, const std::string& text) {
  // The case name keeps the files apart, and truncating replaces one left behind by a test that
  // stopped early.
  const fs::path file = fs::temp_directory_path() / ("quorvex-layers-" + name + ".json");
  std::ofstream(file, std::ios::trunc) << text;
  return file;
}

TEST(PhysicsLayersTest, TheGameContentNamesItsLayers) {
  Quorvex::PhysicsLayers layers;
  const auto errors = layers.Load(fs::path(QUORVEX_SOURCE_DIR) / "content" / Quorvex::PhysicsLayers::kFile);
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(errors.empty()) << errors.front().toString();
  EXPECT_GE(engine::Layers::nameToLayer("Enemy"), 8);
  EXPECT_GE(engine::Layers::nameToLayer("Decors"), 8);
}

struct BrokenCase {
  const char* name;
  const char* text;
  const char* path;
  const char* message;
};

class PhysicsLayersBrokenTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(PhysicsLayersBrokenTest, NamesTheFileAndTheField) {
  const BrokenCase& c = GetParam();
  Quorvex::PhysicsLayers layers;
  const fs::path file = writeTemp(c.name, c.text);
  const auto errors = layers.Load(file);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].file, file.string());
  EXPECT_EQ(errors[0].path, c.path);
  EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].message;
  fs::remove(file);
}

// Paths count from zero, so /ignoreCollisions/0 is the first pair. Custom layers must lie from 8
// to 31, and a built-in name such as Default cannot be given another number.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsLayersBrokenTest,
    ::testing::Values(
        BrokenCase{"NoLayers", R"({})", "/layers", "expected an object"},
        BrokenCase{"EngineLayer", R"({"layers": {"Mine": 3}})", "/layers/Mine", "from 8 to 31"},
        BrokenCase{"Renumbered", R"({"layers": {"Default": 9}})", "/layers/Default", "already number 0"},
        BrokenCase{"UnknownPair", R"({"layers": {"Enemy": 8}, "ignoreCollisions": [["Enemy", "Ghost"]]})",
                   "/ignoreCollisions/0", "unknown layer \"Ghost\""},
        BrokenCase{"BadPair", R"({"layers": {"Enemy": 8}, "ignoreCollisions": [["Enemy"]]})",
                   "/ignoreCollisions/0", "pair of layer names"}),
    [](const ::testing::TestParamInfo<BrokenCase>& param) { return std::string(param.param.name); });

}  // namespace
