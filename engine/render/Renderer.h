#pragma once

#include <glm/vec2.hpp>
#include <memory>

#include "engine/core/FrameSystem.h"

namespace engine {

class DrawList2D;

// Draws a world into the current OpenGL context's bound framebuffer (a window's or an offscreen
// one), once per frame in the Render phase at the screen's size. Every enabled camera of the
// world draws in depth order: a Sky camera clears to the sky of the scene's RenderSettings, a
// DepthOnly camera keeps the picture and clears only depth. Each draws the mesh renderers of its
// culling mask, lit by the scene's Light and faded by its fog (opaque first, then translucent
// ones far to near; instanced, a call per run of one mesh kind), then particles and lines. The overlay list,
// if any, goes on top. GPU objects are made on the first frame, bitmaps uploaded when first drawn and again
// when their version changes. The context must stay current for the renderer's whole life. While a write to
// durable storage is in flight (WritesInFlight) the frames are not drawn: the last picture stays.
// At a render scale below 1 the cameras draw into a picture of their own that much smaller, which is
// then stretched over the frame (filtered) under the overlay, always drawn at full resolution.
class Renderer final : public FrameSystem {
 public:
  struct Stats {
    int cameras = 0;
    int meshDraws = 0;    // meshes drawn
    int meshBatches = 0;  // draw calls they took (one per batch of a mesh kind and winding)
    int particles = 0;
    int lineSegments = 0;
    int overlayQuads = 0;
    int textureUploads = 0;
    int drawCalls = 0;  // every draw call of the frame: sky, mesh batches, sprites, overlay
    int triangles = 0;  // the triangles those calls drew
  };

  Renderer();
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The 2D list drawn over the 3D view every frame (the UI's); null for none. Kept, not copied.
  void setOverlay(const DrawList2D* overlay);
  // The share of the frame's width and height the 3D view is drawn at, from 0.25 to 1 (the default).
  void setRenderScale(float scale);
  float renderScale() const;
  void tick(World& world, FramePhase phase) override;
  // Draws one frame of `world` at `size` pixels.
  void render(World& world, glm::ivec2 size);
  // What the last frame drew.
  const Stats& stats() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
