#pragma once

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace Quorvex::Plumory {

// The publisher services object, created from the "QXManager" template before the first scene and
// kept across scene loads.
class QXManager : public QXBehaviour {
  ENGINE_COMPONENT(QXManager)

 public:
  // The services object most recently created; empty until then and once it is destroyed.
  static engine::Ref<QXManager> instance;

  void awake() override;
};

}  // namespace Quorvex::Plumory
