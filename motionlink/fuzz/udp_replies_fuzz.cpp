// Arbitrary controller replies over real UDP sockets on loopback: a peer
// answers each request of the link with the next reply of the input (see
// reply_fuzz_driver.h), from the controller's port or from another one. The
// peer answers on the link's own thread, right after each send, so the reply
// is waiting before the link listens: every receive window can be a single
// poll, and a run is as fast and repeatable as the sockets allow.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <deque>

#include "link_test_options.h"
#include "reply_fuzz_driver.h"
#include "usbport_testing/fake_usb.h"

namespace {

constexpr const char* kPeerAddress = "127.0.0.1";

int BindLoopback() {
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  inet_pton(AF_INET, kPeerAddress, &local.sin_addr);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) std::abort();
  return fd;
}

// The controller's side.
class Peer {
 public:
  Peer() : socket_(BindLoopback()), other_(BindLoopback()) {}

  std::uint16_t Port() const {
    sockaddr_in local{};
    socklen_t length = sizeof local;
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&local), &length);
    return ntohs(local.sin_port);
  }

  void Script(const std::vector<replyfuzz::Reply>& replies) {
    Drain();
    replies_.assign(replies.begin(), replies.end());
    codes_.clear();
  }

  // Nothing of a run may outlive it, or every run would look like a leak.
  void Forget() {
    std::deque<replyfuzz::Reply>().swap(replies_);
    std::vector<std::uint8_t>().swap(codes_);
  }

  std::size_t Sent(std::uint8_t code) const {
    return static_cast<std::size_t>(std::count(codes_.begin(), codes_.end(), code));
  }

  // Answers every request waiting: with the next reply, or once the script
  // has run out with an empty datagram.
  void Answer() {
    std::uint8_t request[2048];
    for (;;) {
      sockaddr_in from{};
      socklen_t from_length = sizeof from;
      ssize_t n = ::recvfrom(socket_, request, sizeof request, 0,
                             reinterpret_cast<sockaddr*>(&from), &from_length);
      if (n < 0) return;
      codes_.push_back(n > 0 ? request[0] : 0);
      replyfuzz::Reply reply;
      if (!replies_.empty()) {
        reply = std::move(replies_.front());
        replies_.pop_front();
      }
      if (reply.silent) continue;
      ::sendto(reply.other_sender ? other_ : socket_, reply.bytes.data(), reply.bytes.size(), 0,
               reinterpret_cast<const sockaddr*>(&from), sizeof from);
    }
  }

 private:
  void Drain() {
    std::uint8_t byte;
    while (::recv(socket_, &byte, 1, 0) >= 0) {
    }
  }

  int socket_;
  int other_;
  std::deque<replyfuzz::Reply> replies_;
  std::vector<std::uint8_t> codes_;
};

Peer& ThePeer() {
  static auto* peer = new Peer();
  return *peer;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  motionlink::LinkTestOptions options;
  options.time_scale = 0;  // every receive one poll, no pauses
  options.local_addresses = {kPeerAddress};
  options.broadcast_targets = {kPeerAddress};
  options.after_network_send = [] { ThePeer().Answer(); };
  motionlink::SetLinkTestOptions(options);
  replyfuzz::SilenceMessageBoxes();
  static auto* usb = new usbport::fake::ScopedFakeUsb();  // no real USB device is touched
  (void)usb;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const replyfuzz::Input input = replyfuzz::Parse(data, size);
  Peer& peer = ThePeer();
  peer.Script(input.replies);
  CMotionMgr link;
  if (link.CommSwitch(0, kPeerAddress, peer.Port()) != 1) std::abort();
  link.m_isOpen = true;
  replyfuzz::RunCommand(link, input, [&](std::uint8_t code) { return peer.Sent(code); });
  peer.Forget();
  return 0;
}
