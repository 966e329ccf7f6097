#pragma once

namespace engine {
class World;
}
namespace Quorvex {
class Game;
}

namespace QuorvexTest {

// What every game test world needs before its objects: the game's component types, the source
// tree's content as the content root, its physics layers and the services object. Each fault is
// reported as a test failure; false when there was one.
bool BootServices(engine::World& world);
// The end of such a world: quits it (which also lets go of its systems), empties the service
// registry and unsets the current preference store.
void ShutDownServices(engine::World& world);

// A "Game" object with its eight menus and its trash, built in code for tests that drive the
// state machine without the scene file.
Quorvex::Game& AddGameWithMenus(engine::World& world);

}  // namespace QuorvexTest
