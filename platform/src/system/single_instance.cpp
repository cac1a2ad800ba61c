#include "platform/system/single_instance.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/window/window.h"

namespace platform {
namespace {

constexpr std::size_t kMaxRequest = 64 * 1024;
constexpr int kReplyTimeoutMs = 5000;

// A folder of this user's only: the runtime folder, else one in /tmp made
// with mode 0700 and checked to belong to us.
std::string PrivateFolderOfUser() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    struct stat st {};
    if (stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
        (st.st_mode & 077) == 0)
      return runtime;
  }
  const std::string folder = "/tmp/quelmark-" + std::to_string(getuid());
  mkdir(folder.c_str(), 0700);
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
      (st.st_mode & 077) != 0)
    return {};
  return folder;
}

bool Address(const std::string& path, sockaddr_un* out) {
  if (path.size() >= sizeof(out->sun_path)) return false;
  std::memset(out, 0, sizeof(*out));
  out->sun_family = AF_UNIX;
  std::memcpy(out->sun_path, path.c_str(), path.size() + 1);
  return true;
}

int Connect(const std::string& path) {
  sockaddr_un addr{};
  if (!Address(path, &addr)) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool SameUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof(cred);
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid();
}

bool WaitReadable(int fd, int timeout_ms) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, timeout_ms) > 0;
}

}  // namespace

std::string PrivateRuntimeFolder() { return PrivateFolderOfUser(); }

struct SingleInstance::Listener {
  int wake[2] = {-1, -1};
  std::thread thread;
  std::mutex mutex;
  std::vector<std::string> requests;
  HWND window = nullptr;
  UINT message = 0;
};

std::unique_ptr<SingleInstance> SingleInstance::Claim(const std::string& name) {
  std::unique_ptr<SingleInstance> self(new SingleInstance);
  const std::string folder = PrivateFolderOfUser();
  if (folder.empty() || name.empty() || name.find('/') != std::string::npos) return self;
  self->path_ = folder + "/" + name + ".sock";
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (const int fd = Connect(self->path_); fd >= 0) {
      close(fd);  // someone answers: we are a later start
      return self;
    }
    unlink(self->path_.c_str());  // a socket left by an instance that died
    sockaddr_un addr{};
    if (!Address(self->path_, &addr)) return self;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return self;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 && listen(fd, 8) == 0) {
      self->listening_ = fd;
      return self;
    }
    close(fd);  // another start bound it first: ask it next round
  }
  return self;
}

std::unique_ptr<SingleInstance> SingleInstance::Find(const std::string& name) {
  std::unique_ptr<SingleInstance> self(new SingleInstance);
  const std::string folder = PrivateFolderOfUser();
  if (folder.empty() || name.empty() || name.find('/') != std::string::npos) return self;
  self->path_ = folder + "/" + name + ".sock";
  return self;
}

SingleInstance::~SingleInstance() {
  if (listener_) {
    const char stop = 'x';
    [[maybe_unused]] auto n = write(listener_->wake[1], &stop, 1);
    if (listener_->thread.joinable()) listener_->thread.join();
    close(listener_->wake[0]);
    close(listener_->wake[1]);
  }
  if (listening_ >= 0) {
    close(listening_);
    unlink(path_.c_str());
  }
}

bool SingleInstance::HandOver(const std::string& request) {
  if (IsFirst() || path_.empty() || request.size() > kMaxRequest) return false;
  const int fd = Connect(path_);
  if (fd < 0) return false;
  bool ok = SameUser(fd);
  for (std::size_t sent = 0; ok && sent < request.size();) {
    const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    ok = n > 0;
    sent += ok ? static_cast<std::size_t>(n) : 0;
  }
  shutdown(fd, SHUT_WR);
  char reply[2] = {};
  ok = ok && WaitReadable(fd, kReplyTimeoutMs) && recv(fd, reply, 2, 0) == 2 && reply[0] == 'o' &&
       reply[1] == 'k';
  close(fd);
  return ok;
}

bool SingleInstance::Answers() const {
  if (IsFirst() || path_.empty()) return false;
  const int fd = Connect(path_);
  if (fd < 0) return false;
  close(fd);
  return true;
}

void SingleInstance::Listen(HWND window, UINT message) {
  if (!IsFirst() || listener_) return;
  listener_ = std::make_unique<Listener>();
  listener_->window = window;
  listener_->message = message;
  if (pipe2(listener_->wake, O_CLOEXEC) != 0) {
    listener_.reset();
    return;
  }
  Listener* l = listener_.get();
  const int server = listening_;
  l->thread = std::thread([l, server] {
    for (;;) {
      pollfd fds[2] = {{server, POLLIN, 0}, {l->wake[0], POLLIN, 0}};
      if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
      if (fds[1].revents) return;
      if (!(fds[0].revents & POLLIN)) continue;
      const int fd = accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      std::string request;
      bool ok = SameUser(fd);
      char buffer[4096];
      while (ok && WaitReadable(fd, kReplyTimeoutMs)) {
        const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
        ok = request.size() <= kMaxRequest;
      }
      // An empty request is a later start checking that we are alive.
      if (ok && !request.empty()) {
        {
          std::lock_guard lock(l->mutex);
          l->requests.push_back(std::move(request));
        }
        [[maybe_unused]] auto sent = send(fd, "ok", 2, MSG_NOSIGNAL);
        PostMessage(l->window, l->message, 0, 0);
      }
      close(fd);
    }
  });
}

std::vector<std::string> SingleInstance::TakeRequests() {
  if (!listener_) return {};
  std::lock_guard lock(listener_->mutex);
  return std::exchange(listener_->requests, {});
}

}  // namespace platform
