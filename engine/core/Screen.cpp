/*
 * Keeps one size for the whole program; readers see whatever setSize stored last.
 */
#include "engine/core/Screen.h"

#include <algorithm>

namespace engine {

int Screen::width_ = Screen::kDefaultWidth;
int Screen::height_ = Screen::kDefaultHeight;

void Screen::setSize(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
}

}  // namespace engine
