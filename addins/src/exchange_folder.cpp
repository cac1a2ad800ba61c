/*
 * Keeps the per-user exchange folder behind one directory descriptor that Open gets, and does
 * every later file operation relative to it with the *at calls, so the path is looked up only
 * once. Senders call Open(true) and then Write or Copy, which fill a hidden file and hard-link it
 * to a new visible name. The receiver calls Waiting to list names, OpenForReading to get a checked
 * descriptor, and Remove when it is done. LogHandover reports refusals, and its optional sink is
 * process-wide state guarded by a mutex.
 */
#include "addins/exchange_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <dirent.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/system/single_instance.h"

namespace addins {
namespace {

// Guards g_log_sink, since SetHandoverLogSink may run while another thread is logging.
std::mutex g_log_mutex;
// Empty until SetHandoverLogSink sets it; after a line goes to stderr, the sink is called with
// that line.
std::function<void(const std::string&)> g_log_sink;

// A folder of ours that nobody else may enter, reached without a link.
bool CheckOwnFolder(int fd, std::string* why) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) {
    *why = "exchange folder is not a folder";
    return false;
  }
  if (st.st_uid != getuid()) {
    *why = "exchange folder belongs to another user";
    return false;
  }
  // 077 keeps the group and other permission bits: 0700 passes, while 0750 (group may read and
  // enter) or 0701 fails.
  if ((st.st_mode & 077) != 0) {
    *why = "exchange folder is open to other users";
    return false;
  }
  return true;
}

int OpenFolderAt(int parent, const char* name, bool create, std::string* why) {
  // EEXIST is accepted so that a folder made by an earlier run is reused; mkdirat's mode applies
  // only to a folder it makes, so the one found is checked below like any other.
  if (create && mkdirat(parent, name, 0700) != 0 && errno != EEXIST) {
    *why = std::string("cannot make exchange folder: ") + std::strerror(errno);
    return -1;
  }
  // O_NOFOLLOW makes a link in place of the folder fail here instead of being followed, and
  // O_DIRECTORY refuses anything that is not a folder.
  const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    *why = std::string("cannot open exchange folder: ") + std::strerror(errno);
    return -1;
  }
  if (!CheckOwnFolder(fd, why)) {
    close(fd);
    return -1;
  }
  return fd;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    // A write cut short by a signal is retried; a write of zero bytes counts as a failure like an
    // error, since looping on it would never end.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// A name is the prefix, the kind, the pid, the steady-clock ticks in hex, a per-process counter
// and the extension, e.g. ".part-dxf-4242-1f3a-0.dxf" for the hidden file and then
// "dxf-4242-1f3a-1.dxf" for the visible one; the counter makes each call differ even on the same
// tick.
std::string NewName(HandoverKind kind, const char* prefix) {
  static std::atomic<unsigned> counter{0};
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  char name[96];
  std::snprintf(name, sizeof name, "%s%s-%ld-%llx-%u.%s", prefix, kind == HandoverKind::kDxf ? "dxf" : "ai",
                static_cast<long>(getpid()), static_cast<unsigned long long>(now), counter++,
                kind == HandoverKind::kDxf ? "dxf" : "ai");
  return name;
}

}  // namespace

void LogHandover(const std::string& line) {
  // The line goes to stderr before the lock is taken; the sink runs under the lock, so it must not
  // call LogHandover or SetHandoverLogSink itself.
  std::fprintf(stderr, "quelmark hand-over: %s\n", line.c_str());
  std::lock_guard lock(g_log_mutex);
  if (g_log_sink) g_log_sink(line);
}

void SetHandoverLogSink(std::function<void(const std::string&)> sink) {
  std::lock_guard lock(g_log_mutex);
  g_log_sink = std::move(sink);
}

std::string ExchangeFolderPath() {
  const std::string runtime = platform::PrivateRuntimeFolder();
  // Builds the same path Open builds, but checks and makes nothing.
  return runtime.empty() ? std::string() : runtime + "/quelmark/exchange";
}

ExchangeFolder ExchangeFolder::Open(bool create) {
  ExchangeFolder folder;
  const std::string runtime = platform::PrivateRuntimeFolder();
  if (runtime.empty()) {
    folder.why_ = "no private runtime folder";
    return folder;
  }
  const int root = open(runtime.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root < 0) {
    folder.why_ = "cannot open the runtime folder";
    return folder;
  }
  // Each level is opened relative to the one above and checked before the next one is opened; the
  // descriptor of the level above is closed once the next is held.
  const int parent = OpenFolderAt(root, "quelmark", create, &folder.why_);
  close(root);
  if (parent < 0) return folder;
  folder.fd_ = OpenFolderAt(parent, "exchange", create, &folder.why_);
  close(parent);
  folder.path_ = runtime + "/quelmark/exchange";
  return folder;
}

ExchangeFolder::ExchangeFolder(ExchangeFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), why_(std::move(other.why_)) {}

ExchangeFolder& ExchangeFolder::operator=(ExchangeFolder&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    why_ = std::move(other.why_);
  }
  return *this;
}

ExchangeFolder::~ExchangeFolder() {
  if (fd_ >= 0) close(fd_);
}

std::string ExchangeFolder::Write(HandoverKind kind, const char* data, std::size_t size,
                                  std::string* why) const {
  // A window request names no file, so there is nothing to store.
  if (!Valid() || kind == HandoverKind::kShow) {
    *why = Valid() ? "nothing to write for a window request" : why_;
    return {};
  }
  std::string hidden;
  int fd = -1;
  // EEXIST means the generated name is taken, so another is tried, up to 16 times; any other error
  // ends the loop at once, and its errno is reported below.
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    hidden = NewName(kind, ".part-");
    fd = openat(fd_, hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    *why = std::string("cannot create the exchange file: ") + std::strerror(errno);
    return {};
  }
  const bool written = WriteAll(fd, data, size);
  // A failed close can mean that data did not reach the file, so it counts as a write failure.
  const bool closed = close(fd) == 0;
  if (!written || !closed) {
    *why = "cannot write the exchange file";
    unlinkat(fd_, hidden.c_str(), 0);
    return {};
  }
  // The visible name appears only once the file is whole; linking fails
  // rather than replace a file another sender left.
  std::string name;
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string candidate = NewName(kind, "");
    if (linkat(fd_, hidden.c_str(), fd_, candidate.c_str(), 0) == 0) {
      name = candidate;
      break;
    }
    if (errno != EEXIST) break;
  }
  if (name.empty()) *why = std::string("cannot name the exchange file: ") + std::strerror(errno);
  // The hidden name is removed whether or not the link worked; after a successful link the data
  // stays under the visible name.
  unlinkat(fd_, hidden.c_str(), 0);
  return name;
}

std::string ExchangeFolder::Copy(HandoverKind kind, const std::string& source, std::string* why) const {
  const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    *why = "cannot open " + source + ": " + std::strerror(errno);
    return {};
  }
  struct stat st {};
  std::string bytes;
  // Only a regular file no bigger than kMaxExchangeFileSize is read, so every copy keeps within
  // the receiver's size cap; anything else, such as a folder, is refused.
  if (fstat(in, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) <= kMaxExchangeFileSize) {
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
      const ssize_t n = read(in, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      // The buffer is sized by fstat and filled in a loop; a read that returns 0 early ends the
      // loop, and the buffer is cut to the bytes that arrived.
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
  } else {
    close(in);
    *why = source + " is not a regular file under the size limit";
    return {};
  }
  close(in);
  return Write(kind, bytes.data(), bytes.size(), why);
}

int ExchangeFolder::OpenForReading(const std::string& name, HandoverKind kind, std::string* why) const {
  if (!Valid()) {
    *why = why_;
    return -1;
  }
  // The folder is checked again: it may have been changed since it was opened.
  if (!CheckOwnFolder(fd_, why)) return -1;
  if (!IsExchangeName(name, kind)) {
    *why = "file name refused";
    return -1;
  }
  // O_NONBLOCK keeps the open from waiting when the name is a fifo, which fstat then refuses as
  // not a regular file; because of O_NOFOLLOW, a link fails with ELOOP.
  const int fd = openat(fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *why = name + ": " + (errno == ELOOP ? std::string("a link, not a file") : std::strerror(errno));
    return -1;
  }
  struct stat st {};
  const char* problem = nullptr;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem = "not a regular file";
  } else if (st.st_uid != getuid()) {
    problem = "belongs to another user";
  } else if (static_cast<std::uint64_t>(st.st_size) > kMaxExchangeFileSize) {
    problem = "larger than the exchange limit";
  }
  if (problem != nullptr) {
    close(fd);
    *why = name + ": " + problem;
    return -1;
  }
  return fd;
}

bool ExchangeFolder::Remove(const std::string& name) const {
  // Only a bare name is removed, and only inside this folder, because unlinkat is relative to fd_.
  return Valid() && !name.empty() && name.find('/') == std::string::npos && unlinkat(fd_, name.c_str(), 0) == 0;
}

std::vector<std::string> ExchangeFolder::Waiting(HandoverKind kind) const {
  std::vector<std::pair<std::pair<long long, long long>, std::string>> found;
  if (!Valid()) return {};
  // fdopendir takes over the descriptor it is given and closedir closes it, so a duplicate is
  // handed over to keep fd_ open.
  const int fd = dup(fd_);
  if (fd < 0) return {};
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return {};
  }
  // The duplicate shares its read position with fd_, so the listing starts from the beginning in
  // case an earlier listing moved it.
  rewinddir(dir);
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (!IsExchangeName(name, kind)) continue;
    struct stat st {};
    // Links and other entries that are not regular files are skipped without being followed.
    if (fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    found.push_back({{static_cast<long long>(st.st_mtim.tv_sec), static_cast<long long>(st.st_mtim.tv_nsec)}, name});
  }
  closedir(dir);
  // The pairs sort by the seconds, then the nanoseconds of the modification time, then by name,
  // which puts the oldest first with ties broken by name.
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  for (auto& f : found) names.push_back(std::move(f.second));
  return names;
}

}  // namespace addins
