#include <ifaddrs.h>
#include <net/if.h>

#include "engine/core/Reachability.h"

namespace engine {

bool Reachability::probeSystem() {
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return false;
  constexpr unsigned kWanted = IFF_UP | IFF_RUNNING;
  bool reachable = false;
  for (const ifaddrs* i = interfaces; i != nullptr && !reachable; i = i->ifa_next) {
    const unsigned flags = i->ifa_flags;
    reachable = (flags & kWanted) == kWanted && (flags & IFF_LOOPBACK) == 0;
  }
  freeifaddrs(interfaces);
  return reachable;
}

}  // namespace engine
