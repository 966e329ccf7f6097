#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/Autoplayer.h"
#include "app/LaunchOptions.h"
#include "engine/assets/ContentError.h"
#include "engine/core/FrameLoop.h"

namespace engine {
class World;
class GameObject;
class Input;
class InputScript;
class PreferenceStore;
}  // namespace engine

namespace Quorvex {

// Boots the game (services object, then the game scene) and runs it: in a window until it is
// closed, or headless for a fixed number of frames, printing what happened. It runs frame by
// frame under an engine::FrameLoop (begin, frame, finish), so a browser can call its frames.
class Application final : public engine::FrameLoop::Run {
 public:
  static constexpr float kFrameDelta = 1.0f / 60.0f;
  static constexpr const char* kGameScene = "Scenes/Game.json";

  Application(LaunchOptions options, std::ostream& out, std::ostream& err);
  ~Application() override;
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Runs to the end here and returns the process exit status: 0 after a clean run, 1 when the
  // game could not start or its trace or picture could not be written, 2 when the --script or
  // --levels asked for cannot be had.
  int run();
  // Makes the run one of the autoplayer playing the stored level once, stopping when it is won
  // or lost or after --frames frames; levelsPlayed() then tells how it went.
  void playOneLevel();
  const std::vector<Autoplayer::Level>& levelsPlayed() const { return levelsPlayed_; }

  bool begin() override;
  bool frame() override;
  int finish() override;
  bool paced() const override;

 private:
  struct Play;
  enum class Presentation { Headless, Screenshot, Window };

  void prepareDataFolder();
  // Opens the preference store in the data folder and makes it the current one for the run.
  bool openPreferences();
  void closePreferences();
  bool openTrace();
  // Ends the trace, if any; false (with one line) when it could not all be written.
  bool closeTrace();
  // Reads the --script file, if any; false (with one line per fault) when it is malformed, or
  // cannot be a script at all (the status is then the command line's fault, 2).
  bool loadScript();
  bool boot(engine::World& world);
  // Checks every content file and prints one line per fault; 0 when there is none, else 1.
  int validateContent();
  bool reportContentErrors(const std::vector<engine::ContentError>& errors);
  bool beginPlay();
  bool present();
  // The window's size in pixels, and a screenshot's.
  glm::ivec2 windowSize() const;
  bool playFrame();
  void adaptRenderScale(Play& play);
  int finishPlay();
  int finishPresentation();
  void printSummary(const engine::World& world, int frames) const;

  LaunchOptions options_;
  std::ostream& out_;
  std::ostream& err_;
  std::unique_ptr<engine::PreferenceStore> preferences_;
  std::unique_ptr<engine::FrameLoop::Run> levels_;  // the --levels run, when asked
  std::unique_ptr<Play> play_;                      // the game while it plays
  Presentation presentation_ = Presentation::Headless;
  bool playing_ = false;  // booted and shown: the frames run
  int status_ = 1;
  std::unique_ptr<engine::InputScript> script_;
  Autoplayer::Mode autoplayMode_ = Autoplayer::Mode::PlayOn;
  Autoplayer* autoplayer_ = nullptr;  // while a run plays by itself
  std::vector<Autoplayer::Level> levelsPlayed_;
};

}  // namespace Quorvex
