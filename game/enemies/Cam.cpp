#include "game/enemies/Cam.h"

#include "engine/core/FieldVisitor.h"
#include "engine/render/Camera.h"

namespace Quorvex {

void Cam::reflect(engine::FieldVisitor& visitor) {
  visitor.field("qxCamera", qxCamera, "Camera");
}

void Cam::awake() {
  QXBehaviour::awake();
  setCam(this);
}

}  // namespace Quorvex
