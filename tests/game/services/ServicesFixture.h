#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/ContentRoot.h"
#include "engine/assets/TemplateLoader.h"
#include "engine/core/DataFolder.h"
#include "engine/core/Reachability.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/storage/MemoryPreferenceStore.h"
#include "game/core/GameComponents.h"
#include "game/core/QXBehaviour.h"
#include "game/services/AdsManager.h"
#include "game/services/QXDataManager.h"
#include "game/services/QXManager.h"

namespace services_test {

using Quorvex::Plumory::QXDataManager;
using Quorvex::Plumory::QXManager;

constexpr float kFrame = 0.1f;

// The services object made from the game's own QXManager template and content, with an in-memory
// preference store, a scratch data folder and the trace kept in memory. The ad network answers
// quickly and always fills unless a test says otherwise.
class ServicesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Quorvex::RegisterGameComponents();
    Quorvex::QXBehaviour::ClearRegistry();
    engine::PreferenceStore::setCurrent(&store_);
    engine::ContentRoot::set(QUORVEX_SOURCE_DIR "/content");
    dataFolder_ = std::filesystem::temp_directory_path() /
                  ("quorvex-services-" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataFolder_);
    std::filesystem::create_directories(dataFolder_);
    engine::DataFolder::set(dataFolder_);
    engine::Trace::openMemory();
  }

  void TearDown() override {
    world_.quit();
    engine::Trace::close();
    engine::DataFolder::set({});
    engine::ContentRoot::set({});
    engine::Reachability::force(engine::Reachability::Mode::Detect);
    engine::PreferenceStore::setCurrent(nullptr);
    Quorvex::QXBehaviour::ClearRegistry();
    std::filesystem::remove_all(dataFolder_);
  }

  // Instantiates the services template; `configure` adjusts the configuration read from content
  // before the services start (on the first frame).
  QXManager& boot(const std::function<void(QXManager&)>& configure = {}) {
    if (services_ == nullptr) {
      engine::TemplateLoader::Result loaded =
          engine::TemplateLoader().loadFile(engine::ContentRoot::resolve("QXManager.json"));
      EXPECT_TRUE(loaded.ok()) << loaded.errors.front().toString();
      services_ = std::move(loaded.value);
    }
    engine::GameObject& object = world_.instantiate(*services_);
    QXManager* services = object.getComponent<QXManager>();
    if (services == nullptr) throw std::logic_error("the services template holds no QXManager");
    EXPECT_TRUE(services->ContentErrors().empty()) << services->ContentErrors().front().toString();
    engine::AdNetworkSettings& network = services->qxConfig.AdNetwork;
    network.initLatency = 0.5f;
    network.loadLatency = 1.0f;
    network.fill = engine::AdFill::Always;
    network.displayFailureRate = 0.0f;
    network.interstitialLength = 5.0f;
    network.rewardedLength = 10.0f;
    network.closeAtEnd = true;
    if (configure) configure(*services);
    return *services;
  }

  void seconds(float s) {
    const int frames = static_cast<int>(s / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) world_.step(kFrame);
  }
  // Runs frames until `done` holds (at most `limit` seconds); false when it never did.
  bool until(const std::function<bool()>& done, float limit = 60.0f) {
    for (float t = 0.0f; t < limit; t += kFrame) {
      if (done()) return true;
      world_.step(kFrame);
    }
    return done();
  }
  double now() const { return world_.time().unscaledTime(); }

  int stored(std::string_view key) const { return store_.getInt(std::string(key) + "1", 0); }

  // How many trace lines have event `ev`.
  static int traced(std::string_view ev) {
    const std::string needle = "\"ev\":\"" + std::string(ev) + "\"";
    const auto& lines = engine::Trace::lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find(needle) != std::string::npos;
    }));
  }

  engine::MemoryPreferenceStore store_;
  engine::World world_;
  std::filesystem::path dataFolder_;
  std::unique_ptr<engine::Template> services_;
};

}  // namespace services_test
