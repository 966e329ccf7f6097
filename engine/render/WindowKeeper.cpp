#include "engine/render/WindowKeeper.h"

namespace engine {

bool WindowKeeper::alwaysThere() {
  return false;
}

bool WindowKeeper::take(SDL_Window*& /*window*/, SDL_GLContext& /*context*/) {
  return false;
}

bool WindowKeeper::keep(SDL_Window* /*window*/, SDL_GLContext /*context*/) {
  return false;
}

}  // namespace engine
