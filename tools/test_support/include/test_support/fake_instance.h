#pragma once
// A socket at a single instance's path that behaves as no instance of ours
// should, for the tests of a program's start: it takes each request, writes
// `reply` (nothing: it just hangs up) and closes the connection. After
// `requests` of them it goes away, socket file and all, as an instance on
// its way out does; a negative count keeps it there.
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
  FakeInstance(std::string path, int requests, std::string reply)
      : path_(std::move(path)), reply_(std::move(reply)) {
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
      close(fd);
    }
    GoAway();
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
  int server_ = -1;
  int wake_[2] = {-1, -1};
  std::atomic<int> taken_{0};
  std::atomic<bool> gone_{false};
  std::thread thread_;
};

}  // namespace test_support
