/*
 * Serves a controller over UDP on a loopback address. A worker thread polls the bound socket and
 * an eventfd, and answers the ten-byte discovery request itself. It passes other datagrams to the
 * shared core and sends the replies, holding delayed ones until they are due. A second socket on a
 * kernel-chosen port sends replies marked as coming from the wrong sender. Settle and Answered let
 * other threads wait, by ticket, until the loop goes idle, and a process-wide list of running
 * controllers lets AllAnswered wait on each one.
 */
#include "controller_sim/udp_controller.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace sim {
namespace {

using Clock = std::chrono::steady_clock;

struct Pending {
  Clock::time_point due;
  std::vector<std::uint8_t> bytes;
  sockaddr_in to;
  bool wrong_sender;
};

// True for any 127.x.x.x address: after ntohl the top byte is the first octet.
bool IsLoopback(const sockaddr_in& a) {
  return (ntohl(a.sin_addr.s_addr) >> 24) == 127;
}

// Returns a bound datagram socket, or -1 when the address does not parse, is not loopback, or the
// socket or bind call fails; port 0 lets the kernel choose.
int BindUdp(const std::string& address, std::uint16_t port) {
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(port);
  if (inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1 || !IsLoopback(local)) return -1;
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The controllers of this process that are running, for AllAnswered.
std::mutex& RunningMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<UdpController*>& Running() {
  static std::vector<UdpController*> running;
  return running;
}

void SendTo(int fd, const std::vector<std::uint8_t>& bytes, const sockaddr_in& to) {
  // Replies only ever go back to loopback senders.
  if (!IsLoopback(to)) return;
  ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

}  // namespace

UdpController::UdpController(UdpControllerOptions options, std::shared_ptr<ControllerCore> core)
    : options_(std::move(options)), core_(std::move(core)) {}

UdpController::~UdpController() {
  Stop();
}

bool UdpController::Start() {
  if (thread_.joinable()) return true;
  socket_ = BindUdp(options_.address, options_.port);
  other_socket_ = BindUdp(options_.address, 0);
  wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (socket_ < 0 || other_socket_ < 0 || wake_ < 0) {
    Stop();
    return false;
  }
  stop_ = false;
  thread_ = std::thread([this] { Run(); });
  std::lock_guard lock(RunningMutex());
  Running().push_back(this);
  return true;
}

void UdpController::Stop() {
  {
    std::lock_guard lock(RunningMutex());
    // The controller leaves the list first because AllAnswered calls Answered while holding the
    // list's mutex, so it must not reach a controller that is being torn down.
    std::erase(Running(), this);
  }
  // The flag is set before the wake, so the loop's poll returns at once and sees it.
  stop_ = true;
  Wake();
  // The thread is joined before closing, since the loop still uses all three descriptors.
  if (thread_.joinable()) thread_.join();
  // Each descriptor is reset to -1, so a later Stop (or the destructor) closes nothing twice; this
  // also covers a failed Start.
  for (int* fd : {&socket_, &other_socket_, &wake_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

void UdpController::Wake() {
  if (wake_ < 0) return;
  const std::uint64_t one = 1;
  // Writing to the eventfd makes it readable, which ends the loop's poll.
  [[maybe_unused]] ssize_t n = ::write(wake_, &one, sizeof one);
}

bool UdpController::Settle(std::chrono::milliseconds limit) {
  if (!thread_.joinable()) return false;
  std::unique_lock lock(settle_mutex_);
  // Each caller takes the next ticket and is released once NoteIdle raises the done count to it;
  // the call returns false on timeout or when the thread is not running.
  const std::uint64_t ticket = ++settles_asked_;
  Wake();
  return settle_cv_.wait_for(lock, limit, [&] { return settles_done_ >= ticket; });
}

bool UdpController::Answered(std::chrono::milliseconds limit) {
  if (!thread_.joinable()) return false;
  std::unique_lock lock(settle_mutex_);
  const std::uint64_t ticket = ++answers_asked_;
  Wake();
  return settle_cv_.wait_for(lock, limit, [&] { return answers_done_ >= ticket; });
}

void UdpController::AllAnswered() {
  std::lock_guard lock(RunningMutex());
  for (UdpController* c : Running()) c->Answered();
}

void UdpController::NoteIdle(bool pending_replies) {
  std::uint8_t byte;
  // A datagram still queued means the asked tickets are not answered yet; MSG_PEEK leaves it in
  // place for recvfrom.
  if (::recv(socket_, &byte, 1, MSG_PEEK | MSG_DONTWAIT) >= 0) return;  // a request waits
  std::lock_guard lock(settle_mutex_);
  const bool answered = answers_done_ != answers_asked_;
  // Settle waiters are released only when no delayed reply is held, while Answered waiters are
  // released either way.
  const bool settled = !pending_replies && settles_done_ != settles_asked_;
  if (!answered && !settled) return;
  answers_done_ = answers_asked_;
  if (settled) settles_done_ = settles_asked_;
  settle_cv_.notify_all();
}

void UdpController::Run() {
  const auto end = Clock::now() + options_.lifetime;
  std::vector<Pending> pending;
  std::vector<std::uint8_t> buffer(65536);
  while (!stop_ && Clock::now() < end) {
    NoteIdle(!pending.empty());
    // The loop sleeps at most 20 ms and no longer than the nearest delayed reply; an overdue reply
    // gives a negative wait, which is clamped to 0.
    auto wait = std::chrono::milliseconds(20);
    for (const auto& p : pending) {
      wait = std::min(wait,
                      std::chrono::duration_cast<std::chrono::milliseconds>(p.due - Clock::now()));
    }
    pollfd fds[2] = {{socket_, POLLIN, 0}, {wake_, POLLIN, 0}};
    ::poll(fds, 2, static_cast<int>(std::max<long>(0, wait.count())));
    if (fds[1].revents & POLLIN) {
      // The counter is drained so that the next poll does not return at once.
      std::uint64_t count = 0;
      [[maybe_unused]] ssize_t n = ::read(wake_, &count, sizeof count);
    }
    const pollfd& pfd = fds[0];

    // Late replies that are due.
    const auto now = Clock::now();
    for (auto it = pending.begin(); it != pending.end();) {
      if (it->due > now) {
        ++it;
        continue;
      }
      SendTo(it->wrong_sender ? other_socket_ : socket_, it->bytes, it->to);
      it = pending.erase(it);
    }
    if (!(pfd.revents & POLLIN)) continue;

    sockaddr_in from{};
    socklen_t from_len = sizeof from;
    ssize_t n = ::recvfrom(socket_, buffer.data(), buffer.size(), MSG_DONTWAIT,
                           reinterpret_cast<sockaddr*>(&from), &from_len);
    if (n < 0) continue;
    std::span<const std::uint8_t> request(buffer.data(), static_cast<std::size_t>(n));

    static constexpr char kBroadcast[] = "BROADCAST";
    // The request must be the nine letters of kBroadcast plus the terminating zero, exactly ten
    // bytes.
    if (n == 10 && std::memcmp(buffer.data(), kBroadcast, 10) == 0) {
      ++discovery_requests_;
      if (!options_.answer_discovery) continue;
      // The reply is built at least 38 bytes long so the fixed fields fit, then cut or padded to
      // discovery_reply_bytes; the name, up to 16 bytes, goes at offset 10.
      std::vector<std::uint8_t> reply(std::max<std::size_t>(options_.discovery_reply_bytes, 38), 0);
      std::copy_n(options_.name.begin(), std::min<std::size_t>(options_.name.size(), 16),
                  reply.begin() + 10);
      in_addr claimed{};
      inet_pton(AF_INET,
                (options_.discovery_claims_address.empty() ? options_.address
                                                           : options_.discovery_claims_address)
                    .c_str(),
                &claimed);
      const auto* ip = reinterpret_cast<const std::uint8_t*>(&claimed.s_addr);
      // Each address as a word whose most significant byte is the first octet.
      for (int i = 0; i < 4; ++i) {
        reply[26 + i] = ip[3 - i];
        reply[30 + i] = options_.mask[static_cast<std::size_t>(3 - i)];
        reply[34 + i] = options_.gateway[static_cast<std::size_t>(3 - i)];
      }
      reply.resize(options_.discovery_reply_bytes);
      SendTo(options_.discovery_from_other_port ? other_socket_ : socket_, reply, from);
      continue;
    }

    // Replies with a delay are queued with the sender's address kept, and the rest go out at once.
    for (auto& out : core_->Handle(request, Transport::kUdp)) {
      if (out.delay_ms > 0) {
        pending.push_back({Clock::now() + std::chrono::milliseconds(out.delay_ms),
                           std::move(out.bytes), from, out.wrong_sender});
      } else {
        SendTo(out.wrong_sender ? other_socket_ : socket_, out.bytes, from);
      }
    }
  }
}

std::uint16_t PickFreeLoopbackPort() {
  // Binds port 0 so the kernel picks a free port, reads it back and closes the socket; the result
  // is 0 when binding fails.
  int fd = BindUdp("127.0.0.1", 0);
  if (fd < 0) return 0;
  sockaddr_in local{};
  socklen_t len = sizeof local;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len);
  ::close(fd);
  return ntohs(local.sin_port);
}

}  // namespace sim
