/*
 * Forces the network offline and online, polls the notice after each change and checks that its
 * visibility follows.
 */
#include "game/services/NoInternetManager.h"

#include <gtest/gtest.h>

#include "ServicesFixture.h"

namespace services_test {
namespace {

using engine::Reachability;
using Quorvex::Plumory::NoInternetManager;

class NoInternetManagerTest : public ServicesFixture {};

TEST_F(NoInternetManagerTest, NoticeFollowsReachabilityEveryCheck) {
  boot();
  NoInternetManager& notice = *QXManager::instance->noInternetManager();
  const Reachability::Mode steps[] = {Reachability::Mode::Offline, Reachability::Mode::Offline,
                                      Reachability::Mode::Online, Reachability::Mode::Offline};
  for (const Reachability::Mode mode : steps) {
    Reachability::force(mode);
    notice.CheckInternet();
    EXPECT_EQ(notice.IsVisible(), mode == Reachability::Mode::Offline);
    seconds(kFrame);
  }
  // Three of the four steps are offline, and the repeated one counts too: the event comes with
  // each offline check, not only when the state changes.
  EXPECT_EQ(traced("offline_notice"), 3);
}

}  // namespace
}  // namespace services_test
