/*
 * Gives each test its own content folder, a world that runs animations and a small object tree to
 * animate. The constructor sets the content root before anything is loaded; a test then writes its
 * clips and controllers, makes the Ninja and steps frames. Events in the clips call operations on
 * Recorder, which keeps them together with the state playing at that moment.
 */
#include "tests/engine/animation/AnimationFixture.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "engine/animation/AnimationLibrary.h"
#include "engine/assets/ContentRoot.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Trace.h"

namespace AnimationTest {

namespace fs = std::filesystem;

const engine::OperationTable& Recorder::operations() const {
  // Built once and shared by all recorders. It starts from the table of the base class, so
  // inherited operations stay callable, and the strings are the names that clips use in their
  // events.
  static const engine::OperationTable table =
      engine::OperationTable::Builder<Recorder>(Behaviour::operations())
          .add("Step", &Recorder::Step)
          .add("Level", &Recorder::Level)
          .add("Scale", &Recorder::Scale)
          .add("Named", &Recorder::Named)
          .add("Rebind", &Recorder::Rebind)
          .add("Trigger", &Recorder::Trigger)
          .add("Disable", &Recorder::Disable)
          .build();
  return table;
}

std::string Recorder::log() const {
  std::string out;
  for (const Call& call : calls) {
    if (!out.empty()) out += ' ';
    out += call.operation;
    // An empty argument adds no colon, so Named called with \"\" reads the same as an operation
    // without an argument.
    if (!call.argument.empty()) out += ":" + call.argument;
    out += "@" + call.state;
  }
  return out;
}

void Recorder::note(std::string operation, std::string argument) {
  // Needs the animator pointer to be set. The operations that act on the animator make their note
  // first, so the state kept is the one before their change.
  calls.push_back(Call{std::move(operation), std::move(argument), animator->currentState()});
}

void setController(engine::Animator& animator, std::string_view name) {
  class Setter final : public engine::FieldVisitorBase {
   public:
    explicit Setter(std::string_view value) : value_(value) {}
    using FieldVisitorBase::field;
    void field(std::string_view key, std::string& value) override {
      if (key == "controller") value = value_;
    }

   private:
    std::string value_;
  } setter(name);
  animator.reflect(setter);
}

AnimationFixture::AnimationFixture() {
  // The process id and the test's name keep tests that run at the same time out of each other's
  // folders.
  root = fs::temp_directory_path() / ("quorvex-animation-" + std::to_string(::getpid()) + "-" +
                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(root);
  fs::create_directories(root / engine::AnimationLibrary::kClipFolder);
  fs::create_directories(root / engine::AnimationLibrary::kControllerFolder);
  engine::ContentRoot::set(root);
  world.addSystem(engine::FramePhase::Animation, animation);
  engine::Trace::openMemory();
}

AnimationFixture::~AnimationFixture() {
  engine::Trace::close();
  world.quit();
  // The animation system is declared after the world and so destroyed before it; removed here, it
  // is not left registered in a world that outlives it.
  world.removeSystem(animation);
  std::error_code ignored;
  // The overload with an error code does not throw when deleting fails, which would end the
  // program inside a destructor.
  fs::remove_all(root, ignored);
}

namespace {

void write(const fs::path& file, std::string_view json) {
  std::ofstream out(file, std::ios::binary);
  out << json;
}

}  // namespace

void AnimationFixture::writeClip(std::string_view name, std::string_view json) const {
  write(root / engine::AnimationLibrary::kClipFolder / (std::string(name) + ".json"), json);
}

void AnimationFixture::writeController(std::string_view name, std::string_view json) const {
  write(root / engine::AnimationLibrary::kControllerFolder / (std::string(name) + ".json"), json);
}

engine::Animator& AnimationFixture::makeNinja(std::string_view controller) {
  ninja = &world.createGameObject("Ninja");
  engine::GameObject& hands = world.createGameObject("Hands", &ninja->transform());
  hand = &world.createGameObject("Right", &hands.transform()).transform();
  hand->setLocalPosition({0.2f, -0.3f, 0.5f});
  power = &world.createGameObject("Power1", &ninja->transform());
  power->setActive(false);
  recorder = &ninja->addComponent<Recorder>();
  animator = &ninja->addComponent<engine::Animator>();
  setController(*animator, controller);
  // Must be set before the first frame, since an event at time 0 already makes the recorder read
  // the animator's state.
  recorder->animator = animator;
  return *animator;
}

void AnimationFixture::frames(int count) {
  for (int i = 0; i < count; ++i) world.step(kFrame);
}

std::vector<std::string> AnimationFixture::traced(std::string_view event) const {
  std::vector<std::string> out;
  // The closing quote is part of the key, so an event whose name merely begins with this one does
  // not match.
  const std::string key = "\"ev\":\"" + std::string(event) + "\"";
  for (const std::string& line : engine::Trace::lines()) {
    if (line.find(key) != std::string::npos) out.push_back(line);
  }
  return out;
}

}  // namespace AnimationTest
