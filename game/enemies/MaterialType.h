#pragma once

#include <memory>

#include "engine/core/Ref.h"
#include "game/core/QXBehaviour.h"
#include "game/enemies/MatType.h"

namespace engine {
class MeshRenderer;
struct Material;
}  // namespace engine

namespace Quorvex {

// One material of an enemy by its role. On the first frame `mat` becomes the look the renderer
// draws (its material with its own colour overrides), so fragments wear exactly what the enemy wore.
class MaterialType : public QXBehaviour {
  ENGINE_COMPONENT(MaterialType)

 public:
  engine::Ref<engine::MeshRenderer> renderer;
  MatType matType = MatType::Body;
  std::shared_ptr<const engine::Material> mat;

  void reflect(engine::FieldVisitor& visitor) override;
  // Replaces `mat` by the renderer's own look; nothing without a renderer.
  void TakeRendererMaterial();
};

}  // namespace Quorvex
