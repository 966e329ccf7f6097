#include "engine/render/OffscreenContext.h"

namespace engine {

// A browser page draws only into its canvas, through the window.
struct OffscreenContext::Impl {};

std::unique_ptr<OffscreenContext> OffscreenContext::create(glm::ivec2 /*size*/, std::string& error,
                                                           Api /*api*/) {
  error = "a browser page has no offscreen OpenGL context; it draws into its canvas";
  return nullptr;
}

OffscreenContext::OffscreenContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

OffscreenContext::~OffscreenContext() = default;

glm::ivec2 OffscreenContext::size() const {
  return {1, 1};
}

void OffscreenContext::makeCurrent() {}

void OffscreenContext::finish() {}

}  // namespace engine
