#pragma once

#include <vector>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"
#include "game/enemies/PartType.h"
#include "game/world/LevelContactListener.h"

namespace engine {
class GameObject;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace Quorvex {

// A prop that a jutsu breaks: crates, barrels and the hostages themselves. Breaking hides its
// intact look, shows what it held (a coin burst, pieces), drops what should fall, shatters a
// fracturable prop into the next pooled fragment set of its type and plays the crate sound.
// Hostages are spared by the ultimate and by jutsu that say so. A prop that only a barrel's blast
// breaks waits for a contact from its level.
class DestructibleObjet : public QXBehaviour, public LevelContactListener {
  ENGINE_COMPONENT(DestructibleObjet)

 public:
  // Only an explosive barrel's parts can break it.
  bool tntOnly = false;
  // Shatters into pooled fragments of `typeFract` when broken.
  bool fracturable = false;
  std::vector<engine::Ref<engine::MeshRenderer>> skinMeshs;
  std::vector<engine::Ref<engine::GameObject>> objectsToHide;
  std::vector<engine::Ref<engine::GameObject>> objectsToActivate;
  std::vector<engine::Ref<engine::Transform>> objectsToFall;
  // The material of the fragments (a material of the content's library).
  engine::AssetRef destructMat;
  // The fragment pool to take from, by part type name.
  PartType typeFract = PartType::LeftUpLeg;

  void reflect(engine::FieldVisitor& visitor) override;
  void start() override;
  void onTriggerEnter(engine::Collider& other) override;
  void onCollisionEnter(const engine::Collision& collision) override;

  bool broken() const { return _broken; }
  void Break();

  bool WaitsForLevelContact() const override { return tntOnly; }
  // A player skill's object, one of an explosive barrel when tntOnly.
  bool SetOffBy(const engine::GameObject& other) const override;

 private:
  // Breaks the prop when `other` may break it.
  void Touched(engine::GameObject& other);
  bool Spares(const engine::GameObject& other) const;
  void DropFallingObjects();
  void Shatter();

  bool _broken = false;
};

}  // namespace Quorvex
