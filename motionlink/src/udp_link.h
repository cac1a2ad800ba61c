#pragma once
// The working datagram socket: non-blocking, connected to one controller, and
// answering only to datagrams from that controller's address and port.
#include <netinet/in.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "motionlink/controller_records.h"

namespace motionlink {

inline constexpr std::size_t kMaxDatagram = 1024;

class UdpLink {
 public:
  UdpLink() = default;
  ~UdpLink();
  UdpLink(const UdpLink&) = delete;
  UdpLink& operator=(const UdpLink&) = delete;

  // Creates the socket and connects it to ip:port; false (and no socket) when
  // any step fails.
  bool Connect(std::uint16_t port, const char* ip);
  // False when closing the socket reported an error (kept in LastError);
  // the socket is gone either way.
  bool Close();
  bool IsOpen() const { return fd_ >= 0; }
  int LastError() const { return last_error_; }

  // The length sent, -1 when the time-out passed first, -2 for a frame longer
  // than a datagram may be.
  long Send(const std::uint8_t* data, std::size_t length, int timeout_ms);
  // Bytes received (copying at most `length`), -1 when nothing came in time.
  long Recv(std::uint8_t* buffer, std::size_t length, int timeout_ms);
  void DropPending();

 private:
  int fd_ = -1;
  sockaddr_in peer_{};
  int last_error_ = 0;
};

// One discovery reply as the controller sends it.
using DiscoveryReply = std::array<std::uint8_t, 38>;

// Broadcasts the discovery request from every local address and gathers the
// replies (at most `capacity`). False when no controller answered or a local
// socket failed; replies gathered before a failure stay.
bool DiscoverControllers(std::vector<DiscoveryReply>& replies, std::size_t capacity);

// Takes the datagrams waiting on `fd`, a socket bound to `local_address` and
// the protocol `port`, and keeps (up to `capacity` in all) the replies of
// controllers: sent from the protocol port, at least a reply long, naming
// their sender's address.
void GatherDiscoveryReplies(int fd, const in_addr& local_address, std::uint16_t port,
                            std::vector<DiscoveryReply>& replies, std::size_t capacity);

// The controller list entry a reply describes.
CardInfo CardFromDiscoveryReply(const DiscoveryReply& reply);

}  // namespace motionlink
