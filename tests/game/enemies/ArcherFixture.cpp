/*
 * Gives the archer tests a stage with a single step, places objects under it, and hands over the
 * map before play starts.
 */
#include "tests/game/enemies/ArcherFixture.h"

#include "game/world/Step.h"

namespace QuorvexTest {

void ArcherFixture::SetUp() {
  StageFixture::SetUp();
  buildSteps(1);
  step = steps.front();
}

engine::GameObject& ArcherFixture::place(std::string_view path, const glm::vec3& position) {
  return StageFixture::place(path, &step->transform(), position);
}

void ArcherFixture::play() {
  handOverMap();
  startPlaying();
}

}  // namespace QuorvexTest
