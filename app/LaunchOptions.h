#pragma once

#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <optional>

#include "engine/core/Reachability.h"
#include "engine/core/Screen.h"

namespace Quorvex {

// How the game was asked to run, as read from the command line by CommandLine.
struct LaunchOptions {
  static constexpr int kDefaultFrames = 300;  // 5 s at 60 fps
  static constexpr glm::ivec2 kDefaultWindowSize{576, 1248};

  bool headless = false;
  int frames = kDefaultFrames;  // frames to run when headless, always positive
  std::uint32_t seed = 1;
  std::filesystem::path traceFile{};   // empty: no trace
  std::filesystem::path dataDir{};     // where the preference store and reports live
  std::filesystem::path contentDir{};  // root of the game's content files
  std::filesystem::path scriptFile{};  // empty: no scripted input
  // Render without a window and write the last frame to this PNG file; empty: no picture.
  std::filesystem::path screenshotFile{};
  // Whether the network counts as reachable: asked of the system, or forced by --online / --offline.
  engine::Reachability::Mode reachability = engine::Reachability::Mode::Detect;
  // Check every content file, report its faults and exit instead of playing.
  bool validateContent = false;
  // Play by itself (headless): the autoplayer taps the signs and the menus' buttons.
  bool autoplay = false;
  // Show a headless run (--autoplay, --levels, --frames) in a window at the window's pace, with
  // sound, while it still ends after its frames or levels.
  bool watch = false;
  // With autoplay, play each of these levels once from a fresh data folder; 0: play on from the
  // stored progress for --frames frames.
  int firstLevel = 0;
  int lastLevel = 0;
  // The window's size in pixels, and the picture's of a screenshot (kDefaultWindowSize when not
  // given); a headless run without a picture takes it as its screen when given, and otherwise
  // keeps the 1248 x 2688 reference screen.
  std::optional<glm::ivec2> windowSize{};
  // The screen's safe area, as insets in pixels (a phone's notch and rounded corners).
  engine::Screen::Insets safeArea{};
  // At the end of the run, print the check of the UI on screen (engine::UiLayoutReport) as JSON.
  bool uiReport = false;

  bool operator==(const LaunchOptions&) const = default;
};

}  // namespace Quorvex
