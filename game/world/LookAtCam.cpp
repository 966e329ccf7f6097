/*
 * Turns its object toward the camera's position on every update and leaves the rotation alone
 * while there is no camera.
 */
#include "game/world/LookAtCam.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/enemies/Cam.h"

namespace Quorvex {

void LookAtCam::update() {
  Cam* cam = QXBehaviour::cam();
  engine::Camera* camera = cam != nullptr ? cam->qxCamera.get() : nullptr;
  if (camera == nullptr) return;
  transform().lookAt(camera->transform().position());
}

}  // namespace Quorvex
