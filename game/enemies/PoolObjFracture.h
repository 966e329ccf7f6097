#pragma once

#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"
#include "game/enemies/PartType.h"
#include "game/player/SkillInfos.h"

namespace engine {
class MeshRenderer;
class Rigidbody;
class Transform;
struct Material;
}  // namespace engine

namespace Quorvex {

// One broken copy of a part: its children are the pieces, each with a rigid body and a mesh
// renderer. At rest the pieces are hidden in their recorded places; shown, they lie wherever
// physics took them until the copy is handed out again or its pool is reset.
class PoolObjFracture : public QXBehaviour {
  ENGINE_COMPONENT(PoolObjFracture)

 public:
  static constexpr float EXPLOSION_FORCE = 500.0f;
  static constexpr float EXPLOSION_RADIUS = 8.0f;

  PartType partType = PartType::LeftUpLeg;

  // Resting local position and local Euler angles of each piece, recorded on the first frame.
  std::vector<glm::vec3> posFractures;
  std::vector<glm::vec3> angleFractures;
  std::vector<engine::Ref<engine::Rigidbody>> rbFractures;
  std::vector<engine::Ref<engine::MeshRenderer>> meshFractures;

  void reflect(engine::FieldVisitor& visitor) override;
  void start() override;

  // Back to rest: unit scale, every piece hidden in its recorded place.
  void PosReplaceFractures();
  // Shows the copy at `posT`, scaled to `scale`, its pieces wearing `bodyMat`; with `effect`, each
  // piece is pushed away from `collisionPoint`.
  void PlaceFractures(const engine::Transform& posT, const std::shared_ptr<const engine::Material>& bodyMat,
                      float scale, bool effect, SkillInfos::SkillType skilltype,
                      std::optional<glm::vec3> collisionPoint = std::nullopt);
  // Pushes one piece away from `collisionPoint` with a force drawn from [250, 500] that fades to
  // nothing at EXPLOSION_RADIUS; nothing when the point is the zero vector.
  void ApplyEffect(const engine::Transform* t, engine::Rigidbody& rigidbody, SkillInfos::SkillType skillType,
                   const glm::vec3& collisionPoint);

  bool isRecorded() const { return _recorded; }

 private:
  void Record();

  bool _recorded = false;
};

}  // namespace Quorvex
