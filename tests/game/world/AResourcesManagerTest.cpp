/*
 * Checks the static loaders of AResourcesManager, its deferred asset sweep, and the name tables
 * that ResourcesManager builds from its fields. The fixture points the content root at the
 * generated folder, switches resource logging on, and captures log lines and trace events in
 * memory, so a test can compare what a loader returned with what it reported. The log stream and
 * the trace keep growing during a test, so later checks count the lines of earlier calls too. The
 * sweep and the name tables need a component in the world, while the loaders are called without
 * one.
 */
#include "game/world/AResourcesManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "CatalogueContent.h"
#include "engine/assets/ContentRoot.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "game/core/GameComponents.h"
#include "game/services/QXManager.h"
#include "game/world/ResourcesManager.h"

namespace {

using Quorvex::AResourcesManager;

// Asks for the asset sweep when told to.
class SweepingResources : public AResourcesManager {
  ENGINE_COMPONENT(SweepingResources)

 public:
  // Raises the flag inherited from AResourcesManager and does nothing else; the unloading itself
  // waits for a world step.
  void RequestSweep() { _needUnload = true; }
};

class AResourcesManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Quorvex::RegisterGameComponents();
    // Names such as "Tables" or "Json/Counts.json" are resolved under this folder, so it has to be
    // set before the first load.
    engine::ContentRoot::set(catalogue_test::ContentFolder());
    services = &world.createGameObject("QXManager").addComponent<Quorvex::Plumory::QXManager>();
    // Without this flag the loaders stay silent and the comparisons with LogLines() would find an
    // empty list.
    services->qxConfig.activeLogs = AResourcesManager::RESOURCE_LOGS;
    engine::Log::setOutput(&log);
    engine::Trace::openMemory();
  }
  void TearDown() override {
    engine::Trace::close();
    // The log output points at a member of the fixture, so it is detached before that stream is
    // destroyed.
    engine::Log::setOutput(nullptr);
    world.quit();
    Quorvex::QXBehaviour::ClearRegistry();
  }
  // Splits the whole captured text again on each call, so indexes count from the start of the test
  // and not from the previous call.
  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    std::istringstream in(log.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  int TraceCount(const std::string& event) const {
    int count = 0;
    // The quotes are part of the search, so an event whose name merely contains the wanted one is
    // not counted.
    for (const std::string& line : engine::Trace::lines())
      count += line.find("\"" + event + "\"") != std::string::npos;
    return count;
  }

  engine::World world;
  Quorvex::Plumory::QXManager* services = nullptr;
  std::ostringstream log;
};

TEST_F(AResourcesManagerTest, LoadIteratorStopsAtTheFirstMissingNumberAndSaysHowMany) {
  // Counting starts at 2 and the folder's characters end at 4, so number 5 is the first miss and
  // three templates come back.
  const auto characters = AResourcesManager::LoadIterator<engine::Template>("Characters/Character", 2);
  EXPECT_EQ(characters.size(), 3u) << "numbers 2, 3 and 4";
  EXPECT_EQ(LogLines(), std::vector<std::string>{
                            "info: [Plumory - Ressource Loader] [Characters/Character] : 3 Template load !"});
}

TEST_F(AResourcesManagerTest, LoadDictionaryNamesEveryAssetOfTheFolder) {
  const auto tables = AResourcesManager::LoadDictionary<engine::Template>("Tables");
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_TRUE(tables.count("Bear") == 1 && tables.count("PuffEffect") == 1);
  EXPECT_EQ(LogLines(),
            std::vector<std::string>{"info: [Plumory - Ressource Loader] [Tables] : 2 Template load !"});
}

TEST_F(AResourcesManagerTest, LoadJsonDecodesOrSaysWhatIsMissing) {
  // The folder is shared by the whole test program, so these files stay there for later tests.
  catalogue_test::WriteFile("Json/Counts.json", "[3, 5, 8]");
  catalogue_test::WriteFile("Json/Broken.json", "[3, 5,");
  EXPECT_EQ(AResourcesManager::LoadJson<std::vector<int>>("Json/Counts.json"), (std::vector<int>{3, 5, 8}));
  EXPECT_EQ(AResourcesManager::LoadJson<std::vector<int>>("Json/Absent.json"), std::nullopt);
  EXPECT_EQ(LogLines(), std::vector<std::string>{
                            "info: [Plumory - Ressource Loader] [JSON]: Json/Absent.json not found !"});
  EXPECT_EQ(AResourcesManager::LoadJson<std::vector<int>>("Json/Broken.json"), std::nullopt);
  EXPECT_EQ(AResourcesManager::LoadJson<std::string>("Json/Counts.json"), std::nullopt) << "wrong type";
  const std::vector<std::string> lines = LogLines();
  // One line is left from the absent file, then one each for the broken text and the wrong type;
  // the successful load adds none.
  ASSERT_EQ(lines.size(), 3u);
  // rfind with position 0 is a prefix test: it can match at the very start of the line and nowhere
  // else.
  EXPECT_EQ(lines[1].rfind("error: [RESOURCES] Json/Broken.json:1:", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2].rfind("error: [RESOURCES] Json/Counts.json", 0), 0u) << lines[2];
}

TEST_F(AResourcesManagerTest, ResourceLinesNeedTheResourceFlag) {
  services->qxConfig.activeLogs = 2;
  AResourcesManager::LoadIterator<engine::Template>("Characters/Character", 0);
  AResourcesManager::LoadJson<int>("Json/Absent.json");
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(AResourcesManagerTest, TheSweepRunsOnceOnTheNextFrame) {
  auto& resources = world.createGameObject("Resources").addComponent<SweepingResources>();
  resources.RequestSweep();
  EXPECT_EQ(TraceCount("assets_unloaded"), 0);
  world.step(1.0f / 60.0f);
  // A second step would show a repeated sweep if the request stayed set after the first one.
  world.step(1.0f / 60.0f);
  EXPECT_EQ(TraceCount("assets_unloaded"), 1);
}

TEST_F(AResourcesManagerTest, NameTablesFindTheirTemplatesByExactName) {
  engine::GameObject& object = world.createGameObject("ResourcesManager");
  // The object stays inactive until its fields are filled, because activation is when the names
  // are turned into templates.
  object.setActive(false);
  auto& resources = object.addComponent<Quorvex::ResourcesManager>();
  struct Fields : engine::FieldVisitorBase {
    using FieldVisitorBase::field;
    // Fills the two string lists through reflection, as content would; the using-declaration keeps
    // the other overloads of field visible beside this override.
    void field(std::string_view name, std::vector<std::string>& value) override {
      if (name == "prefabs") value = {"Tables/Bear"};
      if (name == "fxPrefab") value = {"Tables/PuffEffect", "Tables/Absent"};
    }
  } fields;
  resources.reflect(fields);
  object.setActive(true);
  ASSERT_NE(resources.GetPrefab("Bear"), nullptr);
  EXPECT_EQ(resources.GetPrefab("Bear")->name(), "Bear");
  EXPECT_EQ(resources.GetPrefab("bear"), nullptr) << "names are case-sensitive";
  EXPECT_NE(resources.GetFxPrefab("PuffEffect"), nullptr);
  EXPECT_EQ(resources.GetSkill("Bear"), nullptr);
  EXPECT_EQ(resources.GetExplosion("Bear"), nullptr);
  // Of the three names, "Tables/Absent" has no file; it costs one error that names file and field,
  // and PuffEffect in the same list still loads.
  ASSERT_EQ(resources.ContentErrors().size(), 1u);
  EXPECT_EQ(resources.ContentErrors()[0].file, "Tables/Absent");
  EXPECT_NE(resources.ContentErrors()[0].message.find("fxPrefab"), std::string::npos);
}

}  // namespace
