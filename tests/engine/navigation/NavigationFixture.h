#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshGeometry.h"

// Maps of boxes (x, z extents; tops at given heights) and agents walking on them, stepped at
// 60 frames per second.
class NavigationFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override { engine::Trace::openMemory(); }
  void TearDown() override { engine::Trace::close(); }

  // A slab 0.5 m thick whose top is at `top`, spanning [x0, x1] × [z0, z1].
  static void addPad(engine::NavMeshGeometry& g, float x0, float x1, float z0, float z1, float top) {
    const glm::vec3 center((x0 + x1) * 0.5f, top - 0.25f, (z0 + z1) * 0.5f);
    g.addBox(glm::mat4(1.0f), center, {x1 - x0, 0.5f, z1 - z0});
  }

  // Platform A (top 0, z in [-5, 5]) and platform B (top 2, z in [15, 25]), both 10 m wide,
  // joined by a 4 m wide ramp; island C (top 0, z in [40, 50]) is reachable from neither.
  static engine::NavMeshGeometry twoPlatformsAndIsland() {
    engine::NavMeshGeometry g;
    addPad(g, -5, 5, -5, 5, 0.0f);
    addPad(g, -5, 5, 15, 25, 2.0f);
    g.addTriangle({-2, 0, 5}, {2, 0, 5}, {2, 2, 15});
    g.addTriangle({-2, 0, 5}, {2, 2, 15}, {-2, 2, 15});
    addPad(g, -5, 5, 40, 50, 0.0f);
    return g;
  }

  // One flat field, top 0, spanning [-20, 20] on both axes.
  static engine::NavMeshGeometry field() {
    engine::NavMeshGeometry g;
    addPad(g, -20, 20, -20, 20, 0.0f);
    return g;
  }

  engine::NavMeshAgent& spawnAgent(const glm::vec3& at, std::string name = "Walker") {
    engine::GameObject& o = world.createGameObject(std::move(name));
    o.transform().setPosition(at);
    return o.addComponent<engine::NavMeshAgent>();
  }

  void run(float seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) world.step(kFrame);
  }

  // Steps until `done` holds or `seconds` pass; true when it held.
  template <class Done>
  bool runUntil(float seconds, Done done) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) {
      world.step(kFrame);
      if (done()) return true;
    }
    return false;
  }

  // Distance from `p` to the mesh point nearest to it (large when there is none within 5 m).
  float offMesh(const glm::vec3& p) const {
    const auto on = nav.samplePosition(p, 5.0f);
    return on ? glm::distance(*on, p) : 1e9f;
  }

  static int traced(std::string_view event, std::string_view fragment = {}) {
    std::string key(1, '"');
    key.append(event).push_back('"');
    return static_cast<int>(std::count_if(
        engine::Trace::lines().begin(), engine::Trace::lines().end(), [&](const std::string& line) {
          return line.find(key) != std::string::npos && line.find(fragment) != std::string::npos;
        }));
  }

  engine::World world;
  engine::NavMesh nav{world};
};
