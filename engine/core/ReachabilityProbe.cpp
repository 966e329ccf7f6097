#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

#include "engine/core/Reachability.h"

namespace engine {

namespace {

// Closes the socket at the end of a probe.
class Socket {
 public:
  Socket() : fd_(socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE)) {}
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  int fd() const { return fd_; }

 private:
  int fd_;
};

bool askForLinks(const Socket& kernel) {
  struct {
    nlmsghdr header;
    ifinfomsg link;
  } request{};
  request.header.nlmsg_len = sizeof request;
  request.header.nlmsg_type = RTM_GETLINK;
  request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  request.header.nlmsg_seq = 1;
  request.link.ifi_family = AF_UNSPEC;
  sockaddr_nl address{};
  address.nl_family = AF_NETLINK;
  return sendto(kernel.fd(), &request, sizeof request, 0, reinterpret_cast<const sockaddr*>(&address),
                sizeof address) == static_cast<ssize_t>(sizeof request);
}

// An interface up and running that is not the loopback.
bool reaches(const ifinfomsg& link) {
  constexpr unsigned kWanted = IFF_UP | IFF_RUNNING;
  return (link.ifi_flags & kWanted) == kWanted && (link.ifi_flags & IFF_LOOPBACK) == 0;
}

}  // namespace

// The kernel's list of network links, read from a routing socket into a buffer on the stack: the
// flags getifaddrs reports for each interface, without the list it builds on the heap (a probe
// runs within a frame).
bool Reachability::probeSystem() {
  const Socket kernel;
  if (kernel.fd() < 0 || !askForLinks(kernel)) return false;
  constexpr std::size_t kHeader = NLMSG_ALIGN(sizeof(nlmsghdr));
  alignas(nlmsghdr) char buffer[8192];
  for (;;) {
    const ssize_t received = recv(kernel.fd(), buffer, sizeof buffer, 0);
    if (received <= 0) return false;
    const auto end = static_cast<std::size_t>(received);
    for (std::size_t at = 0; at + sizeof(nlmsghdr) <= end;) {
      nlmsghdr header;
      std::memcpy(&header, buffer + at, sizeof header);
      if (header.nlmsg_len < sizeof header || at + header.nlmsg_len > end) return false;
      if (header.nlmsg_type == NLMSG_DONE || header.nlmsg_type == NLMSG_ERROR) return false;
      if (header.nlmsg_type == RTM_NEWLINK && header.nlmsg_len >= kHeader + sizeof(ifinfomsg)) {
        ifinfomsg link;
        std::memcpy(&link, buffer + at + kHeader, sizeof link);
        if (reaches(link)) return true;
      }
      at += NLMSG_ALIGN(header.nlmsg_len);
    }
  }
}

}  // namespace engine
