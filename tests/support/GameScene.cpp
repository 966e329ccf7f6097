/*
 * Sets up and tears down the process-wide state that game objects rely on, and builds a minimal
 * Game object for tests that load no scene. BootServices comes first, then the objects, and
 * ShutDownServices last. The content root, the behaviour registry and the current preference store
 * live outside the world, so they outlast it unless they are reset.
 */
#include "tests/support/GameScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/ContentError.h"
#include "engine/assets/ContentRoot.h"
#include "engine/core/World.h"
#include "engine/storage/PreferenceStore.h"
#include "game/core/Game.h"
#include "game/core/GameComponents.h"
#include "game/core/PhysicsLayers.h"
#include "game/core/QXBehaviour.h"
#include "game/core/QXBootstrapper.h"
#include "game/ui/AMenu.h"
#include "game/ui/MenuChest.h"
#include "game/ui/MenuGame.h"
#include "game/ui/MenuHome.h"
#include "game/ui/MenuLoading.h"
#include "game/ui/MenuLose.h"
#include "game/ui/MenuWin.h"

namespace QuorvexTest {

bool BootServices(engine::World& world) {
  Quorvex::RegisterGameComponents();
  const std::string content = std::string(QUORVEX_SOURCE_DIR) + "/content";
  engine::ContentRoot::set(content);
  // The layers are loaded into a temporary to check the file; this function has no physics world
  // to apply them to.
  std::vector<engine::ContentError> faults =
      Quorvex::PhysicsLayers().Load(content + "/" + Quorvex::PhysicsLayers::kFile);
  // The services start only when the layers loaded without fault, so the reported failures come
  // from one stage at a time.
  if (faults.empty()) faults = Quorvex::QXBootstrapper::ExecuteQXManager(world, content);
  for (const engine::ContentError& fault : faults) ADD_FAILURE() << fault.toString();
  return faults.empty();
}

void ShutDownServices(engine::World& world) {
  // The world quits first, while the registry and the preference store are still in place for
  // whatever its objects do as they end.
  world.quit();
  Quorvex::QXBehaviour::ClearRegistry();
  engine::PreferenceStore::setCurrent(nullptr);
}

namespace {
template <class T>
T& AddMenu(engine::World& world, engine::GameObject& root, const char* name) {
  // Each menu gets a child object of its own under the root; the returned reference belongs to the
  // world, not to the caller.
  return world.createGameObject(name, &root.transform()).addComponent<T>();
}
}  // namespace

Quorvex::Game& AddGameWithMenus(engine::World& world) {
  engine::GameObject& root = world.createGameObject("Game");
  Quorvex::Game& game = root.addComponent<Quorvex::Game>();
  // Game reaches its menus through these pointers, which the scene file would otherwise fill in. A
  // menu added to Game needs a line here as well.
  game.menuHome = &AddMenu<Quorvex::MenuHome>(world, root, "MenuHome");
  game.menuGame = &AddMenu<Quorvex::MenuGame>(world, root, "MenuGame");
  game.menuLose = &AddMenu<Quorvex::MenuLose>(world, root, "MenuLose");
  game.menuWin = &AddMenu<Quorvex::MenuWin>(world, root, "MenuWin");
  game.menuSkins = &AddMenu<Quorvex::MenuSkins>(world, root, "MenuSkins");
  game.menuUpgrade = &AddMenu<Quorvex::MenuUpgrade>(world, root, "MenuUpgrade");
  game.menuChest = &AddMenu<Quorvex::MenuChest>(world, root, "MenuChest");
  game.menuLoading = &AddMenu<Quorvex::MenuLoading>(world, root, "MenuLoading");
  // The trash is a plain child object without a component; Game needs only its transform.
  game.trash = &world.createGameObject("Trash", &root.transform()).transform();
  return game;
}

}  // namespace QuorvexTest
