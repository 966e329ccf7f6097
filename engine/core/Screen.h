#pragma once

namespace engine {

// The size of the screen (or window) in pixels, set by the application when the window opens or
// changes size. Headless runs keep the default portrait phone size.
class Screen {
 public:
  static constexpr int kDefaultWidth = 1248;
  static constexpr int kDefaultHeight = 2688;

  static int width() { return width_; }
  static int height() { return height_; }
  // Sizes below one pixel are raised to one, so scale factors never divide by zero.
  static void setSize(int width, int height);

 private:
  static int width_;
  static int height_;
};

}  // namespace engine
