#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>

namespace engine {

class Input;

// The desktop window with its OpenGL context. Closing it asks the application to quit. In a
// browser the window is the page's canvas, made once: a closed Window leaves its last frame on the
// canvas, and the next one takes the canvas back (see WindowKeeper).
class Window {
 public:
  // Null when no window can be opened here (no display, no GL); `error` says why.
  static std::unique_ptr<Window> open(const std::string& title, glm::ivec2 size, std::string& error);
  // Whether a window is there for every run, headless ones too (a browser page's canvas, which a
  // headless run draws on at its own pace); on the desktop a headless run has none.
  static bool alwaysThere();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Handles pending window events and feeds the fingers and the keys to `input`: the left mouse
  // button is the finger Input::kFirstFinger and each touch a finger of its own (ids from 1 while
  // it lasts), in drawable pixels (top left origin); keys go by their SDL names, Escape included,
  // and a phone's back button is Escape too, without auto-repeats; the window losing the keyboard
  // focus or being hidden (a browser's tab in the background) is the input's focusLost. False once
  // the user asked to close.
  bool pollEvents(Input& input);
  glm::ivec2 drawableSize() const;
  void clear(const glm::vec4& colour);
  void present();

 private:
  struct Impl;
  explicit Window(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
