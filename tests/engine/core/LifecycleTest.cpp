/*
 * Pins down when the world calls each behaviour hook and when destruction takes effect. Recorder
 * components write their calls to a shared log, which the fixture clears before each test and
 * tests clear again to drop the set-up calls. Awake, enable and disable run inside the call that
 * causes them, whereas start waits for a frame and destroyed objects stay usable until the frame
 * ends. For that reason most tests change something, run one or more frames and then compare the
 * log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace {

using engine::Behaviour;
using engine::GameObject;
using engine::World;

std::vector<std::string> g_log;

// Writes "<object>.<hook>" for every lifecycle call.
class Recorder : public Behaviour {
  ENGINE_COMPONENT(Recorder)

 public:
  void awake() override { log("awake"); }
  void onEnable() override { log("enable"); }
  void start() override { log("start"); }
  void fixedUpdate() override { log("fixed"); }
  void update() override { log("update"); }
  void lateUpdate() override { log("late"); }
  void onDisable() override { log("disable"); }
  void onDestroy() override { log("destroy"); }
  void onApplicationQuit() override { log("quit"); }

 private:
  // Reads the object's name at the time of the call, so the owner must still be intact even in
  // onDestroy.
  void log(const char* hook) const { g_log.push_back(gameObject().name() + "." + hook); }
};

class Killer : public Behaviour {
  ENGINE_COMPONENT(Killer)
 public:
  engine::Ref<GameObject> target;
  bool sawTargetAfterDestroy = false;
  void update() override {
    // The reference reads empty once the target is gone, so later updates do nothing.
    if (!target) return;
    world()->destroy(*target);
    // The destroy call just made only marks the target, so it can still be reached here and keeps
    // its name.
    sawTargetAfterDestroy = static_cast<bool>(target) && target->name() == "victim";
  }
};

class Spawner : public Behaviour {
  ENGINE_COMPONENT(Spawner)
 public:
  void update() override {
    // Without this flag a new object would be created every frame.
    if (done) return;
    done = true;
    world()->createGameObject("late").addComponent<Recorder>();
  }
  bool done = false;
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
  // A frame of 1/50 s runs exactly one fixed step.
  void frame() { world.step(0.02f); }
  World world;
};

TEST_F(LifecycleTest, HooksRunInFrameOrder) {
  // Awake and enable are logged by this line, before any frame has run; start comes with the first
  // frame and is not repeated in the second.
  world.createGameObject("a").addComponent<Recorder>();
  frame();
  frame();
  const std::vector<std::string> expected = {"a.awake", "a.enable", "a.start",  "a.fixed", "a.update",
                                             "a.late",  "a.fixed",  "a.update", "a.late"};
  EXPECT_EQ(g_log, expected);
}

TEST_F(LifecycleTest, DisabledBehaviourIsAwokenButNeverStartedOrUpdated) {
  GameObject& o = world.createGameObject("a");
  auto& r = o.addComponent<Recorder>();
  // Drops the awake and enable that adding the component has logged.
  g_log.clear();
  r.setEnabled(false);
  frame();
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.disable"}));
  g_log.clear();
  r.setEnabled(true);
  frame();
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.enable", "a.start", "a.fixed", "a.update", "a.late"}));
}

TEST_F(LifecycleTest, InactiveObjectIsNotAwokenUntilActivated) {
  GameObject& parent = world.createGameObject("p");
  // The parent is inactive before the child gets its component, which holds back even awake.
  // Activating the parent then runs awake and enable at once, without a frame.
  parent.setActive(false);
  GameObject& child = world.createGameObject("c", &parent.transform());
  child.addComponent<Recorder>();
  frame();
  EXPECT_TRUE(g_log.empty());
  parent.setActive(true);
  EXPECT_EQ(g_log, (std::vector<std::string>{"c.awake", "c.enable"}));
  g_log.clear();
  parent.setActive(false);
  EXPECT_EQ(g_log, (std::vector<std::string>{"c.disable"}));
  EXPECT_FALSE(child.activeInHierarchy());
  // Turning off the parent leaves the child's own flag set; it is inactive only through the
  // hierarchy.
  EXPECT_TRUE(child.activeSelf());
}

TEST_F(LifecycleTest, ReparentingUnderInactiveParentDeactivates) {
  GameObject& hidden = world.createGameObject("hidden");
  hidden.setActive(false);
  GameObject& o = world.createGameObject("a");
  o.addComponent<Recorder>();
  g_log.clear();
  o.transform().setParent(&hidden.transform());
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.disable"}));
}

TEST_F(LifecycleTest, DestructionTakesEffectAtEndOfFrame) {
  GameObject& victim = world.createGameObject("victim");
  victim.addComponent<Recorder>();
  engine::Ref<GameObject> ref(&victim);
  // Gets the victim's awake, enable and start out of the way, so that the log compared below holds
  // a single frame.
  frame();
  g_log.clear();

  // A behaviour that destroys the victim in its update and then still uses it in the same frame.
  auto& killer = world.createGameObject("killer").addComponent<Killer>();
  killer.target = ref;
  frame();
  EXPECT_TRUE(killer.sawTargetAfterDestroy);
  EXPECT_FALSE(ref) << "a destroyed object reads as empty after the frame";
  EXPECT_EQ(g_log,
            (std::vector<std::string>{"victim.fixed", "victim.update", "victim.disable", "victim.destroy"}))
      << "the victim updated before the killer, its late update is skipped once destroyed";
}

TEST_F(LifecycleTest, DestroyingParentDestroysChildrenAndDetachesFromGrandparent) {
  GameObject& grand = world.createGameObject("g");
  GameObject& parent = world.createGameObject("p", &grand.transform());
  world.createGameObject("c", &parent.transform()).addComponent<Recorder>();
  frame();
  g_log.clear();
  world.destroy(parent);
  // The child stays attached until the end of the frame.
  EXPECT_EQ(grand.transform().childCount(), 1u);
  frame();
  EXPECT_EQ(grand.transform().childCount(), 0u);
  EXPECT_EQ(world.objectCount(), 1u);
  EXPECT_EQ(g_log.back(), "c.destroy");
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
  GameObject& o = world.createGameObject("a");
  engine::Ref<GameObject> ref(&o);
  world.destroy(o, 0.1f);
  // Four frames reach 0.08 s of the 0.1 s delay, so the object is still there. The next two reach
  // 0.12 s, which leaves a frame to spare for rounding.
  for (int i = 0; i < 4; ++i) frame();
  EXPECT_TRUE(ref);
  frame();
  frame();
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, QuitNotifiesEveryBehaviourBeforeAnyDestruction) {
  world.createGameObject("a").addComponent<Recorder>();
  world.createGameObject("b").addComponent<Recorder>();
  frame();
  g_log.clear();
  world.quit();
  // Two quit calls come first, leaving four entries for the disable and destroy of both objects.
  ASSERT_EQ(g_log.size(), 6u);
  EXPECT_EQ(g_log[0], "a.quit");
  EXPECT_EQ(g_log[1], "b.quit");
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(LifecycleTest, ComponentCanBeDestroyedAlone) {
  GameObject& o = world.createGameObject("a");
  auto& r = o.addComponent<Recorder>();
  world.destroy(r);
  frame();
  EXPECT_EQ(o.getComponent<Recorder>(), nullptr);
  EXPECT_EQ(g_log.back(), "a.destroy");
}

TEST_F(LifecycleTest, BehaviourAddedDuringUpdateStartsNextFrame) {
  world.createGameObject("s").addComponent<Spawner>();
  frame();
  // The new object is awake and enabled during the update that made it, but gets no late update in
  // that frame because it has not started.
  EXPECT_EQ(g_log, (std::vector<std::string>{"late.awake", "late.enable"}));
  g_log.clear();
  frame();
  EXPECT_EQ(g_log.front(), "late.start");
}

TEST_F(LifecycleTest, UnloadSceneKeepsPersistentRoots) {
  GameObject& keep = world.createGameObject("keep");
  world.markPersistent(keep);
  world.createGameObject("drop");
  world.unloadScene();
  // The unloaded objects are gone after this frame, leaving the persistent one.
  frame();
  EXPECT_EQ(world.objectCount(), 1u);
  EXPECT_NE(world.find("keep"), nullptr);
}

}  // namespace
