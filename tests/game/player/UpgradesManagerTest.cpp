/*
 * Tests how the skill table is loaded from disk, searched by name and validated. The fixture
 * resets state that outlives a single test, namely the behaviour registry, the content root and
 * the trace. A test that depends on the skill file sets the content root first and creates the
 * manager afterwards, since the file is read during creation. Results are then checked in the
 * manager's public table and in the trace lines kept in memory.
 */
#include "game/player/UpgradesManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/ContentRoot.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "game/player/SkillNames.h"

namespace {

using Quorvex::QXBehaviour;
using Quorvex::SkillDatas;
using Quorvex::UpgradesManager;
using ::testing::HasSubstr;

const std::filesystem::path kContent = std::filesystem::path(QUORVEX_SOURCE_DIR) / "content";

class UpgradesManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QXBehaviour::ClearRegistry();
    // The root is shared by the whole process, so a test that points it at a missing folder would
    // otherwise spoil the tests after it.
    savedRoot_ = engine::ContentRoot::path();
    engine::Trace::openMemory();
  }
  void TearDown() override {
    engine::Trace::close();
    engine::ContentRoot::set(savedRoot_);
    QXBehaviour::ClearRegistry();
  }

  UpgradesManager& create() {
    return world_.createGameObject("UpgradesManager").addComponent<UpgradesManager>();
  }

  bool traced(const std::string& text) const {
    for (const std::string& line : engine::Trace::lines()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  engine::World world_;
  std::filesystem::path savedRoot_;
};

SkillDatas withSpeed(float speed) {
  SkillDatas d;
  d.shootingSpeed = {speed, speed, speed};
  return d;
}

TEST_F(UpgradesManagerTest, WhenCreatedRegistersAndReadsTheSkillFileOfTheContentRoot) {
  engine::ContentRoot::set(kContent);
  UpgradesManager& manager = create();
  EXPECT_EQ(QXBehaviour::upgradesManager(), &manager);
  ASSERT_EQ(manager.skillsDatas.size(), Quorvex::SkillNames::COUNT);
  EXPECT_EQ(manager.skillsDatas[13].name, "BlackHole");
  const SkillDatas* fireBall = manager.GetDatas("FireBall");
  ASSERT_NE(fireBall, nullptr);
  // Comparing addresses shows that GetDatas hands out a pointer into skillsDatas itself, so
  // replacing the vector invalidates pointers taken earlier.
  EXPECT_EQ(fireBall, &manager.skillsDatas[0].element);
  EXPECT_TRUE(traced(R"("ev":"skills_loaded","skills":23)"));
}

TEST_F(UpgradesManagerTest, ABrokenOrMissingFileLeavesTheRegistryEmptyAndSaysSo) {
  engine::ContentRoot::set(kContent / "no-such-folder");
  UpgradesManager& manager = create();
  EXPECT_EQ(QXBehaviour::upgradesManager(), &manager);
  EXPECT_TRUE(manager.skillsDatas.empty());
  EXPECT_EQ(manager.GetDatas("FireBall"), nullptr);
  EXPECT_TRUE(traced(R"("ev":"skills_load_failed")"));
}

TEST_F(UpgradesManagerTest, GetDatasTakesTheFirstEntryWithExactlyThatName) {
  UpgradesManager& manager = create();
  // The assignment discards whatever creation loaded. With two FireBall entries, a speed of 16
  // means the first one won, and 99 would mean the last.
  manager.skillsDatas = {{"Laser", withSpeed(26)}, {"FireBall", withSpeed(16)}, {"FireBall", withSpeed(99)}};

  const SkillDatas* fireBall = manager.GetDatas("FireBall");
  ASSERT_NE(fireBall, nullptr);
  EXPECT_EQ(fireBall->shootingSpeedAt(0), 16.0f);
  EXPECT_EQ(fireBall, &manager.skillsDatas[1].element);

  // These differ from a real entry by case, by a trailing space, by being absent and by being
  // empty; none may match.
  for (const char* unknown : {"fireball", "FireBall ", "Ultimate", ""}) {
    EXPECT_EQ(manager.GetDatas(unknown), nullptr) << '"' << unknown << '"';
  }
  EXPECT_TRUE(traced(R"("ev":"skill_data_missing","skill":"fireball")"));
}

TEST_F(UpgradesManagerTest, ValidateAcceptsTheGamesContentAndListsTheFaultsOfAnother) {
  EXPECT_THAT(UpgradesManager::Validate(kContent), ::testing::IsEmpty());

  // A folder without the file yields exactly one error, and its text names the relative path that
  // was looked for.
  const std::vector<engine::ContentError> errors = UpgradesManager::Validate(kContent / "no-such-folder");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0].toString(), HasSubstr("Skills/Skills.json"));
}

}  // namespace
