#include "engine/render/Window.h"

#include <SDL.h>
#include QUORVEX_GL_HEADER

#include <array>

#include "engine/input/Input.h"
#include "engine/render/WindowKeeper.h"

namespace engine {

namespace {
// OpenGL ES 3.0 where the build targets it (WebGL 2 in a browser), else OpenGL 3.3 core.
constexpr bool kOpenGlEs = QUORVEX_GL_ES != 0;
}  // namespace

struct Window::Impl {
  // A touch of the screen while it lasts: SDL's device and finger, and the id the input knows it
  // by (its slot + 1; 0 is the mouse).
  struct Touch {
    SDL_TouchID device = 0;
    SDL_FingerID finger = 0;
    bool down = false;
  };

  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::array<Touch, Input::kMaxFingers - 1> touches{};
  // Each touch is a finger of its own, beside the mouse; touches beyond the slots are left out.
  void forwardTouch(const SDL_TouchFingerEvent& touch, Input& input);
  // The slot of that touch, or, for a touch going down, a free one; null when there is none.
  Touch* touchSlot(const SDL_TouchFingerEvent& touch);
  ~Impl() {
    if (WindowKeeper::keep(window, context)) return;
    if (context != nullptr) SDL_GL_DeleteContext(context);
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

std::unique_ptr<Window> Window::open(const std::string& title, glm::ivec2 size, std::string& error) {
  if (auto kept = std::make_unique<Impl>(); WindowKeeper::take(kept->window, kept->context))
    return std::unique_ptr<Window>(new Window(std::move(kept)));
  // Touches come as touch events and the mouse as mouse events, never each as a copy of the
  // other, so one touch is one finger.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kOpenGlEs ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      kOpenGlEs ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  impl->window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (impl->window == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  impl->context = SDL_GL_CreateContext(impl->window);
  if (impl->context == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_GL_SetSwapInterval(1);
  return std::unique_ptr<Window>(new Window(std::move(impl)));
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

bool Window::alwaysThere() {
  return WindowKeeper::alwaysThere();
}

Window::~Window() = default;

namespace {

// Mouse coordinates are window points; the game works in drawable pixels.
glm::vec2 mousePixels(SDL_Window* window, int x, int y) {
  int w = 0;
  int h = 0;
  int pw = 0;
  int ph = 0;
  SDL_GetWindowSize(window, &w, &h);
  SDL_GL_GetDrawableSize(window, &pw, &ph);
  if (w <= 0 || h <= 0) return {static_cast<float>(x), static_cast<float>(y)};
  // In a window 800 points wide with 1600 pixels, x = 100 becomes 200. A window without size skips
  // the scaling, which would divide by zero.
  return {static_cast<float>(x) * static_cast<float>(pw) / static_cast<float>(w),
          static_cast<float>(y) * static_cast<float>(ph) / static_cast<float>(h)};
}

// SDL gives touch positions as fractions of the window, so 0.5 on 1600 pixels is 800.
glm::vec2 touchPixels(SDL_Window* window, float x, float y) {
  int pw = 0;
  int ph = 0;
  SDL_GL_GetDrawableSize(window, &pw, &ph);
  return {x * static_cast<float>(pw), y * static_cast<float>(ph)};
}

// The back button of a phone (and of a browser) is the game's Escape.
const char* keyName(const SDL_Keysym& key) {
  if (key.scancode == SDL_SCANCODE_AC_BACK || key.sym == SDLK_AC_BACK) return SDL_GetKeyName(SDLK_ESCAPE);
  return SDL_GetKeyName(key.sym);
}

void forwardKey(const SDL_KeyboardEvent& key, Input& input) {
  if (key.repeat != 0) return;
  const char* name = keyName(key.keysym);
  if (key.type == SDL_KEYDOWN)
    input.keyDown(name);
  else
    input.keyUp(name);
}

}  // namespace

Window::Impl::Touch* Window::Impl::touchSlot(const SDL_TouchFingerEvent& touch) {
  Touch* free = nullptr;
  for (Touch& slot : touches) {
    if (slot.down && slot.device == touch.touchId && slot.finger == touch.fingerId) return &slot;
    if (!slot.down && free == nullptr) free = &slot;
  }
  return touch.type == SDL_FINGERDOWN ? free : nullptr;
}

void Window::Impl::forwardTouch(const SDL_TouchFingerEvent& touch, Input& input) {
  Touch* slot = touchSlot(touch);
  if (slot == nullptr) return;
  const Input::FingerId id = static_cast<Input::FingerId>(slot - touches.data()) + 1;
  const glm::vec2 at = touchPixels(window, touch.x, touch.y);
  if (touch.type == SDL_FINGERDOWN && !slot->down) {
    *slot = {touch.touchId, touch.fingerId, true};
    input.pointerDown(at, id);
  } else if (touch.type == SDL_FINGERMOTION) {
    input.pointerMove(at, id);
  } else if (touch.type == SDL_FINGERUP) {
    slot->down = false;
    input.pointerUp(at, id);
  }
}

bool Window::pollEvents(Input& input) {
  SDL_Event event;
  bool open = true;
  while (SDL_PollEvent(&event) != 0) {
    switch (event.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        forwardKey(event.key, input);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        impl_->forwardTouch(event.tfinger, input);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Touches arrive as touch events; mouse copies of them, should a platform still make
        // some, are left out.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
        if (event.type == SDL_MOUSEBUTTONDOWN)
          input.pointerDown(mousePixels(impl_->window, event.button.x, event.button.y));
        else
          input.pointerUp(mousePixels(impl_->window, event.button.x, event.button.y));
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST || event.window.event == SDL_WINDOWEVENT_HIDDEN)
          input.focusLost();
        break;
      case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID)
          input.pointerMove(mousePixels(impl_->window, event.motion.x, event.motion.y));
        break;
      default:
        break;
    }
  }
  return open;
}

// On a high-density display this can be larger than the size asked for in open.
glm::ivec2 Window::drawableSize() const {
  int w = 0;
  int h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return {w, h};
}

// Sets the viewport to the whole window as well, which later drawing inherits.
void Window::clear(const glm::vec4& colour) {
  const glm::ivec2 size = drawableSize();
  glViewport(0, 0, size.x, size.y);
  glClearColor(colour.r, colour.g, colour.b, colour.a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Swaps the back buffer to the screen, so it belongs after the frame's last draw.
void Window::present() {
  SDL_GL_SwapWindow(impl_->window);
}

}  // namespace engine
