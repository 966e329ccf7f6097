/*
 * Opens an EGL context with no window or surface and renders into a framebuffer object built from
 * two renderbuffers. create() fills in an Impl, whose open() goes from display to configuration to
 * context and ends in makeFramebuffer(), which needs that context current. The first step to fail
 * writes its reason into the error string, and dropping the Impl then releases what had been made.
 * A successful create() leaves the new context current on the calling thread, in place of the one
 * before it.
 */
#include "engine/render/OffscreenContext.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <glm/common.hpp>

namespace engine {

// Handles start at their null values, so the destructor can clean up after an open() that stopped
// at any step.
struct OffscreenContext::Impl {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  GLuint framebuffer = 0;
  GLuint colour = 0;
  GLuint depth = 0;
  glm::ivec2 size{1, 1};
  Api api = Api::OpenGl33Core;

  bool open(std::string& error);
  bool makeFramebuffer(std::string& error);
  ~Impl();
};

bool OffscreenContext::Impl::open(std::string& error) {
  if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
    error = "EGL has no surfaceless platform here";
    return false;
  }
  display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0;
  EGLint minor = 0;
  if (display == EGL_NO_DISPLAY || eglInitialize(display, &major, &minor) == EGL_FALSE) {
    error = "cannot initialise the surfaceless EGL display";
    return false;
  }
  const bool es = api == Api::OpenGlEs30;
  // The surface type is named because EGL otherwise looks for window-capable configurations; no
  // pbuffer is ever created.
  const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                     es ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  // The bound API is per-thread state that decides which kind of context eglCreateContext makes,
  // so it has to be set first.
  if (eglBindAPI(es ? EGL_OPENGL_ES_API : EGL_OPENGL_API) == EGL_FALSE ||
      eglChooseConfig(display, configAttributes, &config, 1, &configs) == EGL_FALSE || configs < 1) {
    error = es ? "EGL offers no OpenGL ES 3 configuration" : "EGL offers no OpenGL configuration";
    return false;
  }
  const EGLint coreAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                   3,
                                   EGL_CONTEXT_MINOR_VERSION,
                                   3,
                                   EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                   EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                   EGL_NONE};
  const EGLint esAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  context = eglCreateContext(display, config, EGL_NO_CONTEXT, es ? esAttributes : coreAttributes);
  if (context == EGL_NO_CONTEXT ||
      eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_FALSE) {
    error = es ? "cannot make an OpenGL ES 3.0 context with EGL"
               : "cannot make an OpenGL 3.3 core context with EGL";
    return false;
  }
  return makeFramebuffer(error);
}

bool OffscreenContext::Impl::makeFramebuffer(std::string& error) {
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glGenRenderbuffers(1, &colour);
  glBindRenderbuffer(GL_RENDERBUFFER, colour);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
  // One renderbuffer serves both depth and stencil, so it goes on the combined attachment point.
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    error = "the offscreen framebuffer is incomplete";
    return false;
  }
  // A context first made current without a surface starts with an empty viewport, which would clip
  // away all drawing.
  glViewport(0, 0, size.x, size.y);
  return true;
}

// The display is shared by every context of the process, so it is left initialised.
OffscreenContext::Impl::~Impl() {
  if (context == EGL_NO_CONTEXT) return;
  // GL deletes act on the current context, so this one must be current or the names could hit
  // another context's objects. Afterwards the thread has no current context.
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
  if (framebuffer != 0) glDeleteFramebuffers(1, &framebuffer);
  const GLuint buffers[] = {colour, depth};
  // GL ignores zero names here, so buffers that were never generated need no check.
  glDeleteRenderbuffers(2, buffers);
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(display, context);
}

std::unique_ptr<OffscreenContext> OffscreenContext::create(glm::ivec2 size, std::string& error, Api api) {
  auto impl = std::make_unique<Impl>();
  // Each side is at least one pixel: a request for 0 x 720 gives 1 x 720.
  impl->size = glm::max(size, glm::ivec2(1));
  impl->api = api;
  if (!impl->open(error)) return nullptr;
  return std::unique_ptr<OffscreenContext>(new OffscreenContext(std::move(impl)));
}

OffscreenContext::OffscreenContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
OffscreenContext::~OffscreenContext() = default;

glm::ivec2 OffscreenContext::size() const {
  return impl_->size;
}

void OffscreenContext::makeCurrent() {
  eglMakeCurrent(impl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, impl_->context);
  // The binding belongs to the context and may have changed since; the viewport is left as it was
  // last set.
  glBindFramebuffer(GL_FRAMEBUFFER, impl_->framebuffer);
}

void OffscreenContext::finish() {
  // Waits on whichever context is current, so call makeCurrent() first if another may be.
  glFinish();
}

}  // namespace engine
