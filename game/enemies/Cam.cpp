#include "game/enemies/Cam.h"

namespace Quorvex {

void Cam::awake() {
  QXBehaviour::awake();
  setCam(this);
}

}  // namespace Quorvex
