/*
 * Wraps one non-blocking UDP socket connected to a single controller. Connect must succeed before
 * Send, Recv or DropPending do anything; without a socket they return -1 or nothing. Send and Recv
 * each loop until a deadline built from their time-out, waiting in poll between tries and
 * recording socket errors for LastError.
 */
#include "udp_link.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "link_test_options.h"
#include "platform/dialogs/message_box.h"

namespace motionlink {
namespace {

using Clock = std::chrono::steady_clock;

int RemainingMs(Clock::time_point deadline) {
  auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // The milliseconds left until the deadline, clamped to zero once it has passed.
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

UdpLink::~UdpLink() {
  Close();
}

bool UdpLink::Connect(std::uint16_t port, const char* ip) {
  // Any earlier socket is closed first, so a failed reconnect leaves the link closed.
  Close();
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(port);
  // The wildcard and broadcast addresses name no controller.
  if (ip == nullptr || inet_pton(AF_INET, ip, &peer.sin_addr) != 1 ||
      peer.sin_addr.s_addr == htonl(INADDR_ANY) ||
      peer.sin_addr.s_addr == htonl(INADDR_BROADCAST)) {
    last_error_ = EINVAL;
    return false;
  }
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    last_error_ = errno;
    return false;
  }
  // A socket that cannot be connected cannot reach the controller.
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) {
    last_error_ = errno;
    ::close(fd);
    return false;
  }
  fd_ = fd;
  peer_ = peer;
  return true;
}

bool UdpLink::Close() {
  if (fd_ < 0) return true;
  const bool closed = ::close(fd_) == 0;
  if (!closed) last_error_ = errno;
  fd_ = -1;
  return closed;
}

long UdpLink::Send(const std::uint8_t* data, std::size_t length, int timeout_ms) {
  // The length is checked before the open state, so an oversized frame gets -2 even when the link
  // is closed.
  if (length > kMaxDatagram) {
    MessageBox(nullptr, "NetSendComm BuffLen>1024", "", MB_OK);
    return -2;
  }
  if (fd_ < 0) return -1;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    ssize_t n = ::send(fd_, data, length, MSG_NOSIGNAL);
    if (n == static_cast<ssize_t>(length)) return static_cast<long>(length);
    // A partial send is recorded as EMSGSIZE and the whole frame is tried again.
    last_error_ = n < 0 ? errno : EMSGSIZE;
    if (Clock::now() >= deadline) return -1;
    pollfd pfd{fd_, POLLOUT, 0};
    ::poll(&pfd, 1, std::min(RemainingMs(deadline), 10));
  }
}

long UdpLink::Recv(std::uint8_t* buffer, std::size_t length, int timeout_ms) {
  if (fd_ < 0) return -1;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  std::uint8_t datagram[kMaxDatagram];
  bool last_look = false;
  for (;;) {
    sockaddr_in from{};
    socklen_t from_len = sizeof from;
    ssize_t n = ::recvfrom(fd_, datagram, sizeof datagram, MSG_DONTWAIT,
                           reinterpret_cast<sockaddr*>(&from), &from_len);
    if (n >= 0) {
      // Only the controller itself may answer; anything else is dropped, and
      // a stream of it still ends at the time-out.
      if (from.sin_addr.s_addr == peer_.sin_addr.s_addr && from.sin_port == peer_.sin_port) {
        std::size_t received = static_cast<std::size_t>(n);
        std::copy_n(datagram, std::min(received, length), buffer);
        // Returns the full datagram length even when only `length` bytes were copied, so a result
        // larger than `length` shows that the datagram was cut.
        return static_cast<long>(received);
      }
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      last_error_ = errno;
    }
    int left = RemainingMs(deadline);
    if (left <= 0) {
      // After the deadline passes, BeforeWindowEnds runs and one more read is made, so a reply
      // queued at the last moment is still taken.
      if (last_look) return -1;
      last_look = true;
      BeforeWindowEnds();
      continue;
    }
    pollfd pfd{fd_, POLLIN, 0};
    ::poll(&pfd, 1, left);
  }
}

void UdpLink::DropPending() {
  if (fd_ < 0) return;
  std::uint8_t datagram[kMaxDatagram];
  // Bounded: a flood cannot keep the caller here.
  for (int i = 0; i < 4096; ++i) {
    ssize_t n = ::recv(fd_, datagram, sizeof datagram, MSG_DONTWAIT);
    // Only an empty queue ends the loop early; other errors and received datagrams keep it going,
    // up to 4096 reads.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
  }
}

}  // namespace motionlink
