/*
 * Shows and hides the pieces of one broken part. The first use records each child's resting pose,
 * body and renderer in four vectors that share the child's index; placing and resetting then walk
 * the children and those vectors side by side. The children must therefore keep their order once
 * recorded.
 */
#include "game/enemies/PoolObjFracture.h"

#include <glm/geometric.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"

namespace Quorvex {

void PoolObjFracture::reflect(engine::FieldVisitor& visitor) {
  visitor.field("partType", partType, PART_TYPE_NAMES);
}

void PoolObjFracture::start() {
  Record();
}

void PoolObjFracture::Record() {
  // Whichever of start, placing or resetting comes first does the recording; a second one would
  // append duplicates and take scattered poses for resting ones.
  if (_recorded) return;
  _recorded = true;
  for (engine::Transform* piece : transform().children()) {
    posFractures.push_back(piece->localPosition());
    angleFractures.push_back(piece->localEulerAngles());
    // A piece without a body or renderer still adds an entry, so index i means the same piece in
    // all four vectors.
    rbFractures.emplace_back(piece->gameObject().getComponent<engine::Rigidbody>());
    meshFractures.emplace_back(piece->gameObject().getComponent<engine::MeshRenderer>());
  }
}

void PoolObjFracture::PosReplaceFractures() {
  Record();
  transform().setLocalScale(glm::vec3(1.0f));
  const auto& pieces = transform().children();
  // The double bound leaves alone a child added after the recording, which has no pose to return
  // to.
  for (std::size_t i = 0; i < pieces.size() && i < posFractures.size(); ++i) {
    pieces[i]->gameObject().setActive(false);
    pieces[i]->setLocalPosition(posFractures[i]);
    pieces[i]->setLocalEulerAngles(angleFractures[i]);
  }
}

void PoolObjFracture::PlaceFractures(const engine::Transform& posT,
                                     const std::shared_ptr<const engine::Material>& bodyMat, float scale,
                                     bool effect, SkillInfos::SkillType skilltype,
                                     std::optional<glm::vec3> collisionPoint) {
  Record();
  // Only scale and position are set here; the pieces' local poses stay as they are until
  // PosReplaceFractures.
  transform().setLocalScale(glm::vec3(scale));
  transform().setPosition(posT.position());
  const auto& pieces = transform().children();
  for (std::size_t i = 0; i < pieces.size() && i < rbFractures.size(); ++i) {
    pieces[i]->gameObject().setActive(true);
    if (engine::MeshRenderer* mesh = meshFractures[i].get()) mesh->setMaterial(bodyMat);
    engine::Rigidbody* body = rbFractures[i].get();
    if (body == nullptr) continue;
    // A reused copy starts still wherever it lay before.
    body->setVelocity(glm::vec3(0.0f));
    body->setAngularVelocity(glm::vec3(0.0f));
    // With no collision point the zero vector goes in, which ApplyEffect takes as no push.
    if (effect) ApplyEffect(nullptr, *body, skilltype, collisionPoint.value_or(glm::vec3(0.0f)));
  }
  engine::Trace::event("fragments_shown")
      .str("name", name())
      .str("part", PartTypeName(partType))
      .num("scale", scale)
      .flag("pushed", effect && collisionPoint.has_value())
      .integer("pieces", static_cast<std::int64_t>(pieces.size()));
}

void PoolObjFracture::ApplyEffect(const engine::Transform* /*t*/, engine::Rigidbody& rigidbody,
                                  SkillInfos::SkillType /*skillType*/, const glm::vec3& collisionPoint) {
  // The squared length is compared, so a point within 0.00001 of the origin counts as zero.
  if (glm::dot(collisionPoint, collisionPoint) < 1e-10f) return;
  const float force = world()->random().range(EXPLOSION_FORCE * 0.5f, EXPLOSION_FORCE);
  rigidbody.addExplosionForce(force, collisionPoint, EXPLOSION_RADIUS);
}

}  // namespace Quorvex
