/*
 * Requests assets from a loader tied to a world and steps that world to see when each request
 * completes and with what. A completion never runs inside the request; it waits for a later frame,
 * either a fixed number of frames on or whenever the file has been read. Requests for one path
 * share a single asset, which lives as long as a handle to it does. Failures travel the same way
 * as results, with their faults kept in the handle. The recorder of completions stores handles
 * too, so passing it also keeps an asset loaded.
 */
#include "engine/assets/AssetLoader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ContentFolder.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

namespace {

using engine::AssetHandle;
using engine::AssetLoader;
using engine::AssetReference;
using engine::AssetStatus;
using ::testing::HasSubstr;

constexpr float kFrame = 0.02f;

// A completion that records the frame it ran in and what it was handed.
struct Completions {
  // Both lists grow together: entry i of each belongs to the same completion.
  std::vector<std::int64_t> frames;
  std::vector<AssetHandle> handles;

  AssetLoader::Completion record(const engine::World& world) {
    // The callback keeps a pointer to this object and a reference to the world, so both must
    // outlive any request still waiting.
    return [this, &world](const AssetHandle& handle) {
      frames.push_back(world.time().frameCount());
      handles.push_back(handle);
    };
  }
};

class AssetLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content_.writeTemplate("Maps/Map1.json", "Map1Root");
    content_.writeTemplate("Maps/Map2.json", "Map2Root");
    // Valid JSON with a key that templates do not have, for the failure cases.
    content_.write("Maps/Broken.json", R"({ "root": { "name": "Broken", "colour": 1 } })");
    world_.step(kFrame);
  }

  // Replaces the loader and with it everything loaded so far. Tests call it once and then go on
  // through loader_. A frames value of 0 lets loads finish when they are ready; any other value is
  // the exact delay.
  AssetLoader& loader(int frames) {
    loader_ = std::make_unique<AssetLoader>(world_, AssetLoader::Options{2, frames}, factory_);
    return *loader_;
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) world_.step(kFrame);
  }

  ContentFolder content_;
  engine::ComponentFactory factory_;
  engine::World world_;
  // Declared after the factory and the world it was given, so it is destroyed before them.
  std::unique_ptr<AssetLoader> loader_;
  // Destroyed first of all, which releases the recorded handles while the loader still exists.
  Completions done_;
};

class FixedDelayTest : public AssetLoaderTest, public ::testing::WithParamInterface<int> {};

TEST_P(FixedDelayTest, CompletesInTheInputPhaseExactlyThatManyFramesLater) {
  const int delay = GetParam();
  const std::int64_t requested = world_.time().frameCount();
  AssetHandle handle = loader(delay).loadAsync(AssetReference{"Maps/Map1.json"}, done_.record(world_));
  EXPECT_TRUE(done_.frames.empty()) << "never inside the call";
  EXPECT_EQ(handle.status(), AssetStatus::Loading);
  EXPECT_EQ(handle.result(), nullptr);

  // For a delay of 3, two frames pass in silence and the third completes; for a delay of 1 this
  // runs no frame at all.
  run(delay - 1);
  EXPECT_TRUE(done_.frames.empty());
  run(1);
  // The braces make a list holding this one frame number, not a vector of that length.
  ASSERT_EQ(done_.frames, std::vector<std::int64_t>{requested + delay});
  EXPECT_EQ(handle.status(), AssetStatus::Succeeded);
  ASSERT_NE(handle.result(), nullptr);
  EXPECT_EQ(handle.result()->root().name(), "Map1Root");
  EXPECT_EQ(done_.handles.at(0).result(), handle.result());
}

INSTANTIATE_TEST_SUITE_P(Frames, FixedDelayTest, ::testing::Values(1, 3));

TEST_F(AssetLoaderTest, FreeRunningLoadsCompleteOnALaterFrame) {
  // Without a fixed delay the exact frame depends on the disk and the threads, so only "later than
  // the request" is checked.
  const std::int64_t requested = world_.time().frameCount();
  AssetHandle first = loader(0).loadAsync(AssetReference{"Maps/Map1.json"}, done_.record(world_));
  AssetHandle second = loader_->loadAsync(AssetReference{"Maps/Map2.json"}, done_.record(world_));
  EXPECT_TRUE(done_.frames.empty());
  // Frames go by while the workers read the files; give a busy machine up to ten seconds.
  for (int frame = 0; frame < 10000 && done_.frames.size() < 2; ++frame) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    run(1);
  }

  ASSERT_EQ(done_.frames.size(), 2u);
  EXPECT_GT(done_.frames[0], requested);
  EXPECT_EQ(first.result()->root().name(), "Map1Root");
  EXPECT_EQ(second.result()->root().name(), "Map2Root");
  EXPECT_EQ(loader_->pendingCount(), 0u);
}

// A path to request and a piece of the message its fault must contain.
struct FailureCase {
  const char* path;
  const char* message;
};

class FailedLoadTest : public AssetLoaderTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedLoadTest, ReportsFailureWithTheFaultOnALaterFrame) {
  AssetHandle handle = loader(1).loadAsync(AssetReference{GetParam().path}, done_.record(world_));
  EXPECT_TRUE(done_.frames.empty());
  // A failed load keeps to the fixed delay just as a good one does.
  run(1);
  ASSERT_EQ(done_.handles.size(), 1u);
  EXPECT_EQ(done_.handles[0].status(), AssetStatus::Failed);
  EXPECT_EQ(handle.result(), nullptr);
  ASSERT_FALSE(handle.errors().empty());
  EXPECT_THAT(handle.errors()[0].toString(), HasSubstr(GetParam().message));
  EXPECT_EQ(loader_->loadedCount(), 0u) << "a failed load is not kept";
}

// The first three paths fail on what is found there: nothing, a folder, a template with an unknown
// key. The last three are refused for their form: leading out of the folder, absolute, or empty.
INSTANTIATE_TEST_SUITE_P(Faults, FailedLoadTest,
                         ::testing::Values(FailureCase{"Maps/Absent.json", "Absent.json: no such file"},
                                           FailureCase{"Maps", "Maps: is a folder"},
                                           FailureCase{"Maps/Broken.json", "/root/colour: unknown key"},
                                           FailureCase{"../outside.json", "relative to the content folder"},
                                           FailureCase{"/etc/passwd", "relative to the content folder"},
                                           FailureCase{"", "relative to the content folder"}));

TEST_F(AssetLoaderTest, LoadsOfOneReferenceShareTheAssetAndEachCompletes) {
  // With a delay of 2, the first request completes on the second frame from here. The joined one,
  // made a frame later, completes on the third: it shares the asset but counts its own delay.
  AssetHandle first = loader(2).loadAsync(AssetReference{"Maps/Map1.json"}, done_.record(world_));
  run(1);
  AssetHandle joined = loader_->loadAsync(AssetReference{"Maps/Map1.json"}, done_.record(world_));
  run(1);
  ASSERT_EQ(done_.frames.size(), 1u);
  run(1);
  ASSERT_EQ(done_.frames.size(), 2u);
  EXPECT_EQ(first.result(), joined.result());

  AssetHandle cached = loader_->loadAsync(AssetReference{"Maps/Map1.json"}, done_.record(world_));
  EXPECT_EQ(cached.status(), AssetStatus::Succeeded) << "already loaded";
  EXPECT_EQ(done_.frames.size(), 2u) << "its completion still waits for a later frame";
  // Even an asset that is already loaded takes the full delay of 2 to report.
  run(2);
  EXPECT_EQ(done_.frames.size(), 3u);
  EXPECT_EQ(loader_->loadedCount(), 1u);
}

TEST_F(AssetLoaderTest, ReleasingTheLastHandleDropsTheAsset) {
  // No completion is passed, because the recorder would store another handle and the asset would
  // never be dropped.
  AssetHandle handle = loader(1).loadAsync(AssetReference{"Maps/Map1.json"});
  run(1);
  // A weak pointer watches the asset without keeping it alive.
  std::weak_ptr<const engine::Template> asset = handle.result();
  AssetHandle copy = handle;

  handle.release();
  EXPECT_EQ(handle.status(), AssetStatus::None);
  EXPECT_EQ(handle.result(), nullptr);
  EXPECT_FALSE(asset.expired()) << "another handle still holds it";
  EXPECT_EQ(loader_->loadedCount(), 1u);

  copy.release();
  EXPECT_TRUE(asset.expired());
  EXPECT_EQ(loader_->loadedCount(), 0u);

  // Compare the request for a loaded asset above, which reports Succeeded at once.
  AssetHandle again = loader_->loadAsync(AssetReference{"Maps/Map1.json"});
  EXPECT_EQ(again.status(), AssetStatus::Loading) << "a dropped asset loads anew";
}

TEST_F(AssetLoaderTest, LoadedTemplatesInstantiate) {
  AssetHandle handle = loader(1).loadAsync(AssetReference{"Maps/Map2.json"});
  run(1);
  ASSERT_NE(handle.result(), nullptr);
  EXPECT_EQ(world_.instantiate(*handle.result()).name(), "Map2Root");
  // The loader can be found from its world, so code holding only the world can reach it.
  EXPECT_EQ(AssetLoader::of(world_), loader_.get());
}

TEST_F(AssetLoaderTest, TracesLoadsAndReleases) {
  // Must be open before the request, as the first line is written when loading starts.
  engine::Trace::openMemory();
  AssetHandle handle = loader(1).loadAsync(AssetReference{"Maps/Map1.json"});
  run(1);
  handle.release();
  const std::vector<std::string> lines = engine::Trace::lines();
  // Closed before the first ASSERT, which leaves the test when it fails and would otherwise leave
  // the trace open for the tests after it.
  engine::Trace::close();

  // One line for the start, one for the success and one for the release, which drops the asset
  // because this was its last handle.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_THAT(lines[0], HasSubstr(R"("asset_load")"));
  EXPECT_THAT(lines[0], HasSubstr(R"("status":"loading")"));
  EXPECT_THAT(lines[1], HasSubstr(R"("status":"succeeded")"));
  EXPECT_THAT(lines[2], HasSubstr(R"("asset_release")"));
  EXPECT_THAT(lines[2], HasSubstr(R"("path":"Maps/Map1.json")"));
  EXPECT_THAT(lines[2], HasSubstr(R"("dropped":true)"));
}

}  // namespace
