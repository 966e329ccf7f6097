#pragma once

#include <SDL.h>

namespace engine {

// What becomes of a closed Window's SDL window and OpenGL context. On the desktop nothing keeps
// them: each Window makes its own and destroys it when it closes, and a headless run opens none.
// A browser page has one canvas for its whole life, so there the window and context are made
// once and kept: a closed Window leaves them for the next to take back (the canvas never blanks
// between two runs of one page, the levels of --levels), the last frame stays on the canvas after
// the program ends, and a headless run draws on the canvas too.
class WindowKeeper {
 public:
  WindowKeeper() = delete;

  // Whether there is a window for every run, headless ones included.
  static bool alwaysThere();
  // Hands over the kept window and context; false when none is kept.
  static bool take(SDL_Window*& window, SDL_GLContext& context);
  // Keeps a closing Window's window and context for the next one; false when they are to be
  // destroyed.
  static bool keep(SDL_Window* window, SDL_GLContext context);
};

}  // namespace engine
