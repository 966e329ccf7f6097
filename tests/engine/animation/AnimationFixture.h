#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/OperationTable.h"
#include "engine/core/World.h"

namespace AnimationTest {

// A behaviour that notes every operation an animation calls on it, with the argument and the
// state playing at the time.
class Recorder final : public engine::Behaviour {
  ENGINE_COMPONENT(Recorder)

 public:
  struct Call {
    std::string operation;
    std::string argument;  // as text: "", "3", "0.5", "FireBall"
    std::string state;
  };
  std::vector<Call> calls;
  engine::Animator* animator = nullptr;
  // What Rebind and Trigger do (set by a test), so events can act on the animator playing them.
  std::string triggerToSet;

  void Step() { note("Step", ""); }
  void Level(int level) { note("Level", std::to_string(level)); }
  void Scale(float value) { note("Scale", std::to_string(value)); }
  void Named(const std::string& name) { note("Named", name); }
  void Rebind() {
    note("Rebind", "");
    animator->rebind();
  }
  void Trigger() {
    note("Trigger", triggerToSet);
    animator->setTrigger(triggerToSet);
  }
  void Disable() {
    note("Disable", "");
    animator->setEnabled(false);
  }

  const engine::OperationTable& operations() const override;
  // "Step@Idle Level:2@FireBall ..." for compact comparisons.
  std::string log() const;

 private:
  void note(std::string operation, std::string argument);
};

// A content folder of its own with controllers and clips written by the test, a world that plays
// animators, and an object "Ninja" with a Recorder, children "Hands/Right" and "Power1" (switched
// off), and an animator of the controller "Ninja".
class AnimationFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.02f;

  AnimationFixture();
  ~AnimationFixture() override;

  void writeClip(std::string_view name, std::string_view json) const;
  void writeController(std::string_view name, std::string_view json) const;
  // Makes the Ninja object with its animator playing `controller`.
  engine::Animator& makeNinja(std::string_view controller = "Ninja");
  void frames(int count);
  // The trace lines named `event`.
  std::vector<std::string> traced(std::string_view event) const;

  std::filesystem::path root;
  engine::World world;
  engine::AnimationSystem animation;
  engine::GameObject* ninja = nullptr;
  engine::Animator* animator = nullptr;
  Recorder* recorder = nullptr;
  engine::Transform* hand = nullptr;
  engine::GameObject* power = nullptr;
};

// Sets an animator's controller the way content does.
void setController(engine::Animator& animator, std::string_view name);

}  // namespace AnimationTest
