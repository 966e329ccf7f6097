#include "game/services/QXManager.h"

namespace Quorvex::Plumory {

engine::Ref<QXManager> QXManager::instance;

void QXManager::awake() {
  // Registered before the base hook, so that this very creation fills QXMANAGER.
  instance = this;
  QXBehaviour::awake();
}

}  // namespace Quorvex::Plumory
