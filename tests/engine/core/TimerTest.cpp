/*
 * Drives timers and delayed calls by stepping a World in frames of 1/60 second and counting how
 * often their callbacks ran. Owner is the component that owns the timers and exposes two named
 * operations; Starter arms a timer from inside update(). The fixture shares one world and one
 * lazily created owner per test. The tests pin down when a timer is due, how the time scale
 * affects it, and how cancelling, deactivating or destroying the owner ends it.
 */
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/OperationTable.h"
#include "engine/core/World.h"

namespace {

using engine::Behaviour;
using engine::World;

class Owner : public Behaviour {
  ENGINE_COMPONENT(Owner)

 public:
  int pings = 0;
  int lastArg = -1;
  void Ping() { ++pings; }
  void PingWith(int value) {
    ++pings;
    lastArg = value;
  }
  // Extends the table of the base class with the two names that invoke() and sendOperation() look
  // up. The static local is built on the first call and shared by all Owner instances, so it holds
  // member pointers and no instance state.
  const engine::OperationTable& operations() const override {
    static const engine::OperationTable table =
        engine::OperationTable::Builder<Owner>(Behaviour::operations())
            .add("Ping", &Owner::Ping)
            .add("PingWith", &Owner::PingWith)
            .build();
    return table;
  }
};

class Starter : public Behaviour {
  ENGINE_COMPONENT(Starter)
 public:
  int* counter = nullptr;
  bool armed = false;
  void update() override {
    // Without this guard each frame would start another timer and the counter would keep growing.
    if (armed) return;
    armed = true;
    // The pointer is copied into the callback, so the callback does not depend on this component's
    // field when it runs.
    startTimer(0.0f, [c = counter] { ++*c; });
  }
};

class TimerTest : public ::testing::Test {
 protected:
  // Creates the object on first use and returns the same component afterwards, so repeated owner()
  // calls within a test address one owner.
  Owner& owner() {
    if (owner_ == nullptr) owner_ = &world.createGameObject("owner").addComponent<Owner>();
    return *owner_;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(1.0f / 60.0f);
  }
  World world;
  Owner* owner_ = nullptr;
};

TEST_F(TimerTest, ZeroDelayNeverRunsInsideTheCallNorInTheSameFrame) {
  int fired = 0;
  owner().startTimer(0.0f, [&] { ++fired; });
  EXPECT_EQ(fired, 0);

  // Started from an update, it still waits for the next frame.
  int fromUpdate = 0;
  // The counter is set before the first step, because update() copies the pointer during that
  // step.
  world.createGameObject("s").addComponent<Starter>().counter = &fromUpdate;
  frames(1);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(fromUpdate, 0);
  frames(1);
  EXPECT_EQ(fromUpdate, 1);
}

TEST_F(TimerTest, FiresOnceAfterItsDelay) {
  int fired = 0;
  owner().startTimer(0.5f, [&] { ++fired; });
  // 29 frames make 29/60 = 0.483 s, short of 0.5; two more make 31/60 = 0.517 s. Staying a frame
  // clear of the exact 30 avoids depending on float rounding.
  frames(29);
  EXPECT_EQ(fired, 0);
  frames(2);
  EXPECT_EQ(fired, 1);
  frames(60);
  EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, TimeScaleZeroHoldsScaledTimersButNotUnscaledOnes) {
  int scaled = 0;
  int unscaled = 0;
  owner().startTimer(0.1f, [&] { ++scaled; });
  owner().startTimer(
      0.1f, [&] { ++unscaled; }, true);
  owner().startTimer(0.0f, [&] { ++scaled; });
  world.time().setTimeScale(0.0f);
  // At scale 0 the scaled clock gains nothing in these 30 frames, while the unscaled one gains 0.5
  // s and passes its 0.1 s delay.
  frames(30);
  EXPECT_EQ(scaled, 0);
  EXPECT_EQ(unscaled, 1);
  world.time().setTimeScale(1.0f);
  frames(1);
  EXPECT_EQ(scaled, 1) << "the zero delay fires once the clock runs again";
  // With the frame before, 7/60 = 0.117 s of scaled time has now passed, so the 0.1 s timer is due
  // as well.
  frames(6);
  EXPECT_EQ(scaled, 2);
}

TEST_F(TimerTest, SlowMotionStretchesScaledWait) {
  int fired = 0;
  owner().startTimer(0.5f, [&] { ++fired; });
  world.time().setTimeScale(0.5f);
  // At half speed 50 frames count as 0.417 s of the 0.5 s delay; the 15 after them bring it to
  // 0.542 s.
  frames(50);
  EXPECT_EQ(fired, 0);
  frames(15);
  EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, OwnerDestroyedOrDeactivatedCancels) {
  int fired = 0;
  Owner& a = owner();
  auto& b = world.createGameObject("b").addComponent<Owner>();
  const engine::TimerHandle ha = a.startTimer(0.1f, [&] { ++fired; });
  b.startTimer(0.1f, [&] { ++fired; });
  world.destroy(a.gameObject());
  b.gameObject().setActive(false);
  EXPECT_TRUE(ha.isRunning()) << "destruction is only requested";
  frames(1);
  EXPECT_FALSE(ha.isRunning());
  // Waking the object again must not revive its timer: deactivation cancelled it for good, unlike
  // the delayed calls by name tested below.
  b.gameObject().setActive(true);
  frames(20);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(world.timers().liveCount(), 0u);
}

TEST_F(TimerTest, DestroyRequestedEarlierInTheFrameStopsADueTimer) {
  int fired = 0;
  owner().startTimer(0.0f, [&] { ++fired; });
  world.destroy(owner().gameObject());
  frames(1);
  EXPECT_EQ(fired, 0);
}

TEST_F(TimerTest, HandleCancels) {
  int fired = 0;
  engine::TimerHandle h = owner().startTimer(0.1f, [&] { ++fired; });
  h.cancel();
  frames(20);
  EXPECT_EQ(fired, 0);
  EXPECT_FALSE(h.isRunning());
}

TEST_F(TimerTest, DelayedCallByNameWaitsWhileInactiveAndCanBeCancelled) {
  Owner& o = owner();
  o.invoke("PingWith", 0.1f, engine::OperationArg::ofInt(7));
  o.invoke("Ping", 0.1f);
  EXPECT_TRUE(o.isInvoking("Ping"));
  o.cancelInvoke("Ping");
  EXPECT_FALSE(o.isInvoking("Ping"));
  o.gameObject().setActive(false);
  // 20 frames are 0.333 s, well past the 0.1 s delay, so the call is overdue and is held back just
  // by the inactive object. It then runs in the first frame after reactivation.
  frames(20);
  EXPECT_EQ(o.pings, 0);
  o.gameObject().setActive(true);
  frames(1);
  // The single ping comes from PingWith, since the plain Ping call was cancelled.
  EXPECT_EQ(o.pings, 1);
  EXPECT_EQ(o.lastArg, 7);
}

TEST_F(TimerTest, UnknownOperationDoesNothing) {
  owner().invoke("NoSuchThing", 0.0f);
  frames(2);
  EXPECT_EQ(owner().pings, 0);
  EXPECT_EQ(owner().gameObject().sendOperation("Ping"), 1);
  EXPECT_EQ(owner().gameObject().sendOperation("Nope"), 0);
}

}  // namespace
