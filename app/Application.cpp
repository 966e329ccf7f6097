#include "app/Application.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <optional>
#include <ostream>
#include <system_error>
#include <thread>

#include "app/AutoplaySession.h"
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
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Window.h"
#include "engine/storage/SqlitePreferenceStore.h"
#include "engine/tween/TweenManager.h"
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
// The window opens, and screenshots are taken, at this portrait size.
constexpr glm::ivec2 kWindowSize{576, 1248};

// The renderer draws the UI's list over the 3D view, when the world has a UI.
void attachOverlay(engine::World& world, engine::Renderer& renderer) {
  if (const engine::UiSystem* ui = world.findSystem<engine::UiSystem>()) renderer.setOverlay(&ui->drawList());
}

// Sleeps until the next tick of a steady 60 Hz clock; a late frame restarts the clock.
void pace(std::chrono::steady_clock::time_point& next) {
  const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(Application::kFrameDelta));
  next += period;
  const auto now = std::chrono::steady_clock::now();
  if (now < next) {
    std::this_thread::sleep_until(next);
  } else if (now - next > period) {
    next = now;
  }
}

// Scripted taps find UI elements through the world's UI, when it has one.
engine::ScriptedInput::Locator uiLocator(engine::World& world) {
  return [&world](std::string_view name) -> std::optional<glm::vec2> {
    const engine::UiSystem* ui = world.findSystem<engine::UiSystem>();
    return ui != nullptr ? ui->screenCentreOf(world, name) : std::nullopt;
  };
}
}  // namespace

Application::Application(LaunchOptions options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err) {}

Application::~Application() {
  engine::Trace::close();
}

bool Application::prepareDataFolder() {
  std::error_code error;
  std::filesystem::create_directories(options_.dataDir, error);
  if (error || !std::filesystem::is_directory(options_.dataDir)) {
    err_ << "quorvex: cannot create the data folder " << options_.dataDir.string() << ": "
         << (error ? error.message() : "not a folder") << "\n";
    return false;
  }
  engine::DataFolder::set(options_.dataDir);
  return true;
}

bool Application::openPreferences() {
  engine::SqlitePreferenceStore::Opened opened = engine::SqlitePreferenceStore::open(options_.dataDir);
  if (opened.store == nullptr) {
    err_ << "quorvex: " << opened.error << "\n";
    return false;
  }
  if (opened.notice) err_ << "quorvex: " << *opened.notice << "\n";
  preferences_ = std::move(opened.store);
  engine::PreferenceStore::setCurrent(preferences_.get());
  return true;
}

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

bool Application::loadScript() {
  if (options_.scriptFile.empty()) return true;
  engine::InputScript::Parsed parsed = engine::InputScript::load(options_.scriptFile);
  for (const std::string& error : parsed.errors) err_ << "quorvex: " << error << "\n";
  if (!parsed.script) return false;
  script_ = std::make_unique<engine::InputScript>(std::move(*parsed.script));
  return true;
}

bool Application::reportContentErrors(const std::vector<engine::ContentError>& errors) {
  for (const engine::ContentError& e : errors) err_ << "quorvex: " << e.toString() << "\n";
  return errors.empty();
}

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

int Application::run() {
  if (options_.validateContent) return openTrace() ? validateContent() : 1;
  if (options_.autoplay && options_.firstLevel > 0) return AutoplaySession(options_, out_, err_).run();
  return play();
}

int Application::runOneLevel() {
  options_.autoplay = true;
  autoplayMode_ = Autoplayer::Mode::OneLevel;
  return play();
}

int Application::play() {
  if (!loadScript() || !prepareDataFolder() || !openTrace() || !openPreferences()) return 1;
  RegisterGameComponents();
  engine::ContentRoot::set(options_.contentDir);
  engine::Reachability::force(options_.reachability);
  int status = 1;
  {
    engine::World world(options_.seed);
    engine::AudioSystem audio(
        world, options_.headless ? engine::AudioDevice::Mode::Silent : engine::AudioDevice::Mode::System);
    engine::PhysicsWorld physics(world);
    engine::NavMesh navigation(world);
    // Headless runs complete asset loads a fixed frame later, so their traces repeat exactly.
    engine::AssetLoader assets(world, {.threads = 1, .completeAfterFrames = options_.headless ? 1 : 0});
    engine::TweenManager tweens;
    world.addSystem(engine::FramePhase::Tweens, tweens);
    engine::AnimationSystem animation;
    world.addSystem(engine::FramePhase::Animation, animation);
    // Scripted events are fed before the Input builds the frame's state; gestures follow it.
    engine::Input input;
    std::optional<engine::ScriptedInput> scripted;
    if (script_) scripted.emplace(world, input, std::move(*script_), uiLocator(world));
    std::optional<Autoplayer> autoplayer;
    if (options_.autoplay) autoplayer.emplace(world, input, uiLocator(world), autoplayMode_);
    autoplayer_ = autoplayer ? &*autoplayer : nullptr;
    world.addSystem(engine::FramePhase::Input, input);
    engine::GestureService gestures(world, input);
    // The UI reads this frame's finger after the input, and fills its list before the renderer.
    engine::UiSystem ui;
    world.addSystem(engine::FramePhase::Input, ui);
    world.addSystem(engine::FramePhase::Render, ui);
    engine::Trace::event("app_start")
        .flag("headless", options_.headless)
        .integer("seed", options_.seed)
        .str("content", options_.contentDir.string());
    if (boot(world)) {
      // Content faults met from here on are the player's: one line each, as the boot's.
      AResourcesManager::SetContentErrorOutput(
          [this](const engine::ContentError& fault) { reportContentErrors({fault}); });
      if (!options_.screenshotFile.empty()) {
        status = runScreenshot(world);
      } else {
        status = options_.headless ? runHeadless(world) : runWindow(world, input);
      }
      AResourcesManager::SetContentErrorOutput(nullptr);
    }
    if (autoplayer) levelsPlayed_ = autoplayer->levels();
    autoplayer_ = nullptr;
    engine::Trace::event("app_quit").integer("status", status);
    world.quit();
    world.removeSystem(ui);
    world.removeSystem(animation);
    world.removeSystem(tweens);
    world.removeSystem(input);
  }
  QXBehaviour::ClearRegistry();
  closePreferences();
  return status;
}

int Application::runHeadless(engine::World& world) {
  engine::ScriptedKeyboardProvider keyboard;
  world.addSystem(engine::FramePhase::Input, keyboard);
  out_ << "quorvex: headless run, seed " << options_.seed << ", content " << options_.contentDir.string()
       << "\n";
  int frames = 0;
  while (frames < options_.frames && (autoplayer_ == nullptr || !autoplayer_->finished())) {
    world.step(kFrameDelta);
    ++frames;
  }
  if (autoplayer_ != nullptr) autoplayer_->stop(world);
  if (autoplayer_ != nullptr && autoplayMode_ == Autoplayer::Mode::PlayOn) {
    for (const Autoplayer::Level& level : autoplayer_->levels())
      out_ << AutoplaySession::Line("level " + std::to_string(level.level), level) << "\n";
  }
  printSummary(world, frames);
  world.removeSystem(keyboard);
  return 0;
}

// Renders every frame offscreen at the window's size and writes the last one.
int Application::runScreenshot(engine::World& world) {
  std::string error;
  std::unique_ptr<engine::OffscreenContext> context = engine::OffscreenContext::create(kWindowSize, error);
  if (context == nullptr) {
    err_ << "quorvex: cannot render without a window (" << error << ")\n";
    return 1;
  }
  engine::Screen::setSize(kWindowSize.x, kWindowSize.y);
  engine::Renderer renderer;
  attachOverlay(world, renderer);
  world.addSystem(engine::FramePhase::Render, renderer);
  const int status = runHeadless(world);
  world.removeSystem(renderer);
  const std::unique_ptr<engine::Bitmap> picture = engine::Screenshot::capture(kWindowSize);
  if (!engine::Screenshot::writePng(*picture, options_.screenshotFile, error)) {
    err_ << "quorvex: " << error << "\n";
    return 1;
  }
  out_ << "quorvex: wrote " << options_.screenshotFile.string() << "\n";
  return status;
}

int Application::runWindow(engine::World& world, engine::Input& input) {
  std::string error;
  std::unique_ptr<engine::Window> window = engine::Window::open("Quorvex", kWindowSize, error);
  if (window == nullptr) {
    err_ << "quorvex: cannot open a window (" << error << "); run with --headless\n";
    return 1;
  }
  engine::Haptics::enableControllers();
  engine::Renderer renderer;
  attachOverlay(world, renderer);
  world.addSystem(engine::FramePhase::Render, renderer);
  int frames = 0;
  auto next = std::chrono::steady_clock::now();
  while (window->pollEvents(input)) {
    const glm::ivec2 drawable = window->drawableSize();
    engine::Screen::setSize(drawable.x, drawable.y);
    world.step(kFrameDelta);
    window->present();
    pace(next);
    ++frames;
  }
  world.removeSystem(renderer);
  engine::Haptics::disableControllers();
  printSummary(world, frames);
  return 0;
}

void Application::printSummary(const engine::World& world, int frames) const {
  const bool services = Plumory::QXManager::instance.get() != nullptr;
  out_ << "services: " << (services ? "QXManager ready" : "missing") << "\n";
  out_ << "scene: " << world.objectCount() << " objects, " << world.liveBehaviourCount()
       << " running behaviours, registry " << (QXBehaviour::IsInit() ? "complete" : "incomplete") << "\n";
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
