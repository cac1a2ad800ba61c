#include "platform/system/single_instance.h"

#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/system/display_key.h"
#include "platform/window/window.h"
#include "text/utf8.h"

namespace platform {
namespace {

constexpr std::size_t kMaxRequest = 64 * 1024;
// The longest pause the listener waits for more of a request.
constexpr int kRequestPauseMs = 5000;
// Between two claims of a start that met an instance on its way out.
constexpr auto kClaimPause = std::chrono::milliseconds(50);
// Between two tries to connect to an instance whose queue is full.
constexpr auto kConnectPause = std::chrono::milliseconds(20);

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

// The socket of `name` on this display; empty without a private folder or
// with a name that is no plain file name.
std::string SocketPathOf(const std::string& folder, const std::string& name) {
  if (folder.empty() || name.empty() || name.find('/') != std::string::npos) return {};
  return folder + "/" + name + "." + DisplayKey() + ".sock";
}

bool Address(const std::string& path, sockaddr_un* out) {
  if (path.size() >= sizeof(out->sun_path)) return false;
  std::memset(out, 0, sizeof(*out));
  out->sun_family = AF_UNIX;
  std::memcpy(out->sun_path, path.c_str(), path.size() + 1);
  return true;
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

using Deadline = std::chrono::steady_clock::time_point;

Deadline DeadlineIn(int ms) {
  return std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
}

// Whether `p` is ready for what it asks (to read: something, or its end)
// before `until`, however often a signal breaks the wait; once it has
// passed, only what is there already counts.
bool WaitUntil(pollfd p, Deadline until) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    const int n = poll(&p, 1, static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
    if (n > 0) return true;
    if (n == 0 || errno != EINTR) return false;
  }
}

bool WaitReadableUntil(int fd, Deadline until) { return WaitUntil({fd, POLLIN, 0}, until); }

// How a connection to an instance's socket went.
enum class Reach {
  kConnected,
  kNobody,  // no socket, or nothing listens on it (any more)
  kBusy,    // something listens, but its queue of connections stayed full
};

// A connection to the socket at `path`, made by `until`: an instance that
// stopped (a signal, a debugger) with earlier senders queued fills its queue
// of connections, and a blocking connect would wait for as long as it stays
// stopped. The socket it gives is blocking again; -1 unless kConnected.
int Connect(const std::string& path, Deadline until, Reach* reach = nullptr) {
  Reach got = Reach::kNobody;
  int fd = -1;
  sockaddr_un addr{};
  while (got != Reach::kConnected && Address(path, &addr)) {
    fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) break;
    int r = 0;
    while ((r = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr))) != 0 &&
           errno == EINTR) {
    }
    if (r != 0 && errno == EINPROGRESS) {
      int error = 0;
      socklen_t len = sizeof error;
      if (!WaitUntil({fd, POLLOUT, 0}, until)) {
        got = Reach::kBusy;
        break;
      }
      r = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0 ? 0 : -1;
    } else if (r != 0 && errno == EAGAIN) {
      // A full queue: the instance lives; asked again a moment later.
      close(fd);
      fd = -1;
      got = Reach::kBusy;
      const auto now = std::chrono::steady_clock::now();
      if (now >= until) break;
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kConnectPause, until - now));
      continue;
    }
    if (r != 0 || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
      got = Reach::kNobody;
      break;
    }
    got = Reach::kConnected;
  }
  if (got != Reach::kConnected && fd >= 0) close(fd);
  if (reach != nullptr) *reach = got;
  return got == Reach::kConnected ? fd : -1;
}

// The reason that follows a verdict, up to the end the instance leaves and
// read by `until` (one that trickles it holds the sender no longer than its
// verdict's wait), as a line a sender may print: cut between characters,
// its control characters (a terminal's escapes among them) made '?'.
std::string ReasonAfterVerdict(int fd, Deadline until) {
  std::string reason;
  char buffer[256];
  // One byte past the limit tells whether the cut falls inside a character.
  while (reason.size() <= SingleInstance::kMaxReason && WaitReadableUntil(fd, until)) {
    const std::size_t room = SingleInstance::kMaxReason + 1 - reason.size();
    const ssize_t n = recv(fd, buffer, std::min(sizeof buffer, room), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    reason.append(buffer, static_cast<std::size_t>(n));
  }
  reason.resize(detail::Utf8CutLength(reason, SingleInstance::kMaxReason));
  return detail::PrintableUtf8(reason);
}

// How the "ok" that says the request arrived came.
enum class OkEnd {
  kOk,
  kNothing,  // not a byte of it by the deadline
  kInPart,   // some of it, and then nothing more by the deadline
  kOther,    // something else, or the end before the whole of it
};

// The "ok", read by `until` to its last byte, and once its first byte came
// by `rest_wait_ms` from then: the program sends it in one write, but a
// peer that sends part of it and holds the connection must not hold the
// sender any longer than one that sends nothing.
OkEnd ReadOk(int fd, Deadline until, int rest_wait_ms) {
  char reply[2] = {};
  std::size_t got = 0;
  while (got < sizeof reply) {
    if (!WaitReadableUntil(fd, until)) return got == 0 ? OkEnd::kNothing : OkEnd::kInPart;
    const ssize_t n = recv(fd, reply + got, sizeof reply - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return OkEnd::kOther;
    if (got == 0) until = std::min(until, DeadlineIn(rest_wait_ms));
    got += static_cast<std::size_t>(n);
  }
  return reply[0] == 'o' && reply[1] == 'k' ? OkEnd::kOk : OkEnd::kOther;
}

// The byte an instance that answers later sends once it has dealt with the
// request, waited for `wait_ms` at most; an instance that hangs up after its
// "ok" has taken it. A note that the drawing is open may come first.
SingleInstance::Delivery VerdictAfterOk(int fd, int wait_ms, std::string* reason) {
  using Delivery = SingleInstance::Delivery;
  using Verdict = SingleInstance::Verdict;
  const Deadline until = DeadlineIn(wait_ms);
  bool opened = false;
  for (;;) {
    if (!WaitReadableUntil(fd, until)) return opened ? Delivery::kOpened : Delivery::kHeld;
    char verdict = 0;
    ssize_t n = 0;
    while ((n = recv(fd, &verdict, 1, 0)) < 0 && errno == EINTR) {
    }
    if (n == 1 && verdict == SingleInstance::kOpenedNote) {
      opened = true;
      continue;
    }
    const bool with_reason = n == 1 && (verdict == static_cast<char>(Verdict::kRefused) ||
                                        verdict == static_cast<char>(Verdict::kNotDownloaded));
    if (with_reason) {
      std::string said = ReasonAfterVerdict(fd, until);
      if (reason != nullptr) *reason = std::move(said);
      return verdict == static_cast<char>(Verdict::kRefused) ? Delivery::kRefused
                                                             : Delivery::kNotDownloaded;
    }
    if (n == 1 && verdict == static_cast<char>(Verdict::kClosing)) return Delivery::kClosing;
    return Delivery::kTaken;
  }
}

// Held on the sockets' folder while a start looks at its socket and binds
// its own: two starts that both find a socket left by an instance that died
// would otherwise each remove the other's new one.
class ClaimLock {
 public:
  explicit ClaimLock(const std::string& folder)
      : fd_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0) {
      while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~ClaimLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the lock
  }
  ClaimLock(const ClaimLock&) = delete;
  ClaimLock& operator=(const ClaimLock&) = delete;

 private:
  int fd_;
};

}  // namespace

std::string PrivateRuntimeFolder() { return PrivateFolderOfUser(); }

struct SingleInstance::Listener {
  int wake[2] = {-1, -1};
  std::thread thread;
  std::mutex mutex;
  std::vector<Request> requests;
  HWND window = nullptr;
  UINT message = 0;
  bool answer_later = false;
};

SingleInstance::Reply::Reply(Reply&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

SingleInstance::Reply& SingleInstance::Reply::operator=(Reply&& other) noexcept {
  if (this != &other) {
    Give(Verdict::kClosing);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

SingleInstance::Reply::~Reply() {
  Give(Verdict::kClosing);
}

bool SingleInstance::Reply::Give(Verdict verdict, const std::string& reason) {
  if (fd_ < 0) return false;
  // The verdict and its reason in one write: the sender reads the reason
  // up to the end, which the close below gives it.
  std::string said(1, static_cast<char>(verdict));
  said.append(reason, 0, detail::Utf8CutLength(reason, kMaxReason));
  const bool heard = send(fd_, said.data(), said.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(said.size());
  close(fd_);
  fd_ = -1;
  return heard;
}

bool SingleInstance::Reply::NoteOpened() {
  return fd_ >= 0 && send(fd_, &kOpenedNote, 1, MSG_NOSIGNAL) == 1;
}

std::unique_ptr<SingleInstance> SingleInstance::Claim(const std::string& name) {
  std::unique_ptr<SingleInstance> self(new SingleInstance);
  const std::string folder = PrivateFolderOfUser();
  self->path_ = SocketPathOf(folder, name);
  if (self->path_.empty()) return self;
  const ClaimLock lock(folder);
  // A full queue says at once that something listens: no wait for room.
  Reach reach = Reach::kNobody;
  if (const int fd = Connect(self->path_, DeadlineIn(0), &reach); fd >= 0) {
    close(fd);  // someone answers: we are a later start
    return self;
  }
  // Someone listens, too busy to take the connection: a later start too,
  // which hears that the program does not answer.
  if (reach == Reach::kBusy) return self;
  unlink(self->path_.c_str());  // a socket left by an instance that died
  sockaddr_un addr{};
  if (!Address(self->path_, &addr)) {
    self->path_.clear();  // no socket can have this name: unguarded
    return self;
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return self;
  struct stat st {};
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 && listen(fd, 8) == 0 &&
      stat(self->path_.c_str(), &st) == 0) {
    self->listening_ = fd;
    self->socket_inode_ = st.st_ino;
    self->socket_device_ = st.st_dev;
    return self;
  }
  close(fd);
  return self;
}

std::unique_ptr<SingleInstance> SingleInstance::Find(const std::string& name) {
  std::unique_ptr<SingleInstance> self(new SingleInstance);
  self->path_ = SocketPathOf(PrivateFolderOfUser(), name);
  return self;
}

SingleInstance::StartOutcome SingleInstance::ClaimOrHandOver(const std::string& name,
                                                             const std::string& request,
                                                             int attempts, int verdict_wait_ms,
                                                             int rest_wait_ms) {
  StartOutcome outcome;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(kClaimPause);
    std::unique_ptr<SingleInstance> instance = Claim(name);
    if (instance->IsFirst() || instance->SocketPath().empty()) {
      outcome.instance = std::move(instance);
      return outcome;
    }
    outcome.delivery = instance->Deliver(request, verdict_wait_ms, &outcome.reason, rest_wait_ms);
    // Taken, refused by the person, or held by its dialog: the running one
    // is there and has come to the front. No answer, or one begun and held:
    // it lives but is busy, and a second window of the program beside it is
    // not what was asked for (nor another full wait for each try).
    if (outcome.delivery == Delivery::kTaken || outcome.delivery == Delivery::kNoAnswer ||
        outcome.delivery == Delivery::kAnsweredInPart || outcome.delivery == Delivery::kRefused ||
        outcome.delivery == Delivery::kHeld)
      break;
  }
  return outcome;
}

SingleInstance::~SingleInstance() {
  StopListening();
}

void SingleInstance::StopListening() {
  if (listener_ && listener_->thread.joinable()) {
    const char stop = 'x';
    [[maybe_unused]] auto n = write(listener_->wake[1], &stop, 1);
    listener_->thread.join();
  }
  if (listener_ && listener_->wake[0] >= 0) {
    close(listener_->wake[0]);
    close(listener_->wake[1]);
    listener_->wake[0] = listener_->wake[1] = -1;
  }
  if (listening_ >= 0) {
    // The name goes first, and only while it is still our socket: once it
    // is gone a start binds a socket of its own there, which must stay.
    struct stat st {};
    if (stat(path_.c_str(), &st) == 0 && st.st_ino == socket_inode_ && st.st_dev == socket_device_)
      unlink(path_.c_str());
    close(listening_);
    listening_ = -1;
  }
  // Only now are the senders still waiting let go: one that tries again
  // finds the socket gone and becomes the first itself. Each dropped request
  // tells its sender kClosing as it goes, outside the lock.
  TakePending();
}

SingleInstance::Delivery SingleInstance::Deliver(const std::string& request, int verdict_wait_ms,
                                                 std::string* reason, int rest_wait_ms) {
  if (IsFirst() || path_.empty() || request.size() > kMaxRequest) return Delivery::kNobody;
  // The connection and the "ok" within one wait.
  const Deadline until = DeadlineIn(kReplyWaitMs);
  Reach reach = Reach::kNobody;
  const int fd = Connect(path_, until, &reach);
  if (fd < 0) return reach == Reach::kBusy ? Delivery::kNoAnswer : Delivery::kNobody;
  bool sent = SameUser(fd);
  for (std::size_t done = 0; sent && done < request.size();) {
    const ssize_t n = send(fd, request.data() + done, request.size() - done, MSG_NOSIGNAL);
    sent = n > 0;
    done += sent ? static_cast<std::size_t>(n) : 0;
  }
  shutdown(fd, SHUT_WR);
  Delivery delivery = Delivery::kDropped;
  switch (sent ? ReadOk(fd, until, rest_wait_ms) : OkEnd::kOther) {
    case OkEnd::kOk:
      delivery = VerdictAfterOk(fd, verdict_wait_ms, reason);
      break;
    case OkEnd::kNothing:
      delivery = Delivery::kNoAnswer;
      break;
    case OkEnd::kInPart:
      delivery = Delivery::kAnsweredInPart;
      break;
    case OkEnd::kOther:
      break;
  }
  close(fd);
  return delivery;
}

bool SingleInstance::Answers() const {
  if (IsFirst() || path_.empty()) return false;
  Reach reach = Reach::kNobody;
  const int fd = Connect(path_, DeadlineIn(0), &reach);
  if (fd >= 0) close(fd);
  return reach != Reach::kNobody;
}

void SingleInstance::Listen(HWND window, UINT message, bool answer_later) {
  if (!IsFirst() || listener_) return;
  listener_ = std::make_unique<Listener>();
  listener_->window = window;
  listener_->message = message;
  listener_->answer_later = answer_later;
  if (pipe2(listener_->wake, O_CLOEXEC) != 0) {
    listener_->wake[0] = listener_->wake[1] = -1;
    StopListening();  // nobody would take a later start's request
    return;
  }
  Listener* l = listener_.get();
  const int server = listening_;
  try {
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
        while (ok && WaitReadable(fd, kRequestPauseMs)) {
          const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
          if (n <= 0) break;
          request.append(buffer, static_cast<std::size_t>(n));
          ok = request.size() <= kMaxRequest;
        }
        // An empty request is a later start checking that we are alive.
        if (ok && !request.empty()) {
          bool heard = false;
          {
            // The "ok" sent before the window can take the request and answer
            // it. A sender that cannot hear it any more has given up waiting
            // (this program was stopped meanwhile) and said that the
            // request was not handed over: it is not taken up.
            std::lock_guard lock(l->mutex);
            heard = send(fd, "ok", 2, MSG_NOSIGNAL) == 2;
            if (heard)
              l->requests.push_back({std::move(request), Reply(l->answer_later ? fd : -1)});
          }
          if (heard) PostMessage(l->window, l->message, 0, 0);
          if (heard && l->answer_later) continue;  // the reply keeps the connection
        }
        close(fd);
      }
    });
  } catch (const std::system_error&) {
    StopListening();  // no thread to take requests: later starts take over
  }
}

std::vector<std::string> SingleInstance::TakeRequests() {
  std::vector<std::string> texts;
  for (Request& request : TakePending()) {
    request.reply.Give(Verdict::kTaken);
    texts.push_back(std::move(request.text));
  }
  return texts;
}

std::vector<SingleInstance::Request> SingleInstance::TakePending() {
  if (!listener_) return {};
  std::lock_guard lock(listener_->mutex);
  return std::exchange(listener_->requests, {});
}

}  // namespace platform
