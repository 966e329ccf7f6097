/*
 * Adds loaded clone and effect templates to the stage's catalogues; the assertions end set-up if a
 * load gave null.
 */
#include "tests/game/enemies/CloneFixture.h"

#include <string>

#include "engine/core/Template.h"
#include "game/world/TemplateSpawner.h"

namespace QuorvexTest {

void CloneFixture::SetUp() {
  StageFixture::SetUp();
  for (const char* name : {"NinjaClone", "EnemyEdoTensei"})
    resources->prefabs.push_back(
        {name, Quorvex::TemplateSpawner::Load(std::string("Templates/Enemies/") + name)});
  resources->fxPrefab.push_back(
      {"PuffEffect", Quorvex::TemplateSpawner::Load("Templates/Effects/PuffEffect")});
  for (const auto& entry : resources->prefabs) ASSERT_NE(entry.element, nullptr) << entry.name;
  ASSERT_NE(resources->fxPrefab.back().element, nullptr);
}

// The frame after the state change lets the map react before a test starts its own timing.
void CloneFixture::play() {
  startPlaying();
  frame();
}

}  // namespace QuorvexTest
