#include "tests/support/GameScene.h"

#include "engine/core/World.h"
#include "game/core/Game.h"
#include "game/ui/AMenu.h"

namespace QuorvexTest {

Quorvex::Game& AddGameWithMenus(engine::World& world) {
  engine::GameObject& root = world.createGameObject("Game");
  Quorvex::Game& game = root.addComponent<Quorvex::Game>();
  for (engine::Ref<Quorvex::AMenu>* slot :
       {&game.menuHome, &game.menuGame, &game.menuLose, &game.menuWin, &game.menuSkins, &game.menuUpgrade,
        &game.menuChest, &game.menuLoading}) {
    *slot = &world.createGameObject("Menu", &root.transform()).addComponent<Quorvex::AMenu>();
  }
  game.trash = &world.createGameObject("Trash", &root.transform()).transform();
  return game;
}

}  // namespace QuorvexTest
