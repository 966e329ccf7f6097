#include "engine/core/Reachability.h"

#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>

#include "tests/support/counting/AllocationCounter.h"

namespace {

using engine::Reachability;

// What the system's list of interfaces says: one up and running that is not the loopback.
bool interfacesSayReachable() {
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return false;
  bool reachable = false;
  for (const ifaddrs* i = interfaces; i != nullptr; i = i->ifa_next) {
    const unsigned flags = i->ifa_flags;
    reachable = reachable || ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK));
  }
  freeifaddrs(interfaces);
  return reachable;
}

class ReachabilityTest : public ::testing::Test {
 protected:
  void TearDown() override { Reachability::force(Reachability::Mode::Detect); }
};

// Detecting is asked once a second during play, so it must answer from the system without a heap
// allocation, as the system's own list would.
TEST_F(ReachabilityTest, DetectingAnswersAsTheInterfacesDoWithoutAllocating) {
  const bool expected = interfacesSayReachable();
  Reachability::force(Reachability::Mode::Detect);
  bool reachable = !expected;
  long allocations = -1;
  {
    const AllocationCounter counter;
    reachable = Reachability::isReachable();
    allocations = counter.heapCount();
  }
  EXPECT_EQ(reachable, expected);
  EXPECT_EQ(allocations, 0);
}

TEST_F(ReachabilityTest, AForcedModeIsTheAnswerAndDetectAsksAgain) {
  const bool detected = interfacesSayReachable();
  const struct {
    Reachability::Mode mode;
    bool reachable;
  } cases[] = {{Reachability::Mode::Online, true},
               {Reachability::Mode::Offline, false},
               {Reachability::Mode::Detect, detected}};
  for (const auto& c : cases) {
    Reachability::force(c.mode);
    EXPECT_EQ(Reachability::mode(), c.mode);
    EXPECT_EQ(Reachability::isReachable(), c.reachable) << static_cast<int>(c.mode);
  }
}

}  // namespace
