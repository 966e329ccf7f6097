// What the page (web/page.js) asks of the running game.
#include <emscripten.h>

#include <string>

#include "app/UiTree.h"

// The UI tree of the screen as JSON (see UiTree), "[]" while no game plays. The text stays
// valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* quorvex_ui_tree() {
  static std::string json;
  const engine::World* world = Quorvex::UiTree::Shown();
  json = world != nullptr ? Quorvex::UiTree::Json(*world) : "[]";
  return json.c_str();
}
