#pragma once

#include <cstddef>
#include <string_view>

#include "tests/game/enemies/StageFixture.h"

namespace QuorvexTest {

// A stage of one step into which the test puts archers and bombers from the content; play()
// wakes them as the real step does.
class ArcherFixture : public StageFixture {
 protected:
  void SetUp() override;

  // A copy of the content template `path` on the step at local `position`.
  engine::GameObject& place(std::string_view path, const glm::vec3& position);
  // Hands the map over and starts playing: the step's enemies wake.
  void play();
  // How many trace lines of `event` there are so far.
  static std::size_t traceCount(std::string_view event) { return traced(event).size(); }

  Quorvex::Step* step = nullptr;
};

}  // namespace QuorvexTest
