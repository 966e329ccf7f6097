#include "engine/render/WindowKeeper.h"

namespace engine {

namespace {

// The page's one window and context while no Window has them.
struct Kept {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
};

Kept& kept() {
  static Kept k;
  return k;
}

}  // namespace

bool WindowKeeper::alwaysThere() {
  return true;
}

bool WindowKeeper::take(SDL_Window*& window, SDL_GLContext& context) {
  Kept& k = kept();
  if (k.window == nullptr) return false;
  window = k.window;
  context = k.context;
  k = Kept{};
  return true;
}

bool WindowKeeper::keep(SDL_Window* window, SDL_GLContext context) {
  if (window == nullptr || context == nullptr) return false;
  kept() = Kept{window, context};
  return true;
}

}  // namespace engine
