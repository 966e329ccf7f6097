/*
 * Probes reachability through the browser's navigator.onLine, where true need not mean the
 * internet answers.
 */
#include <emscripten.h>

#include "engine/core/Reachability.h"

EM_JS(int, quorvex_navigator_online, (), { return navigator.onLine ? 1 : 0; });

namespace engine {

bool Reachability::probeSystem() {
  return quorvex_navigator_online() != 0;
}

}  // namespace engine
