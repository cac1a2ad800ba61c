// Finding controllers by a UDP broadcast from every local address.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link_test_options.h"
#include "link_timing.h"
#include "motionlink/motion_mgr.h"
#include "udp_link.h"

namespace motionlink {
namespace {

// The request is sent whole, trailing zero byte included, so each sendto must report all ten bytes
// written.
constexpr char kRequest[10] = {'B', 'R', 'O', 'A', 'D', 'C', 'A', 'S', 'T', '\0'};
// The time each local address waits for answers after its request goes out. It passes through
// ScaledMs first, and a scaled value of zero or less skips the sleep.
constexpr int kAnswerWaitMs = 200;
// For each reply it accepts, GatherDiscoveryReplies pauses this long before storing the reply.
constexpr int kPerReplyWaitMs = 5;
// Once this many targets are registered, AddLoopbackSearchAddress refuses a new one, but it still
// accepts a target already present.
constexpr std::size_t kMaxLoopbackSearches = 16;

// A loopback controller the search was asked to look at, with the loopback
// address the search sends from.
struct LoopbackSearch {
  // The sender: the target's address with its last octet set to 1.
  in_addr local;
  in_addr target;
};

// Function-local statics give a single mutex and a single list, each built on first use. Every
// read or change of the list takes this mutex.
std::mutex& LoopbackMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<LoopbackSearch>& LoopbackSearches() {
  static std::vector<LoopbackSearch> searches;
  return searches;
}

// Returns a copy made under the lock, so DiscoverControllers can walk the list while another
// thread adds or forgets searches.
std::vector<LoopbackSearch> CurrentLoopbackSearches() {
  std::lock_guard lock(LoopbackMutex());
  return LoopbackSearches();
}

// Addresses given as text in the options win and are used exactly as given, skipping text that
// does not parse. Otherwise the result is every up, non-loopback IPv4 interface address, each
// listed once.
std::vector<in_addr> LocalAddresses(const LinkTestOptions& options) {
  std::vector<in_addr> addresses;
  if (!options.local_addresses.empty()) {
    for (const auto& text : options.local_addresses) {
      in_addr a{};
      if (inet_pton(AF_INET, text.c_str(), &a) == 1) addresses.push_back(a);
    }
    return addresses;
  }
  ifaddrs* list = nullptr;
  // If getifaddrs fails, the list is empty, and DiscoverControllers then sends only the loopback
  // searches.
  if (getifaddrs(&list) != 0) return addresses;
  for (ifaddrs* it = list; it != nullptr; it = it->ifa_next) {
    if (it->ifa_addr == nullptr || it->ifa_addr->sa_family != AF_INET) continue;
    if (!(it->ifa_flags & IFF_UP) || (it->ifa_flags & IFF_LOOPBACK)) continue;
    in_addr a = reinterpret_cast<const sockaddr_in*>(it->ifa_addr)->sin_addr;
    // One address can appear on several interface entries; without this check it would be searched
    // from twice.
    bool seen = std::any_of(addresses.begin(), addresses.end(),
                            [&](const in_addr& b) { return b.s_addr == a.s_addr; });
    if (!seen) addresses.push_back(a);
  }
  freeifaddrs(list);
  return addresses;
}

sockaddr_in Target(in_addr address, std::uint16_t port) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr = address;
  return to;
}

// With no targets configured, the request goes to the limited broadcast address on the options'
// port. Configured texts that fail to parse are dropped, so a list with no valid entry yields no
// targets and nothing is sent.
std::vector<sockaddr_in> BroadcastTargets(const LinkTestOptions& options) {
  std::vector<sockaddr_in> targets;
  auto add = [&](in_addr a) { targets.push_back(Target(a, options.port)); };
  if (options.broadcast_targets.empty()) {
    add(in_addr{htonl(INADDR_BROADCAST)});
  } else {
    for (const auto& text : options.broadcast_targets) {
      in_addr a{};
      if (inet_pton(AF_INET, text.c_str(), &a) == 1) add(a);
    }
  }
  return targets;
}

// The reply names its controller's address in bytes 26..29, most significant
// byte (the first octet) last.
bool NamesItsSender(const std::uint8_t* reply, const sockaddr_in& from) {
  const auto* octets = reinterpret_cast<const std::uint8_t*>(&from.sin_addr.s_addr);
  return reply[29] == octets[0] && reply[28] == octets[1] && reply[27] == octets[2] &&
         reply[26] == octets[3];
}

// One local address: bind, send the request to each target, gather. False
// when a socket step fails.
bool DiscoverFrom(const in_addr& local_address, const std::vector<sockaddr_in>& targets,
                  const LinkTestOptions& options, std::vector<DiscoveryReply>& replies,
                  std::size_t capacity) {
  // The socket is non-blocking so that gathering ends when the queue is empty instead of blocking.
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  int on = 1;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  // The socket is bound to the protocol port itself on this address. A bind failure, such as the
  // port being in use, fails the whole discovery.
  local.sin_port = htons(options.port);
  local.sin_addr = local_address;
  // SO_BROADCAST must be set before sendto to a broadcast address is permitted.
  bool ok = ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0 &&
            ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
  for (const auto& to : targets) {
    if (!ok) break;
    // MSG_DONTROUTE keeps the request on directly attached networks. A failed or short send to any
    // target stops the loop.
    ok = ::sendto(fd, kRequest, sizeof kRequest, MSG_DONTROUTE,
                  reinterpret_cast<const sockaddr*>(&to),
                  sizeof to) == static_cast<ssize_t>(sizeof kRequest);
  }
  if (!ok) {
    ::close(fd);
    return false;
  }
  // The time the controllers have to answer: a receive window, not a pause.
  if (int window = ScaledMs(kAnswerWaitMs); window > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(window));
  BeforeWindowEnds();
  // Reading only after the full window takes everything that is queued in one pass.
  GatherDiscoveryReplies(fd, local_address, options.port, replies, capacity);
  ::close(fd);
  return true;
}

}  // namespace

// Drains the socket until recvfrom reports nothing or an error, taking at most 4096 datagrams, so
// a flood cannot hold the caller here.
void GatherDiscoveryReplies(int fd, const in_addr& local_address, std::uint16_t port,
                            std::vector<DiscoveryReply>& replies, std::size_t capacity) {
  std::uint8_t datagram[kMaxDatagram];
  for (int i = 0; i < 4096; ++i) {  // until none is pending, bounded
    sockaddr_in from{};
    socklen_t from_len = sizeof from;
    ssize_t n = ::recvfrom(fd, datagram, sizeof datagram, MSG_DONTWAIT,
                           reinterpret_cast<sockaddr*>(&from), &from_len);
    if (n < 0) break;
    // The own broadcast coming back, short replies, replies from another port
    // and replies that name another address than their sender are not
    // controllers answering.
    if (from.sin_addr.s_addr == local_address.s_addr) continue;
    if (n < static_cast<ssize_t>(sizeof(DiscoveryReply)) || from.sin_port != htons(port)) continue;
    if (!NamesItsSender(datagram, from)) continue;
    SleepMs(kPerReplyWaitMs);
    // At capacity, datagrams are still read and discarded so that the queue empties.
    if (replies.size() < capacity) {
      DiscoveryReply reply;
      // A longer datagram is cut to the reply's size.
      std::copy_n(datagram, reply.size(), reply.begin());
      replies.push_back(reply);
    }
  }
}

// Fills a network card entry: the name comes from bytes 10..25, and the ip, mask and gateway from
// the words at 26, 30 and 34. For example, ip[0] = reply[29] and ip[3] = reply[26].
CardInfo CardFromDiscoveryReply(const DiscoveryReply& reply) {
  CardInfo card{};
  card.isNetwork = 1;
  card.usbNumber = 0;
  // Exactly 16 bytes are copied as they are, with no terminator added.
  std::memcpy(card.name, reply.data() + 10, 16);
  // Each address arrives as a word whose first octet is its last byte.
  for (int i = 0; i < 4; ++i) {
    card.ip[i] = reply[29 - i];
    card.subnetMask[i] = reply[33 - i];
    card.gateway[i] = reply[37 - i];
  }
  return card;
}

bool DiscoverControllers(std::vector<DiscoveryReply>& replies, std::size_t capacity) {
  replies.clear();
  // The options are read once, so every socket in this search uses the same port and lists.
  const LinkTestOptions options = CurrentLinkTestOptions();
  // Loopback first: a failing interface must not hide what was asked for.
  for (const LoopbackSearch& search : CurrentLoopbackSearches()) {
    // Each loopback search sends from its .1 address to its own target only, never to the
    // broadcast targets.
    if (!DiscoverFrom(search.local, {Target(search.target, options.port)}, options, replies,
                      capacity))
      return false;
  }
  const std::vector<sockaddr_in> targets = BroadcastTargets(options);
  for (const auto& local : LocalAddresses(options)) {
    // A failing local address ends the search with false, even when replies were already gathered.
    if (!DiscoverFrom(local, targets, options, replies, capacity)) return false;
  }
  return !replies.empty();
}

// After this, discoveries search only from the interface or configured addresses.
void ForgetLoopbackSearches() {
  std::lock_guard lock(LoopbackMutex());
  LoopbackSearches().clear();
}

}  // namespace motionlink

bool AddLoopbackSearchAddress(const std::string& address) {
  in_addr target{};
  if (inet_pton(AF_INET, address.c_str(), &target) != 1) return false;
  const std::uint32_t host = ntohl(target.s_addr);
  const std::uint32_t last = host & 0xFF;
  if ((host >> 24) != 127 || last < 2 || last > 254) return false;
  const in_addr local{htonl((host & 0xFFFFFF00u) | 1u)};
  std::lock_guard lock(motionlink::LoopbackMutex());
  auto& searches = motionlink::LoopbackSearches();
  for (const auto& search : searches)
    if (search.target.s_addr == target.s_addr) return true;
  if (searches.size() >= motionlink::kMaxLoopbackSearches) return false;
  searches.push_back({local, target});
  return true;
}
