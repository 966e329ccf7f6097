/*
 * Keeps one process-wide screen size and its insets, clamped when set; the safe edges are clamped
 * again on each read, because size and insets change independently.
 */
#include "engine/core/Screen.h"

#include <algorithm>

namespace engine {

int Screen::width_ = Screen::kDefaultWidth;
int Screen::height_ = Screen::kDefaultHeight;
Screen::Insets Screen::insets_{};

void Screen::setSize(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
}

void Screen::setSafeAreaInsets(Insets insets) {
  insets_ = {std::max(insets.top, 0), std::max(insets.right, 0), std::max(insets.bottom, 0),
             std::max(insets.left, 0)};
}

int Screen::safeLeft() {
  return std::min(insets_.left, width_ - 1);
}

int Screen::safeTop() {
  return std::min(insets_.top, height_ - 1);
}

// With width 100, left inset 150 and right inset 20, safeLeft() is 99 and this gives max(80, 100)
// = 100.
int Screen::safeRight() {
  return std::max(width_ - insets_.right, safeLeft() + 1);
}

int Screen::safeBottom() {
  return std::max(height_ - insets_.bottom, safeTop() + 1);
}

}  // namespace engine
