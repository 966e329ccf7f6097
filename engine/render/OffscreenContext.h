#pragma once

#include <glm/vec2.hpp>
#include <memory>
#include <string>

namespace engine {

// An OpenGL 3.3 core context that needs no display: EGL on Mesa's surfaceless platform, drawing
// into a framebuffer of its own (colour and depth) that stays bound while the context is
// current. For screenshots, tests and benchmarks. It can be an OpenGL ES 3.0 context instead,
// the API a browser's WebGL 2 offers, so the renderer's ES shaders are proven on the desktop.
class OffscreenContext {
 public:
  enum class Api { OpenGl33Core, OpenGlEs30 };

  // Null when no such context can be made here; `error` says why.
  static std::unique_ptr<OffscreenContext> create(glm::ivec2 size, std::string& error,
                                                  Api api = Api::OpenGl33Core);
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  glm::ivec2 size() const;
  // Makes the context current and its framebuffer bound.
  void makeCurrent();
  // Waits until every command given so far has been carried out (for timing frames).
  void finish();

 private:
  struct Impl;
  explicit OffscreenContext(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
