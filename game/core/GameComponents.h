#pragma once

namespace Quorvex {

// Registers every component type of the game with engine::ComponentFactory, so content files
// can name them. Called once at start-up, before any content is loaded.
void RegisterGameComponents();

}  // namespace Quorvex
