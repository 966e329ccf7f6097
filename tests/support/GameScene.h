#pragma once

namespace engine {
class World;
}
namespace Quorvex {
class Game;
}

namespace QuorvexTest {

// A "Game" object with its eight menus and its trash, built in code for tests that drive the
// state machine without the scene file.
Quorvex::Game& AddGameWithMenus(engine::World& world);

}  // namespace QuorvexTest
