#pragma once

namespace engine {

// The size of the screen (or window) in pixels, set by the application when the window opens or
// changes size, and its safe area: the part that no notch, rounded corner or system bar covers,
// given as insets from each edge in pixels by the platform (the web page reads them from the
// browser; natively they are zero unless a flag sets them). Headless runs keep the default
// portrait phone size.
class Screen {
 public:
  static constexpr int kDefaultWidth = 1248;
  static constexpr int kDefaultHeight = 2688;

  struct Insets {
    int top = 0;
    int right = 0;
    int bottom = 0;
    int left = 0;
    bool operator==(const Insets&) const = default;
  };

  static int width() { return width_; }
  static int height() { return height_; }
  // Sizes below one pixel are raised to one, so scale factors never divide by zero.
  static void setSize(int width, int height);

  // Negative insets count as zero.
  static void setSafeAreaInsets(Insets insets);
  static Insets safeAreaInsets() { return insets_; }
  // The safe area's edges in pixels, inside the screen and never empty: insets wider than the
  // screen leave its last pixel.
  static int safeLeft();
  static int safeTop();
  static int safeRight();
  static int safeBottom();

 private:
  static int width_;
  static int height_;
  static Insets insets_;
};

}  // namespace engine
