/*
 * Checks that the bootstrapper builds the services object from a template file, and that the
 * static slots of QXBehaviour follow the components being made. The fixture registers the
 * component types, empties the slots and installs an in-memory preference store and the content
 * root before a test touches its world. ExecuteQXManager returns a list of errors, empty on
 * success, so the tests read either that list or what is left in the world. Slots, store and
 * content root are reached through static calls and outlive a test, which is why the fixture
 * resets them afterwards.
 */
#include "game/core/QXBootstrapper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/ContentRoot.h"
#include "engine/core/ComponentFactory.h"
#include "engine/core/World.h"
#include "engine/storage/MemoryPreferenceStore.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/GameComponents.h"
#include "game/core/QXBehaviour.h"
#include "game/enemies/Cam.h"
#include "game/player/Player.h"
#include "game/player/UpgradesManager.h"
#include "game/services/QXManager.h"
#include "game/world/ResourcesManager.h"

namespace {

using Quorvex::QXBehaviour;
using Quorvex::QXBootstrapper;
using Quorvex::Plumory::QXManager;
using ::testing::HasSubstr;

class QXBootstrapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Quorvex::RegisterGameComponents();
    QXBehaviour::ClearRegistry();
    engine::PreferenceStore::setCurrent(&store_);
    // The services template places the templates of its panels, read from the content root.
    engine::ContentRoot::set(QUORVEX_SOURCE_DIR "/content");
  }
  // The world quits while the store and the content root are still set, so components shutting
  // down can still reach them. The store pointer is cleared here because store_ dies with the
  // fixture.
  void TearDown() override {
    world_.quit();
    engine::ContentRoot::set({});
    engine::PreferenceStore::setCurrent(nullptr);
    QXBehaviour::ClearRegistry();
    if (!scratch_.empty()) std::filesystem::remove_all(scratch_);
  }

  // A content folder holding only QXManager.json with `text`.
  std::string contentWith(const std::string& text) {
    // The process id keeps test processes running side by side out of each other's folder. Calls
    // within one test share the folder and overwrite the same file.
    scratch_ = std::filesystem::temp_directory_path() / ("quorvex-bootstrap-" + std::to_string(getpid()));
    std::filesystem::create_directories(scratch_);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // bootstrapper reads it.
    std::ofstream(scratch_ / "QXManager.json") << text;
    return scratch_.string();
  }

  // The services keep their settings and counters in the preference store.
  engine::MemoryPreferenceStore store_;
  engine::World world_;
  std::filesystem::path scratch_;
};

TEST_F(QXBootstrapperTest, CreatesAPersistentServicesObjectFromTheGameContent) {
  const auto errors = QXBootstrapper::ExecuteQXManager(world_, QUORVEX_SOURCE_DIR "/content");
  ASSERT_TRUE(errors.empty()) << errors.front().toString();
  QXManager* services = QXManager::instance.get();
  ASSERT_NE(services, nullptr);
  EXPECT_EQ(services->gameObject().name(), "QXManager");
  EXPECT_EQ(QXBehaviour::qxManager(), services);

  // A Ref compares equal to null once its object is gone, which a plain pointer would not, so it
  // can still be tested after the unload.
  const engine::Ref<engine::GameObject> scenery = &world_.createGameObject("scenery");
  world_.unloadScene();
  world_.step(1.0f / 60.0f);
  EXPECT_EQ(QXManager::instance.get(), services);
  EXPECT_EQ(world_.find("scenery"), nullptr);
  EXPECT_EQ(scenery, nullptr);
}

TEST_F(QXBootstrapperTest, FaultyContentCreatesNothing) {
  struct Case {
    const char* name;
    std::string json;
    std::string path;
    std::string message;
  };
  const Case cases[] = {
      {"unknown type", R"({ "root": { "components": [ { "type": "QXManagr" } ] } })",
       "/root/components/0/type", "unknown component type"},
      {"no services component", R"({ "root": { "components": [ { "type": "Game" } ] } })", "/root",
       "holds no QXManager component"},
      {"syntax", R"({ "root": )", "", "unexpected end of input"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto errors = QXBootstrapper::ExecuteQXManager(world_, contentWith(c.json));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front().file, (scratch_ / "QXManager.json").string());
    EXPECT_EQ(errors.front().path, c.path);
    EXPECT_THAT(errors.front().message, HasSubstr(c.message));
    // The world is shared by the cases, so an object left by one of them would also fail the next.
    // The second case matters here: Game is a known type, yet nothing of it may remain.
    EXPECT_EQ(world_.objectCount(), 0u);
  }
}

TEST_F(QXBootstrapperTest, MissingTemplateIsReported) {
  const auto errors = QXBootstrapper::ExecuteQXManager(world_, "/nonexistent/content");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors.front().toString(), "/nonexistent/content/QXManager.json: no such file");
}

TEST_F(QXBootstrapperTest, EachRegistryClassMadeFromContentFillsOnlyItsOwnSlot) {
  using Slot = const engine::Object* (*)();
  const std::pair<const char*, Slot> slots[] = {
      {"Game", []() -> const engine::Object* { return QXBehaviour::game(); }},
      {"DataManager", []() -> const engine::Object* { return QXBehaviour::dataManager(); }},
      {"ResourcesManager", []() -> const engine::Object* { return QXBehaviour::resourcesManager(); }},
      {"UpgradesManager", []() -> const engine::Object* { return QXBehaviour::upgradesManager(); }},
      {"QXManager", []() -> const engine::Object* { return QXBehaviour::qxManager(); }},
      {"Player", []() -> const engine::Object* { return QXBehaviour::player(); }},
      {"Cam", []() -> const engine::Object* { return QXBehaviour::cam(); }},
  };
  for (const auto& [type, slot] : slots) {
    SCOPED_TRACE(type);
    // Without this, a slot filled by the previous type would be counted against the current one.
    QXBehaviour::ClearRegistry();
    std::unique_ptr<engine::Component> made = engine::ComponentFactory::instance().create(type);
    ASSERT_NE(made, nullptr);
    engine::GameObject& object = world_.createGameObject(type);
    const engine::Component& component = object.addComponent(std::move(made));
    for (const auto& [otherType, otherSlot] : slots) {
      // The names are compared as pointers. That works because both loops read the same array, so
      // equal pointers mean the same row. For Player, its own slot must hold the new component and
      // the other six must be null.
      EXPECT_EQ(otherSlot(), otherType == type ? &component : nullptr) << otherType;
    }
    world_.destroy(object);
    world_.step(1.0f / 60.0f);
  }
}

}  // namespace
