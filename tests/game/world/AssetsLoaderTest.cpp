/*
 * Checks a loader that finds assets by key, answers repeated requests from what it holds and
 * releases its assets in reverse order of loading. Each load writes its answer into an Outcome,
 * and the tests step the world so that the asset system can finish before they read it. Releases
 * are seen through the in-memory trace, which the fixture opens before each test and closes after
 * it.
 */
#include "game/world/AssetsLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CatalogueContent.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/ContentRoot.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "game/core/GameComponents.h"

namespace {

using Quorvex::AssetsLoader;
using Status = engine::AssetStatus;

// The call count separates "no answer yet" from a failure and also shows a callback that ran
// twice.
struct Outcome {
  int calls = 0;
  Status status = Status::None;
  AssetsLoader::Asset asset;
  std::vector<engine::ContentError> faults;
};

class AssetsLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Quorvex::RegisterGameComponents();
    engine::ContentRoot::set(catalogue_test::ContentFolder());
    engine::Trace::openMemory();
  }
  void TearDown() override { engine::Trace::close(); }

  // "Lost" is a known key whose file is not in the content folder, so its load gets as far as the
  // asset system and fails there. A key absent from this table fails earlier.
  std::map<std::string, engine::AssetReference> References() const {
    return {{"A", {"CatalogueMaps/Map0.json"}},
            {"B", {"CatalogueMaps/Map1.json"}},
            {"C", {"CatalogueMaps/Map2.json"}},
            {"Lost", {"CatalogueMaps/Lost.json"}}};
  }
  // The callback shares ownership of the outcome, because it may run frames later, after a caller
  // has dropped the returned pointer.
  std::shared_ptr<Outcome> Load(AssetsLoader& loader, const std::string& key) {
    auto outcome = std::make_shared<Outcome>();
    loader.Load(key, [outcome](const AssetsLoader::Asset& asset, Status status,
                               const std::vector<engine::ContentError>& faults) {
      ++outcome->calls;
      outcome->status = status;
      outcome->asset = asset;
      outcome->faults = faults;
    });
    return outcome;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) world.step(1.0f / 60.0f);
  }
  // Gives the released maps in the order of the trace. Names are matched as plain text, so "Map1"
  // would also match "Map10"; the references must stay within Map0 to Map2.
  std::vector<std::string> Released() const {
    std::vector<std::string> paths;
    for (const std::string& line : engine::Trace::lines()) {
      if (line.find("\"asset_release\"") == std::string::npos) continue;
      for (const char* map : {"Map0", "Map1", "Map2"}) {
        if (line.find(map) != std::string::npos) paths.push_back(map);
      }
    }
    return paths;
  }

  // Declared before the asset loader, which is built with it and must be destroyed first.
  engine::World world;
  engine::AssetLoader assets{world, engine::AssetLoader::Options{1, 1}};
};

TEST_F(AssetsLoaderTest, AFirstLoadCompletesOnALaterFrameAndALoadedKeyInsideTheCall) {
  AssetsLoader loader(&assets, References());
  std::shared_ptr<Outcome> first = Load(loader, "A");
  EXPECT_EQ(first->calls, 0) << "never inside the call while the asset system loads";
  Frames(2);
  ASSERT_EQ(first->calls, 1);
  EXPECT_EQ(first->status, Status::Succeeded);
  ASSERT_NE(first->asset, nullptr);
  std::shared_ptr<Outcome> second = Load(loader, "A");
  EXPECT_EQ(second->calls, 1);
  EXPECT_EQ(second->status, Status::Succeeded);
  EXPECT_EQ(second->asset, first->asset);
  EXPECT_EQ(assets.pendingCount(), 0u) << "the cached key does not go to the asset system";
}

TEST_F(AssetsLoaderTest, TwoLoadsInFlightBothReachTheAssetSystemAndListTheKeyOnce) {
  AssetsLoader loader(&assets, References());
  std::shared_ptr<Outcome> first = Load(loader, "B");
  std::shared_ptr<Outcome> second = Load(loader, "B");
  // Requests for the same key are not merged while in flight: each one goes to the asset system
  // and gets its own answer.
  EXPECT_EQ(assets.pendingCount(), 2u);
  Frames(2);
  EXPECT_EQ(first->calls + second->calls, 2);
  EXPECT_EQ(loader.keys(), std::vector<std::string>{"B"});
  // One release is enough to drop the key, although two loads of it completed.
  loader.Release("B");
  EXPECT_FALSE(loader.IsLoaded("B"));
  EXPECT_TRUE(loader.keys().empty());
  std::shared_ptr<Outcome> again = Load(loader, "B");
  EXPECT_EQ(again->calls, 0) << "a released key loads again through the asset system";
}

TEST_F(AssetsLoaderTest, FailuresAreReportedAndNotCached) {
  AssetsLoader loader(&assets, References());
  std::shared_ptr<Outcome> missingFile = Load(loader, "Lost");
  Frames(2);
  EXPECT_EQ(missingFile->calls, 1);
  EXPECT_EQ(missingFile->status, Status::Failed);
  EXPECT_EQ(missingFile->asset, nullptr);
  ASSERT_EQ(missingFile->faults.size(), 1u) << "the asset system's fault comes with the failure";
  EXPECT_NE(missingFile->faults[0].file.find("CatalogueMaps/Lost.json"), std::string::npos);
  std::shared_ptr<Outcome> unknownKey = Load(loader, "Nowhere");
  EXPECT_EQ(unknownKey->calls, 1) << "a key without a reference fails at once";
  EXPECT_EQ(unknownKey->status, Status::Failed);
  // Without an asset system even a known key fails inside the call; the status is read with no
  // frame in between.
  AssetsLoader withoutSystem(nullptr, References());
  EXPECT_EQ(Load(withoutSystem, "A")->status, Status::Failed);
  EXPECT_TRUE(loader.keys().empty());
}

TEST_F(AssetsLoaderTest, ReleaseAllGoesFromTheLastLoadToTheFirstAndRunsOnDestruction) {
  {
    AssetsLoader loader(&assets, References());
    // Each load finishes before the next starts, which fixes the order as Map2, Map0, Map1. The
    // expected release order, Map1, Map0, Map2, differs from both sorted orders, so releasing by
    // key would be noticed.
    for (const char* key : {"C", "A", "B"}) {
      Load(loader, key);
      Frames(2);
    }
    // Releasing a key that was not loaded must leave the list as it is.
    loader.Release("Nowhere");
    ASSERT_EQ(loader.keys(), (std::vector<std::string>{"C", "A", "B"}));
    loader.ReleaseAll();
    EXPECT_EQ(Released(), (std::vector<std::string>{"Map1", "Map0", "Map2"}));
    EXPECT_TRUE(loader.keys().empty());
    // Gives the destructor something to release. The last release so far was Map2, so Map0 at the
    // end of the trace can only come from the destruction.
    Load(loader, "A");
    Frames(2);
  }
  EXPECT_EQ(Released().back(), "Map0") << "destruction releases what is still held";
}

TEST_F(AssetsLoaderTest, ACompletionAfterTheLoaderIsGoneIsDropped) {
  auto loader = std::make_unique<AssetsLoader>(&assets, References());
  std::shared_ptr<Outcome> late = Load(*loader, "C");
  // The request is still pending here; the frames below let it complete with no loader left to
  // pass it on.
  loader.reset();
  Frames(2);
  EXPECT_EQ(late->calls, 0);
}

}  // namespace
