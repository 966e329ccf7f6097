#include "game/enemies/AgentController.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/core/QXBehaviour.h"

namespace {

using Quorvex::AgentController;

class AgentControllerTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 50.0f;

  void SetUp() override {
    engine::GameObject& foe = world.createGameObject("Foe");
    agent = &foe.addComponent<engine::NavMeshAgent>();
    animator = &foe.addComponent<engine::Animator>();
    controller = &foe.addComponent<AgentController>();
  }
  void TearDown() override {
    world.quit();
    Quorvex::QXBehaviour::ClearRegistry();
  }
  void run(float seconds) {
    for (float t = 0.0f; t < seconds - kFrame / 2; t += kFrame) world.step(kFrame);
  }

  engine::World world;
  engine::NavMeshAgent* agent = nullptr;
  engine::Animator* animator = nullptr;
  AgentController* controller = nullptr;
};

TEST_F(AgentControllerTest, TheNewSpeedIsWalkedAQuarterFasterAndTheAnimationFollowsTheRatioWithinLimits) {
  struct Case {
    float agentSpeed;
    float newSpeed;
    bool includeAnimation;
    float expectedSpeed;
    float expectedAnimation;
  };
  const std::vector<Case> cases = {
      {2.5f, 0.0f, true, 0.0f, 0.0f},     // a stop stops the walk animation
      {2.5f, 7.5f, true, 9.375f, 2.0f},   // three times the speed: the animation is held at 2
      {4.0f, 2.0f, true, 2.5f, 0.625f},   // slower: the animation slows in proportion
      {0.0f, 2.0f, true, 2.5f, 2.0f},     // from standing: as fast as the animation goes
      {0.0f, 0.0f, true, 0.0f, 0.0f},     // standing and staying so: no animation
      {2.5f, 7.5f, false, 9.375f, 1.0f},  // the animation left alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.agentSpeed << " -> " << c.newSpeed);
    agent->setSpeed(c.agentSpeed);
    animator->setSpeed(1.0f);
    controller->SetSpeed(c.newSpeed, -1.0f, c.includeAnimation);
    EXPECT_FLOAT_EQ(agent->speed(), c.expectedSpeed);
    EXPECT_FLOAT_EQ(animator->speed(), c.expectedAnimation);
  }
}

TEST_F(AgentControllerTest, ATimedChangeRestoresTheSpeedsOfBeforeTheCall) {
  agent->setSpeed(2.5f);
  animator->setSpeed(1.2f);
  controller->SetSpeed(0.0f, 5.0f, true);
  run(4.9f);
  EXPECT_FLOAT_EQ(agent->speed(), 0.0f);
  EXPECT_FLOAT_EQ(animator->speed(), 0.0f);
  run(0.2f);
  EXPECT_FLOAT_EQ(agent->speed(), 2.5f);
  EXPECT_FLOAT_EQ(animator->speed(), 1.2f);
}

TEST_F(AgentControllerTest, WithoutADurationTheChangeStays) {
  agent->setSpeed(2.0f);
  for (float duration : {0.0f, -1.0f}) {
    controller->SetSpeed(1.0f, duration, false);
    run(3.0f);
    EXPECT_FLOAT_EQ(agent->speed(), 1.25f);
  }
}

TEST_F(AgentControllerTest, OverlappingTimedChangesEachRestoreWhatTheyFound) {
  agent->setSpeed(2.0f);
  controller->SetSpeed(0.0f, 2.0f, false);  // found 2
  run(1.0f);
  controller->SetSpeed(4.0f, 3.0f, false);  // found 0, walks 5
  EXPECT_FLOAT_EQ(agent->speed(), 5.0f);
  run(1.1f);
  EXPECT_FLOAT_EQ(agent->speed(), 2.0f);  // the first call's restore
  run(2.0f);
  EXPECT_FLOAT_EQ(agent->speed(), 0.0f);  // the second call's restore
}

}  // namespace
