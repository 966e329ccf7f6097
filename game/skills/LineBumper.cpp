/*
 * Starts a tween at creation that moves the sphere's centre along its local z axis; the tween's
 * completion calls Remove, which schedules the destruction. From start to end this takes about 0.2
 * + 1 = 1.2 s.
 */
#include "game/skills/LineBumper.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/physics/SphereCollider.h"
#include "engine/tween/TweenManager.h"

namespace Quorvex {

void LineBumper::reflect(engine::FieldVisitor& visitor) {
  visitor.field("sphereCollider", sphereCollider, "SphereCollider");
}

void LineBumper::awake() {
  QXBehaviour::awake();
  engine::SphereCollider* sweep = sphereCollider.get();
  auto* tweens = world()->findSystem<engine::TweenManager>();
  if (sweep == nullptr || tweens == nullptr) return;
  tweens
      ->floatTo(
          sweep, [sweep] { return sweep->center().z; },
          [sweep](float z) {
            // Sets x and y to 0 at each step, so only the z of the authored centre matters, as the
            // start of the sweep.
            sweep->setCenter({0.0f, 0.0f, z});
          },
          SWEEP_END, SWEEP_TIME)
      .ease(engine::Ease::Linear)
      .onComplete([self = engine::Ref<LineBumper>(this)] {
        // The bumper may be destroyed before the sweep ends, so the Ref is checked first.
        if (LineBumper* bumper = self.get()) bumper->Remove();
      });
}

void LineBumper::Remove() {
  engine::Transform* parent = transform().parent();
  // Destroying the parent takes the siblings of this object along; without a parent only this
  // object goes.
  engine::GameObject& whole = parent != nullptr ? parent->gameObject() : gameObject();
  engine::Trace::event("skill_object_destroyed").str("name", whole.name()).num("delay", REMOVE_DELAY);
  world()->destroy(whole, REMOVE_DELAY);
}

}  // namespace Quorvex
