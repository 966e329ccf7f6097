#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"

namespace engine {
class GameObject;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace Quorvex {

// A prop that a jutsu breaks: crates, barrels and the hostages themselves. Breaking hides its
// intact look, shows what it held (a coin burst, pieces), drops what should fall and plays the
// crate sound. Hostages are spared by the ultimate and by jutsu that say so.
class DestructibleObjet : public QXBehaviour {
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
  std::string destructMat;
  std::string typeFract;

  void reflect(engine::FieldVisitor& visitor) override;
  void start() override;
  void onTriggerEnter(engine::Collider& other) override;
  void onCollisionEnter(const engine::Collision& collision) override;

  bool broken() const { return _broken; }
  void Break();

 private:
  // Breaks the prop when `other` may break it.
  void Touched(engine::GameObject& other);
  bool Spares(const engine::GameObject& other) const;
  void DropFallingObjects();

  bool _broken = false;
};

}  // namespace Quorvex
