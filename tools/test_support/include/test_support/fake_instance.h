#pragma once
// A socket at a single instance's path that behaves as no instance of ours
// should, for the tests of a program's start and of a sender: it takes each
// request, writes `reply` (nothing: it just hangs up) and closes the
// connection. After `requests` of them it goes away, socket file and all,
// as an instance on its way out does; a negative count keeps it there.
// Behind the reply it may trickle bytes, one a pause apart, or hold the
// connection open without a word more until it is destroyed, or for a
// while: a reply of "o" so held is an answer begun and never ended.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

namespace test_support {

class FakeInstance {
 public:
  struct After {
    std::size_t trickle = 0;  // bytes ('r') sent one at a time behind the reply
    int pause_ms = 0;         // between two of them
    bool hold = false;        // then the connection stays open, silent
    int hold_ms = -1;         // that long, then it hangs up; -1: until destroyed
  };
  FakeInstance(std::string path, int requests, std::string reply)
      : FakeInstance(std::move(path), requests, std::move(reply), After{}) {}
  FakeInstance(std::string path, int requests, std::string reply, After after)
      : path_(std::move(path)), reply_(std::move(reply)), after_(after) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path_.c_str(), std::min(path_.size() + 1, sizeof addr.sun_path));
    unlink(path_.c_str());
    server_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (server_ < 0 || bind(server_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(server_, 8) != 0 || pipe(wake_) != 0)
      return;
    thread_ = std::thread([this, requests] { Serve(requests); });
  }
  ~FakeInstance() {
    if (thread_.joinable()) {
      [[maybe_unused]] auto n = write(wake_[1], "x", 1);
      thread_.join();
    }
    GoAway();
    if (wake_[0] >= 0) close(wake_[0]);
    if (wake_[1] >= 0) close(wake_[1]);
  }
  FakeInstance(const FakeInstance&) = delete;
  FakeInstance& operator=(const FakeInstance&) = delete;

  bool Listening() const { return thread_.joinable(); }
  // The requests taken so far.
  int Taken() const { return taken_.load(); }
  // Whether it went away after its connections.
  bool Gone() const { return gone_.load(); }
  // The trickled bytes a sender took before it hung up, in all.
  std::size_t Trickled() const { return trickled_.load(); }

 private:
  void Serve(int requests) {
    while (requests < 0 || taken_.load() < requests) {
      pollfd fds[2] = {{server_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
      if (poll(fds, 2, -1) < 0 || fds[1].revents != 0) return;
      const int fd = accept(server_, nullptr, nullptr);
      if (fd < 0) continue;
      char buffer[4096];
      std::size_t request = 0;
      for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) request += static_cast<std::size_t>(n);
      // A connection without a request only checks that someone listens. A
      // request is counted before the sender hears anything back.
      if (request > 0) ++taken_;
      if (request > 0 && !reply_.empty()) [[maybe_unused]] auto n = send(fd, reply_.data(), reply_.size(), MSG_NOSIGNAL);
      const bool told_to_end = request > 0 && !Linger(fd);
      close(fd);
      if (told_to_end) return;
    }
    GoAway();
  }
  // What follows the reply; false when the fake was told to end meanwhile.
  bool Linger(int fd) {
    for (std::size_t i = 0; i < after_.trickle; ++i) {
      if (Woken(after_.pause_ms)) return false;
      if (send(fd, "r", 1, MSG_NOSIGNAL) != 1) break;  // the sender hung up
      ++trickled_;
    }
    if (after_.hold) return !Woken(after_.hold_ms) && after_.hold_ms >= 0;
    return true;
  }
  // Waits `ms` (-1: for ever) for the destructor; true when it came.
  bool Woken(int ms) {
    pollfd wake{wake_[0], POLLIN, 0};
    return poll(&wake, 1, ms) > 0;
  }
  void GoAway() {
    if (server_ < 0) return;
    unlink(path_.c_str());
    close(server_);
    server_ = -1;
    gone_ = true;
  }

  std::string path_;
  std::string reply_;
  After after_;
  int server_ = -1;
  int wake_[2] = {-1, -1};
  std::atomic<int> taken_{0};
  std::atomic<bool> gone_{false};
  std::atomic<std::size_t> trickled_{0};
  std::thread thread_;
};

}  // namespace test_support
