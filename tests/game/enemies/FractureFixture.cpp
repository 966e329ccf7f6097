/*
 * Builds the world the fragment tests run in and reads results back from the trace kept in memory.
 * SetUp boots the services and adds the game, the resources and the pool manager; a test then
 * fills the pools, adds a body and steps frames. Pools join the manager's list in the order they
 * are made, while the tests index that list by part type, so a test that looks pools up by type
 * must fill it through poolsForEveryPart. Counts of copies handed out come from the text of the
 * trace lines.
 */
#include "tests/game/enemies/FractureFixture.h"

#include "engine/assets/ContentRoot.h"
#include "engine/core/Trace.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/Game.h"
#include "game/core/GameComponents.h"
#include "game/core/PhysicsLayers.h"
#include "game/core/QXBootstrapper.h"
#include "game/enemies/ItemPool.h"
#include "game/enemies/MaterialType.h"
#include "game/enemies/PartPos.h"
#include "game/enemies/PoolManager.h"
#include "game/enemies/PoolObjFracture.h"
#include "tests/support/GameScene.h"

namespace QuorvexTest {

using Quorvex::PartType;

void FractureFixture::SetUp() {
  // Installed before the services boot, so preferences read from then on come from the fixture's
  // own store in memory.
  engine::PreferenceStore::setCurrent(&store);
  // A failed assertion leaves SetUp at once; the test body is then skipped, but TearDown still
  // runs.
  ASSERT_TRUE(QuorvexTest::BootServices(world));
  world.addSystem(engine::FramePhase::Tweens, tweens);
  game = &AddGameWithMenus(world);
  resources = &world.createGameObject("ResourcesManager").addComponent<IdleResources>();
  pools = &world.createGameObject("PoolManager").addComponent<Quorvex::PoolManager>();
  engine::Trace::openMemory();
  engine::Trace::setClock(&world.time());
  // Gives the components added above their first frame before a test adds pools or bodies.
  frame();
}

void FractureFixture::TearDown() {
  // The trace is static and outlives the fixture, so it must let go of the clock inside this world
  // first.
  engine::Trace::setClock(nullptr);
  engine::Trace::close();
  QuorvexTest::ShutDownServices(world);
}

void FractureFixture::run(float seconds) {
  // Stopping half a frame early absorbs float rounding in the sum: for 0.5 s the limit is 0.49, so
  // t runs from 0 to about 0.48 and 25 frames pass, not 26.
  for (float t = 0.0f; t < seconds - kFrame / 2; t += kFrame) frame();
}

Quorvex::ItemPool& FractureFixture::pool(PartType type, int copies, int pieces) {
  const std::string typeName(Quorvex::PartTypeName(type));
  engine::GameObject& root = world.createGameObject("Pool" + typeName, &pools->transform());
  for (int c = 0; c < copies; ++c) {
    engine::GameObject& copy = world.createGameObject(typeName + std::to_string(c), &root.transform());
    copy.addComponent<Quorvex::PoolObjFracture>().partType = type;
    for (int p = 0; p < pieces; ++p) {
      engine::GameObject& piece = world.createGameObject("Piece" + std::to_string(p), &copy.transform());
      // Piece 1 sits at x 0.2 and is turned by 10 degrees, so the pieces of a copy differ in place
      // and angle.
      piece.transform().setLocalPosition({0.2f * static_cast<float>(p), 0.0f, 0.0f});
      piece.transform().setLocalEulerAngles({0.0f, 10.0f * static_cast<float>(p), 0.0f});
      piece.transform().setLocalScale(glm::vec3(0.1f));
      piece.addComponent<engine::BoxCollider>();
      piece.addComponent<engine::Rigidbody>();
      piece.addComponent<engine::MeshRenderer>();
      piece.setActive(false);
    }
  }
  // Added once the copies and pieces hang below its root. Nothing here fills objFractureList,
  // which the tests read after a frame has run.
  auto& itemPool = root.addComponent<Quorvex::ItemPool>();
  itemPool.poolType = type;
  pools->itemPools.emplace_back(&itemPool);
  return itemPool;
}

void FractureFixture::poolsForEveryPart(int copies) {
  // Walks the types in enum order, so the pool of type t lands at itemPools[t] if the list was
  // empty before.
  for (std::size_t t = 0; t < Quorvex::PART_TYPE_NAMES.size(); ++t) pool(static_cast<PartType>(t), copies);
}

Quorvex::FractureManager& FractureFixture::body(const std::string& name, const glm::vec3& position,
                                                int options) {
  engine::GameObject& enemy = world.createGameObject(name);
  enemy.transform().setPosition(position);
  auto& manager = enemy.addComponent<Quorvex::FractureManager>();
  manager.fracturesOptions = options;
  for (std::size_t t = 0; t < Quorvex::PART_TYPE_NAMES.size(); ++t) {
    engine::GameObject& point =
        world.createGameObject(std::string(Quorvex::PART_TYPE_NAMES[t]), &enemy.transform());
    // A different height per type, 0.3 for type 3, so a fragment placed at the wrong point shows
    // up in a distance check.
    point.transform().setLocalPosition({0.0f, 0.1f * static_cast<float>(t), 0.0f});
    auto& part = point.addComponent<Quorvex::PartPos>();
    part.partType = static_cast<PartType>(t);
    manager.bodyParts.emplace_back(&part);
  }
  const std::vector<std::pair<Quorvex::MatType, glm::vec4>> looks = {
      {Quorvex::MatType::Body, {1.0f, 0.0f, 0.0f, 1.0f}},
      {Quorvex::MatType::Armor, {0.5f, 0.5f, 0.5f, 1.0f}},
      {Quorvex::MatType::Alpaga, {1.0f, 1.0f, 1.0f, 1.0f}}};
  for (const auto& [role, colour] : looks) {
    engine::GameObject& look = world.createGameObject("Look", &enemy.transform());
    auto& renderer = look.addComponent<engine::MeshRenderer>();
    renderer.colour = colour;
    auto& entry = look.addComponent<Quorvex::MaterialType>();
    entry.renderer = &renderer;
    entry.matType = role;
    manager.mats.emplace_back(&entry);
  }
  return manager;
}

int FractureFixture::handedOut(PartType type) const {
  // Both quotes are part of the search text, so a name inside a longer one does not match: Alpaga
  // is not counted in a line about AlpagaArmor.
  std::string pool = "\"pool\":\"";
  pool.append(Quorvex::PartTypeName(type)).push_back('"');
  int count = 0;
  for (const std::string& line : engine::Trace::lines())
    count +=
        line.find("\"fracture_pool_hand_out\"") != std::string::npos && line.find(pool) != std::string::npos;
  return count;
}

int FractureFixture::traced(std::string_view event) const {
  // Matches the quoted word anywhere in a line, and a line counts once however often the word
  // occurs in it.
  std::string quoted = "\"";
  quoted.append(event).push_back('"');
  int count = 0;
  for (const std::string& line : engine::Trace::lines()) count += line.find(quoted) != std::string::npos;
  return count;
}

}  // namespace QuorvexTest
