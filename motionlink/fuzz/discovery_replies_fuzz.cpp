// Arbitrary datagrams arriving at a discovery socket on loopback, from a
// controller's port, from another port of its address, or from the link's own
// address (its broadcast coming back). Input: a byte that bounds how many
// replies are kept, then datagrams, each a byte choosing the sender, a
// little-endian 16-bit length and the bytes. Only replies of controllers that
// name their sender may be listed, never more than the bound, and each entry
// must carry its sender's address.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "link_test_options.h"
#include "udp_link.h"

namespace {

constexpr const char* kLinkAddress = "127.0.0.1";
constexpr const char* kControllerAddress = "127.0.0.2";
constexpr std::size_t kMostDatagrams = 64;

int Bind(const char* address, std::uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(port);
  inet_pton(AF_INET, address, &local.sin_addr);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) std::abort();
  return fd;
}

sockaddr_in AddressOf(int fd) {
  sockaddr_in local{};
  socklen_t length = sizeof local;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
  return local;
}

struct Sockets {
  int link;        // the discovery socket, bound to the protocol port
  int controller;  // a controller on the protocol port of its address
  int other;       // the same address, another port
  sockaddr_in to;  // where they send: the discovery socket
  std::uint16_t port;
};

Sockets& TheSockets() {
  static Sockets* sockets = [] {
    auto* s = new Sockets;
    s->link = Bind(kLinkAddress, 0);
    s->to = AddressOf(s->link);
    s->port = ntohs(s->to.sin_port);
    s->controller = Bind(kControllerAddress, s->port);
    s->other = Bind(kControllerAddress, 0);
    return s;
  }();
  return *sockets;
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  motionlink::LinkTestOptions options;
  options.time_scale = 0;  // the per-reply pause is none
  motionlink::SetLinkTestOptions(options);
  TheSockets();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Sockets& s = TheSockets();
  if (size == 0) return 0;
  const std::size_t capacity = data[0] % 8;
  std::size_t at = 1;
  for (std::size_t sent = 0; at < size && sent < kMostDatagrams; ++sent) {
    const std::uint8_t sender = data[at++];
    std::size_t length = 0;
    if (at + 2 <= size) length = static_cast<std::size_t>(data[at] | data[at + 1] << 8);
    at = std::min(at + 2, size);
    length = std::min({length, size - at, std::size_t{1100}});
    const int fd = sender % 3 == 0 ? s.controller : sender % 3 == 1 ? s.other : s.link;
    ::sendto(fd, data + at, length, 0, reinterpret_cast<const sockaddr*>(&s.to), sizeof s.to);
    at += length;
  }

  std::vector<motionlink::DiscoveryReply> replies;
  motionlink::GatherDiscoveryReplies(s.link, s.to.sin_addr, s.port, replies, capacity);
  if (replies.size() > capacity) Fail("more replies than room");
  std::uint8_t controller[4];
  inet_pton(AF_INET, kControllerAddress, controller);
  for (const auto& reply : replies) {
    const CardInfo card = motionlink::CardFromDiscoveryReply(reply);
    if (!std::equal(card.ip, card.ip + 4, controller)) Fail("an entry that is not its sender");
    if (card.isNetwork != 1 || card.selected != 0) Fail("a network entry");
  }
  // Nothing is left for the next run.
  std::uint8_t byte;
  if (::recv(s.link, &byte, 1, MSG_DONTWAIT) >= 0) Fail("datagrams left unread");
  return 0;
}
