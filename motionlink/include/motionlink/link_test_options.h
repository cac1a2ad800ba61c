#pragma once
// Test-only settings of the controller link, so that test suites run against
// simulated controllers on loopback addresses, in parallel and quickly. The
// program never changes them.
#include <cstdint>
#include <string>
#include <vector>

namespace motionlink {

struct LinkTestOptions {
  // Protocol port used by discovery and by the links that GetConfiInfor opens.
  std::uint16_t port = 34952;
  // Local IPv4 addresses that discovery sends from; empty: every address of
  // the host's interfaces that are up (loopback excepted).
  std::vector<std::string> local_addresses;
  // Where discovery sends its broadcast; empty: 255.255.255.255.
  std::vector<std::string> broadcast_targets;
  // Every wait and time-out is multiplied by this.
  double time_scale = 1.0;
};

void SetLinkTestOptions(const LinkTestOptions& options);
LinkTestOptions CurrentLinkTestOptions();

}  // namespace motionlink
