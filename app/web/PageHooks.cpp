// What the page (web/page.js) asks of the running game.
#include <emscripten.h>

#include <string>

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/ui/UiLayoutReport.h"

// The check of the UI on the screen (engine::UiLayoutReport) as JSON, in window pixels; "null"
// while no game plays. The text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* quorvex_ui_report() {
  static std::string json;
  const engine::World* world = engine::World::current();
  json = world != nullptr ? engine::UiLayoutReport::inspect(*world).json() : "null";
  return json.c_str();
}

// The safe area the browser reports (CSS env(safe-area-inset-*)), in window pixels.
extern "C" EMSCRIPTEN_KEEPALIVE void quorvex_set_safe_area(int top, int right, int bottom, int left) {
  engine::Screen::setSafeAreaInsets({top, right, bottom, left});
}
