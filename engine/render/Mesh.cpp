/*
 * Builds the stock shapes out of MeshBuilder solids and hands out shared copies. Mesh::get fills a
 * static table on its first call by running build() for each kind, and later calls only index into
 * it. The compound shapes have helpers of their own, and each path ends in finish(), which sets
 * bounds and morph offsets.
 */
#include "engine/render/Mesh.h"

#include "engine/render/MeshBuilder.h"

namespace engine {

namespace {

Mesh hand() {
  MeshBuilder b;
  b.box({0.0f, -0.2f, 0.0f}, {0.56f, 0.5f, 0.18f});  // palm
  const float fingerX[4] = {-0.21f, -0.07f, 0.07f, 0.21f};
  const float fingerLength[4] = {0.36f, 0.46f, 0.5f, 0.44f};
  for (int i = 0; i < 4; ++i) {
    // Each finger is centred half its length above 0.05, the palm's top edge (-0.2 + 0.25), so all
    // four start there; length 0.5 spans 0.05 to 0.55.
    b.box({fingerX[i], 0.05f + fingerLength[i] * 0.5f, 0.0f}, {0.12f, fingerLength[i], 0.14f});
  }
  b.box({0.36f, -0.12f, 0.04f}, {0.2f, 0.34f, 0.14f});  // thumb
  b.box({0.0f, -0.52f, 0.0f}, {0.42f, 0.16f, 0.16f});   // wrist
  return b.finish();
}

Mesh crate() {
  MeshBuilder b;
  b.box({0.0f, 0.0f, 0.0f}, {0.94f, 0.94f, 0.94f});
  // A frame on the twelve edges, standing slightly proud of the faces.
  constexpr float e = 0.47f;
  constexpr float t = 0.12f;
  for (float u : {-e, e}) {
    for (float v : {-e, e}) {
      // Each (u, v) pair adds one bar per axis, so four passes give twelve. A bar centred on 0.47
      // and 0.12 thick reaches 0.53, 0.06 beyond the face.
      b.box({u, 0.0f, v}, {t, 1.0f, t});
      b.box({u, v, 0.0f}, {t, t, 1.0f});
      b.box({0.0f, u, v}, {1.0f, t, t});
    }
  }
  return b.finish();
}

Mesh barrel() {
  MeshBuilder b;
  b.frustum({0.0f, -0.25f, 0.0f}, 0.34f, 0.4f, 0.5f);
  b.frustum({0.0f, 0.25f, 0.0f}, 0.4f, 0.34f, 0.5f);
  for (float y : {-0.28f, 0.28f}) b.frustum({0.0f, y, 0.0f}, 0.405f, 0.405f, 0.07f);
  return b.finish();
}

Mesh build(MeshKind kind) {
  MeshBuilder b;
  switch (kind) {
    case MeshKind::Box:
      b.box({0, 0, 0}, {1, 1, 1});
      break;
    case MeshKind::Sphere:
      b.ellipsoid({0, 0, 0}, {0.5f, 0.5f, 0.5f});
      break;
    case MeshKind::Capsule:
      b.capsule({0, 0, 0}, 0.5f, 2.0f);
      break;
    case MeshKind::Cylinder:
      b.frustum({0, 0, 0}, 0.5f, 0.5f, 2.0f);
      break;
    case MeshKind::Plane:
      b.quad({-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f});
      break;
    case MeshKind::Cone:
      b.frustum({0, 0, 0}, 0.5f, 0.0f, 1.0f);
      break;
    case MeshKind::Hand:
      return hand();
    case MeshKind::Crate:
      return crate();
    case MeshKind::Barrel:
      return barrel();
  }
  return b.finish();
}

}  // namespace

const Mesh& Mesh::get(MeshKind kind) {
  // The index is cast straight to MeshKind, so kKindNames must keep the enum's order and length.
  static const std::array<Mesh, kKindNames.size()> meshes = [] {
    std::array<Mesh, kKindNames.size()> all;
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = build(static_cast<MeshKind>(i));
    return all;
  }();
  return meshes[static_cast<std::size_t>(kind)];
}

}  // namespace engine
