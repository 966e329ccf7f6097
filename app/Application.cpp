/*
 * Runs the game from its launch options to an exit status, through the calls begin(), frame() and
 * finish(). begin() takes one of three paths: it checks the content and ends without a frame,
 * hands the run to an AutoplaySession that then answers the other calls, or boots a single game.
 * That game lives in a Play, which owns the world and the systems added to it; a frame polls the
 * window if there is one, steps the world by a fixed delta and presents. The outcome gathers in
 * status_, which starts at 1, so a start that breaks off early ends as a failure.
 */
#include "app/Application.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <optional>
#include <ostream>
#include <system_error>

#include "app/AutoplaySession.h"
#include "app/CommandLine.h"
#include "app/ContentValidator.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/ContentRoot.h"
#include "engine/assets/TemplateLoader.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/DataFolder.h"
#include "engine/core/Reachability.h"
#include "engine/core/Screen.h"
#include "engine/core/Template.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/input/GestureService.h"
#include "engine/input/Haptics.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/ScriptedInput.h"
#include "engine/input/ScriptedKeyboardProvider.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Bitmap.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/RenderScaleGovernor.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Window.h"
#include "engine/storage/DurablePreferenceStore.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiLayoutReport.h"
#include "engine/ui/UiSystem.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/GameComponents.h"
#include "game/core/PhysicsLayers.h"
#include "game/core/QXBehaviour.h"
#include "game/core/QXBootstrapper.h"
#include "game/player/UpgradesManager.h"
#include "game/services/QXManager.h"
#include "game/world/ResourcesManager.h"

namespace Quorvex {

namespace {
// The renderer draws the UI's list over the 3D view, when the world has a UI.
void attachOverlay(engine::World& world, engine::Renderer& renderer) {
  // The renderer is handed the address of the UI's own list, so the UI must outlive it; in Play
  // the renderer is declared after the UI and is therefore destroyed first.
  if (const engine::UiSystem* ui = world.findSystem<engine::UiSystem>()) renderer.setOverlay(&ui->drawList());
}

// Scripted taps find UI elements through the world's UI, when it has one.
engine::ScriptedInput::Locator uiLocator(engine::World& world) {
  // The UI is looked up at each call, not once here, because Play's constructor makes these
  // locators before it adds the UI to the world.
  return [&world](std::string_view name) -> std::optional<glm::vec2> {
    const engine::UiSystem* ui = world.findSystem<engine::UiSystem>();
    return ui != nullptr ? ui->screenCentreOf(world, name) : std::nullopt;
  };
}
}  // namespace

Application::Application(LaunchOptions options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err) {}

Application::~Application() {
  // finish() has normally closed the trace by now and reported a failed write; this covers an
  // application destroyed without it.
  engine::Trace::close();
}

// A data folder that cannot be made still lets the game play: the preference store says so (it
// cannot be opened there either), and the files kept beside it are left out.
void Application::prepareDataFolder() {
  std::error_code error;
  std::filesystem::create_directories(options_.dataDir, error);
  if (!error && std::filesystem::is_directory(options_.dataDir)) engine::DataFolder::set(options_.dataDir);
}

bool Application::openPreferences() {
  engine::DurablePreferenceStore::Opened opened = engine::DurablePreferenceStore::open(options_.dataDir);
  if (opened.store == nullptr) {
    err_ << "quorvex: " << opened.error << "\n";
    return false;
  }
  // A notice comes with a store that did open, so it is printed and the run goes on.
  if (opened.notice) err_ << "quorvex: " << *opened.notice << "\n";
  preferences_ = std::move(opened.store);
  engine::PreferenceStore::setCurrent(preferences_.get());
  return true;
}

// The current-store pointer is only borrowed from preferences_, so it is cleared before the store
// is destroyed.
void Application::closePreferences() {
  engine::PreferenceStore::setCurrent(nullptr);
  preferences_.reset();
}

bool Application::openTrace() {
  if (options_.traceFile.empty()) return true;
  if (engine::Trace::openFile(options_.traceFile.string())) return true;
  err_ << "quorvex: cannot write the trace file " << options_.traceFile.string() << "\n";
  return false;
}

bool Application::closeTrace() {
  std::string error;
  if (engine::Trace::close(error)) return true;
  err_ << "quorvex: cannot write the trace file " << options_.traceFile.string() << ": " << error << "\n";
  return false;
}

bool Application::loadScript() {
  if (options_.scriptFile.empty()) return true;
  engine::InputScript::Parsed parsed = engine::InputScript::load(options_.scriptFile);
  for (const std::string& error : parsed.errors) err_ << "quorvex: " << error << "\n";
  // A file that cannot be a script at all is a fault of the command line.
  if (parsed.unusableFile) status_ = CommandLine::kUsageError;
  // Without a script no Play is made, so finish() returns status_ as it stands: the usage error
  // set above, or the initial 1 for a file that is merely malformed.
  if (!parsed.script) return false;
  script_ = std::make_unique<engine::InputScript>(std::move(*parsed.script));
  return true;
}

// Returns true only for an empty list, so a caller can stop at the first stage with faults and
// still have printed all the faults of that stage.
bool Application::reportContentErrors(const std::vector<engine::ContentError>& errors) {
  for (const engine::ContentError& e : errors) err_ << "quorvex: " << e.toString() << "\n";
  return errors.empty();
}

// Each stage is checked before the next one starts: collision layers, the services object, the
// scene file, then the upgrades. The scene is instantiated only after all of them pass, so its
// objects are made with the layers and services already in place.
bool Application::boot(engine::World& world) {
  const std::string contentRoot = options_.contentDir.string();
  PhysicsLayers layers;
  if (!reportContentErrors(layers.Load(options_.contentDir / PhysicsLayers::kFile))) return false;
  if (engine::PhysicsWorld* physics = engine::PhysicsWorld::of(world)) layers.Apply(*physics);
  if (!reportContentErrors(QXBootstrapper::ExecuteQXManager(world, contentRoot))) return false;
  if (!reportContentErrors(Plumory::QXManager::instance->ContentErrors())) return false;
  const engine::TemplateLoader loader;
  engine::TemplateLoader::Result scene = loader.loadFile(options_.contentDir / kGameScene);
  if (!reportContentErrors(scene.errors)) return false;
  if (!reportContentErrors(UpgradesManager::Validate(options_.contentDir))) return false;
  world.instantiate(*scene.value);
  const ResourcesManager* resources = QXBehaviour::resourcesManager();
  // These errors can be asked for only now, since the manager is looked up after the scene's
  // objects exist. A scene without one counts as a success.
  return resources == nullptr || reportContentErrors(resources->ContentErrors());
}

int Application::validateContent() {
  RegisterGameComponents();
  engine::ContentRoot::set(options_.contentDir);
  const std::vector<engine::ContentError> faults = ContentValidator::Validate(options_.contentDir);
  reportContentErrors(faults);
  out_ << "quorvex: content " << options_.contentDir.string() << ": " << faults.size()
       << (faults.size() == 1 ? " fault" : " faults") << "\n";
  return faults.empty() ? 0 : 1;
}

// The game's world and its systems, in the order they are made (and unmade, backwards), with
// what shows its frames.
struct Application::Play {
  Play(const LaunchOptions& options, Autoplayer::Mode autoplayMode,
       std::unique_ptr<engine::InputScript> script);
  ~Play();
  Play(const Play&) = delete;
  Play& operator=(const Play&) = delete;

  engine::World world;
  engine::AudioSystem audio;
  engine::PhysicsWorld physics;
  engine::NavMesh navigation;
  engine::AssetLoader assets;
  engine::TweenManager tweens;
  engine::AnimationSystem animation;
  engine::Input input;
  // These three are optional because they are made in the constructor's body, at their place among
  // the systems; the first two are also made only when asked for.
  std::optional<engine::ScriptedInput> scripted;
  std::optional<Autoplayer> autoplayer;
  std::optional<engine::GestureService> gestures;
  engine::UiSystem ui;
  std::optional<engine::ScriptedKeyboardProvider> keyboard;  // headless runs
  std::unique_ptr<engine::OffscreenContext> offscreen;       // screenshots
  std::unique_ptr<engine::Window> window;
  std::optional<engine::Renderer> renderer;
  engine::RenderScaleGovernor renderScale;
  // The default value means that no frame has been timed yet; adaptRenderScale() tests for it.
  std::chrono::steady_clock::time_point lastPresent{};
  int frames = 0;
};

// The sound is silent only for a headless run that nobody watches; headless with watch set still
// uses the system device.
Application::Play::Play(const LaunchOptions& options, Autoplayer::Mode autoplayMode,
                        std::unique_ptr<engine::InputScript> script)
    : world(options.seed),
      audio(world, options.headless && !options.watch ? engine::AudioDevice::Mode::Silent
                                                      : engine::AudioDevice::Mode::System),
      physics(world),
      navigation(world),
      // Headless runs complete asset loads a fixed frame later, so their traces repeat exactly.
      assets(world, {.threads = 1, .completeAfterFrames = options.headless ? 1 : 0}) {
  world.addSystem(engine::FramePhase::Tweens, tweens);
  world.addSystem(engine::FramePhase::Animation, animation);
  // Scripted events are fed before the Input builds the frame's state; gestures follow it.
  if (script) scripted.emplace(world, input, std::move(*script), uiLocator(world));
  // The Autoplayer adds itself to the Input phase as it is constructed, so it has to be made
  // before input is added for its touches to count in the same frame.
  if (options.autoplay) autoplayer.emplace(world, input, uiLocator(world), autoplayMode);
  world.addSystem(engine::FramePhase::Input, input);
  gestures.emplace(world, input);
  // The UI reads this frame's finger after the input, and fills its list before the renderer.
  world.addSystem(engine::FramePhase::Input, ui);
  // The renderer joins this phase later, in present(), and so comes after the UI.
  world.addSystem(engine::FramePhase::Render, ui);
}

// The systems removed here are members destroyed before the world, so the world must let go of
// them first. The UI, animation, tweens and input are still registered while quit() runs. After a
// screenshot the renderer is already gone and its optional is empty. The Autoplayer removes itself
// in its own destructor.
Application::Play::~Play() {
  if (renderer) world.removeSystem(*renderer);
  if (keyboard) world.removeSystem(*keyboard);
  world.quit();
  world.removeSystem(ui);
  world.removeSystem(animation);
  world.removeSystem(tweens);
  world.removeSystem(input);
}

int Application::run() {
  return engine::FrameLoop::runHere(*this);
}

// Has to be called before begin(), because the mode is passed to the Autoplayer when Play is
// constructed.
void Application::playOneLevel() {
  options_.autoplay = true;
  autoplayMode_ = Autoplayer::Mode::OneLevel;
}

bool Application::begin() {
  if (options_.validateContent) {
    // Returns false even when the content has no faults, as there are no frames to run; the result
    // travels in status_.
    status_ = openTrace() ? validateContent() : 1;
    return false;
  }
  // The session sets firstLevel to 0 in the options of the games it makes, so those fall through
  // to beginPlay() instead of opening a session of their own.
  if (options_.autoplay && options_.firstLevel > 0) {
    levels_ = std::make_unique<AutoplaySession>(options_, out_, err_);
    return levels_->begin();
  }
  return beginPlay();
}

bool Application::frame() {
  if (levels_) return levels_->frame();
  return play_ != nullptr && playFrame();
}

// Works after a begin() that failed at any point: with neither a session nor a Play, status_ is
// kept. The trace is closed after finishPlay() so that it still takes the app_quit event, and a
// failed close turns only a 0 into 1, leaving an earlier failure its own code.
int Application::finish() {
  if (levels_) status_ = levels_->finish();
  if (play_ != nullptr) status_ = finishPlay();
  if (!closeTrace() && status_ == 0) status_ = 1;
  out_.flush();
  return status_;
}

// A window paces its frames, but for a headless run that draws on a page's canvas.
bool Application::paced() const {
  if (levels_) return levels_->paced();
  return presentation_ == Presentation::Window && (!options_.headless || options_.watch);
}

// The script is read first, so a bad one ends the run before the data folder or the trace file is
// touched. The folder is then made before the preference store is opened in it.
bool Application::beginPlay() {
  if (!loadScript()) return false;
  prepareDataFolder();
  if (!openTrace() || !openPreferences()) return false;
  RegisterGameComponents();
  engine::ContentRoot::set(options_.contentDir);
  engine::Reachability::force(options_.reachability);
  engine::Screen::setSafeAreaInsets(options_.safeArea);
  if (options_.headless && options_.windowSize)
    engine::Screen::setSize(options_.windowSize->x, options_.windowSize->y);
  play_ = std::make_unique<Play>(options_, autoplayMode_, std::move(script_));
  // Borrowed from inside play_; finishPlay() clears it before play_ is reset.
  autoplayer_ = play_->autoplayer ? &*play_->autoplayer : nullptr;
  engine::Trace::event("app_start")
      .flag("headless", options_.headless)
      .integer("seed", options_.seed)
      .str("content", options_.contentDir.string());
  // On failure play_ stays set and playing_ stays false, so finish() still tears the world down
  // but reports 1 and prints no summary.
  if (!boot(play_->world)) return false;
  // Content faults met from here on are the player's: one line each, as the boot's.
  AResourcesManager::SetContentErrorOutput(
      [this](const engine::ContentError& fault) { reportContentErrors({fault}); });
  playing_ = present();
  engine::Trace::flush();  // the boot's lines, whole, before the first frame's
  out_.flush();
  err_.flush();
  return playing_;
}

glm::ivec2 Application::windowSize() const {
  return options_.windowSize.value_or(LaunchOptions::kDefaultWindowSize);
}

// Sets up what shows the frames: a window, an offscreen picture, or nothing (a headless run where
// no window is there for it).
bool Application::present() {
  Play& play = *play_;
  std::string error;
  const glm::ivec2 size = windowSize();
  // A screenshot takes precedence over the headless and watch options, so asking for one opens no
  // window.
  if (!options_.screenshotFile.empty()) {
    presentation_ = Presentation::Screenshot;
    play.offscreen = engine::OffscreenContext::create(size, error);
    if (play.offscreen == nullptr) {
      err_ << "quorvex: cannot render without a window (" << error << ")\n";
      return false;
    }
    // The screen takes the picture's size here, once; with a window, playFrame() reads the size
    // again before each step.
    engine::Screen::setSize(size.x, size.y);
  } else if (!options_.headless || options_.watch || engine::Window::alwaysThere()) {
    presentation_ = Presentation::Window;
    play.window = engine::Window::open("Quorvex", size, error);
    if (play.window == nullptr) {
      err_ << "quorvex: cannot open a window (" << error << "); run with --headless\n";
      return false;
    }
    engine::Haptics::enableControllers();
  } else {
    presentation_ = Presentation::Headless;
  }
  // Made only once there is a window or an offscreen context to draw with. Plain headless runs
  // have no renderer, so code that uses it must know the presentation.
  if (presentation_ != Presentation::Headless) {
    play.renderer.emplace();
    attachOverlay(play.world, *play.renderer);
    play.world.addSystem(engine::FramePhase::Render, *play.renderer);
  }
  // This asks for the option, not for Presentation::Headless: a watched headless run has both a
  // window and the scripted keyboard.
  if (options_.headless) {
    play.keyboard.emplace();
    play.world.addSystem(engine::FramePhase::Input, *play.keyboard);
    out_ << "quorvex: headless run, seed " << options_.seed << ", content " << options_.contentDir.string()
         << "\n";
  }
  return true;
}

// A headless run ends after its frames or when the autoplayer is done; a window's when it closes.
bool Application::playFrame() {
  Play& play = *play_;
  if (play.window != nullptr) {
    if (!play.window->pollEvents(play.input)) return false;
    const glm::ivec2 drawable = play.window->drawableSize();
    engine::Screen::setSize(drawable.x, drawable.y);
  }
  // Tested before the step, so the limit is exact: with frames at 3, the calls that find 0, 1 and
  // 2 step the world and the fourth returns false. A limit of 0 steps nothing.
  if (options_.headless &&
      (play.frames >= options_.frames || (autoplayer_ != nullptr && autoplayer_->finished())))
    return false;
  // The delta is always one sixtieth of a second, however long the frame really took, so game time
  // does not depend on the machine's speed.
  play.world.step(kFrameDelta);
  if (play.window != nullptr) play.window->present();
  if (paced()) adaptRenderScale(play);
  ++play.frames;
  return true;
}

// A paced window's 3D view is drawn at the scale the pace of its frames allows (the UI always at
// full resolution); screenshots and headless runs, on a page's canvas too, stay at full scale. Only the
// picture follows the clock: nothing the game holds or traces does.
void Application::adaptRenderScale(Play& play) {
  const auto now = std::chrono::steady_clock::now();
  // The first call has no earlier present to measure from and only stores the time. Later ones
  // pass on the gap between two presents, so 20 ms apart gives frame(20.0).
  if (play.lastPresent != std::chrono::steady_clock::time_point{}) {
    const double ms = std::chrono::duration<double, std::milli>(now - play.lastPresent).count();
    // The renderer is there because paced() holds only for a window presentation, for which
    // present() has made one.
    play.renderer->setRenderScale(play.renderScale.frame(ms));
  }
  play.lastPresent = now;
}

// The order matters. The summary needs the live world, and the levels are copied out before the
// autoplayer goes with play_. The error callback captures this application, so it is dropped here.
// The registry is cleared after the world is gone, and the preference store closes last, so it is
// still current while the world is taken down.
int Application::finishPlay() {
  const int status = playing_ ? finishPresentation() : 1;
  AResourcesManager::SetContentErrorOutput(nullptr);
  if (autoplayer_ != nullptr) levelsPlayed_ = autoplayer_->levels();
  autoplayer_ = nullptr;
  engine::Trace::event("app_quit").integer("status", status);
  play_.reset();
  QXBehaviour::ClearRegistry();
  closePreferences();
  return status;
}

// What a run prints and writes at its end.
int Application::finishPresentation() {
  Play& play = *play_;
  if (options_.headless) {
    // Records a level cut off by the frame limit as unfinished, so that it too appears among the
    // levels.
    if (autoplayer_ != nullptr) autoplayer_->stop(play.world);
    // A one-level run prints nothing here, because AutoplaySession writes that level's line from
    // levelsPlayed().
    if (autoplayer_ != nullptr && autoplayMode_ == Autoplayer::Mode::PlayOn) {
      for (const Autoplayer::Level& level : autoplayer_->levels())
        out_ << AutoplaySession::Line("level " + std::to_string(level.level), level) << "\n";
    }
  }
  if (play.window != nullptr) engine::Haptics::disableControllers();
  printSummary(play.world, play.frames);
  if (presentation_ != Presentation::Screenshot) return 0;
  // The world lets go of the renderer before it is destroyed; the offscreen context stays alive in
  // play for the capture below.
  play.world.removeSystem(*play.renderer);
  play.renderer.reset();
  std::string error;
  // The same size that present() gave the offscreen context, as both come from windowSize().
  const std::unique_ptr<engine::Bitmap> picture = engine::Screenshot::capture(windowSize());
  if (!engine::Screenshot::writePng(*picture, options_.screenshotFile, error)) {
    err_ << "quorvex: " << error << "\n";
    return 1;
  }
  out_ << "quorvex: wrote " << options_.screenshotFile.string() << "\n";
  return 0;
}

void Application::printSummary(const engine::World& world, int frames) const {
  if (options_.uiReport) out_ << "ui-report " << engine::UiLayoutReport::inspect(world).json() << "\n";
  const bool services = Plumory::QXManager::instance.get() != nullptr;
  out_ << "services: " << (services ? "QXManager ready" : "missing") << "\n";
  out_ << "scene: " << world.objectCount() << " objects, " << world.liveBehaviourCount()
       << " running behaviours, registry " << (QXBehaviour::IsInit() ? "complete" : "incomplete") << "\n";
  // The division may land just beside a whole number, so it is rounded, not cut: with a step of
  // 0.02 s, a fixed time of 1.2 s counts as 60 steps.
  out_ << "ran " << frames << " frames: " << std::fixed << std::setprecision(2) << world.time().time()
       << " s of game time, " << std::llround(world.time().fixedTime() / world.time().fixedDeltaTime())
       << " fixed steps\n";
  if (const Game* game = QXBehaviour::game()) {
    out_ << "game: state " << Game::StateName(game->state());
    if (DataManager* data = QXBehaviour::dataManager()) {
      out_ << ", level " << data->GetLevel() << ", " << data->GetCoins() << " coins";
    }
    out_ << "\n";
  }
}

}  // namespace Quorvex
