/*
 * Checks small building blocks of the engine: weak references, events, stored callables, random
 * numbers, layer names and the trace with its tie to writes in flight. The tests do not build on
 * each other, but layers, trace and the count of writes are reached through static calls, so their
 * state is shared across the process. For that reason the tests that open the trace in memory
 * close it again, and each write handed over is also landed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/core/Event.h"
#include "engine/core/InplaceFunction.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/core/WritesInFlight.h"

namespace {

TEST(RefTest, ReadsEmptyOnceDestroyedEvenWhenTheSlotIsReused) {
  engine::Ref<engine::GameObject> ref;
  {
    auto o = std::make_unique<engine::GameObject>("o");
    ref = o.get();
    EXPECT_TRUE(ref);
    EXPECT_EQ(ref->name(), "o");
  }
  EXPECT_FALSE(ref);
  EXPECT_TRUE(ref == nullptr);
  // If the new object does get the old address, a reference that compared addresses alone would
  // come back to life here.
  engine::GameObject reuse("reuse");  // likely takes the freed slot
  EXPECT_FALSE(ref);
}

TEST(EventTest, UnsubscribeDuringRaiseSkipsTheRemovedHandler) {
  engine::Event<int> e;
  std::vector<int> seen;
  // Captured by reference because the first handler is created before this token is known; it is
  // filled in before the first raise.
  engine::SubscriptionToken second = 0;
  e.subscribe([&](int v) {
    seen.push_back(v);
    e.unsubscribe(second);
    e.subscribe([&](int w) { seen.push_back(100 + w); });
  });
  second = e.subscribe([&](int v) { seen.push_back(-v); });
  e.invoke(1);
  EXPECT_EQ(seen, (std::vector<int>{1})) << "removed one not called, added one waits for the next raise";
  // The first handler adds 2 and finds nothing left to unsubscribe, then the handler added during
  // the first raise adds 102. The one added now waits, which leaves three subscribers: the first
  // and two added ones.
  e.invoke(2);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 102}));
  EXPECT_EQ(e.subscriberCount(), 3u);
  EXPECT_FALSE(e.unsubscribe(second));
}

TEST(InplaceFunctionTest, MovesAndDestroysCaptures) {
  auto counter = std::make_shared<int>(0);
  {
    engine::Action a = [counter] { ++*counter; };
    engine::Action b = std::move(a);
    EXPECT_FALSE(a);
    b();
    // The owners are the local pointer and the capture in b; a copy left behind in a would make it
    // 3.
    EXPECT_EQ(counter.use_count(), 2);
  }
  EXPECT_EQ(*counter, 1);
  EXPECT_EQ(counter.use_count(), 1);
}

TEST(RandomTest, SameSeedSameSequenceAndRangesHold) {
  engine::Random a(42);
  engine::Random b(42);
  engine::Random c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const std::uint32_t x = a.next();
    EXPECT_EQ(x, b.next());
    // The |= does not short-circuit, so c advances on each pass and stays level with a and b.
    differs |= x != c.next();
  }
  EXPECT_TRUE(differs);
  std::set<int> seen;
  for (int i = 0; i < 1000; ++i) {
    // The integer range leaves out its upper bound, while the float range may reach it. A thousand
    // draws are ample to meet 0, 1 and 2, and the fixed seed makes the outcome repeatable.
    const int v = a.range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    seen.insert(v);
    const float f = a.range(-2.0f, 5.0f);
    ASSERT_GE(f, -2.0f);
    ASSERT_LE(f, 5.0f);
  }
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(a.range(5, 5), 5);
}

TEST(LayersTest, NamesAndMasks) {
  engine::Layers::define(8, "Enemy");
  EXPECT_EQ(engine::Layers::nameToLayer("Enemy"), 8);
  EXPECT_EQ(engine::Layers::nameToLayer("Nope"), -1);
  // An unknown name adds no bit; its -1 must not be used as a shift. The result is 1 + 256 = 257.
  EXPECT_EQ(engine::Layers::mask({"Default", "Enemy", "Nope"}), (1u << 0) | (1u << 8));
}

TEST(TraceTest, WritesOneJsonLinePerEventWithFrameAndTime) {
  engine::Trace::openMemory();
  {
    // The inner scope ends the world before the lines are read, since its destruction writes the
    // "destroy" line.
    engine::World world;
    world.step(0.02f);
    world.createGameObject("Hero \"1\"");
    engine::Trace::event("hit").num("damage", 2.5).integer("count", 3).flag("dead", true);
  }
  const auto lines = engine::Trace::lines();
  // Closed before the assertions, so a failing ASSERT cannot leave the trace open for later tests.
  engine::Trace::close();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], R"({"frame":1,"t":0.0200,"ev":"create","name":"Hero \"1\""})");
  EXPECT_EQ(lines[1], R"({"frame":1,"t":0.0200,"ev":"hit","damage":2.5,"count":3,"dead":true})");
  EXPECT_EQ(lines[2], R"({"frame":1,"t":0.0200,"ev":"destroy","name":"Hero \"1\""})");
}

// A line that reports a stored value must not come out before the value is durable.
TEST(TraceTest, LinesMadeWhileWritesAreInFlightComeOutInOrderAsTheLastLands) {
  engine::Trace::openMemory();
  engine::Trace::event("before");
  engine::WritesInFlight::handed();
  engine::Trace::event("coins").integer("new", 18);
  engine::WritesInFlight::handed();
  engine::WritesInFlight::landed();
  // Made when one of two writes has landed, this line still waits behind "coins".
  engine::Trace::event("level");
  EXPECT_EQ(engine::Trace::lines().size(), 1u) << "one write is still in flight";
  engine::WritesInFlight::landed();
  engine::Trace::event("after");
  const auto lines = engine::Trace::lines();
  engine::Trace::close();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[0].find("\"before\""), std::string::npos);
  EXPECT_NE(lines[1].find("\"coins\",\"new\":18"), std::string::npos);
  EXPECT_NE(lines[2].find("\"level\""), std::string::npos);
  EXPECT_NE(lines[3].find("\"after\""), std::string::npos);
  EXPECT_FALSE(engine::WritesInFlight::any());
}

TEST(TraceTest, OffWritesNothing) {
  // Turned off explicitly, so the result does not depend on which test ran before.
  engine::Trace::close();
  engine::Trace::event("x").str("a", "b");
  EXPECT_FALSE(engine::Trace::enabled());
}

}  // namespace
