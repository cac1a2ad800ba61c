#include "platform/files/ini_file.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "ini_text.h"

namespace {

constexpr std::size_t kMaxPath = 511;
constexpr int kNumberBuffer = 512;
constexpr int kTextBuffer = 2048;

// The whole file into `text`; a missing file reads as empty. False when the
// file exists but cannot be read, so that a write never replaces a file whose
// settings it could not see.
bool ReadWhole(const std::string& path, std::string& text) {
  text.clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  char chunk[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n > 0) {
      text.append(chunk, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      ok = false;
      break;
    }
  }
  close(fd);
  return ok;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Makes a rename in `file`'s folder durable: until the folder itself reaches
// the disk, a power cut can bring the old name back. A file system that
// cannot sync folders (EINVAL) has nothing to lose here.
bool SyncFolderOf(const std::string& file) {
  const std::string folder = std::filesystem::path(file).parent_path().string();
  int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0 || errno == EINVAL;
  close(fd);
  return ok;
}

// Writes `bytes` to a new file in the same folder and renames it over the old
// one, so that a crash, a power cut or a full disk leaves either the old file
// or the new one whole, never a cut one. The new file keeps the old one's
// permissions and owner; a symbolic link stays a link and the file it names is
// replaced.
bool ReplaceFile(const std::string& path, std::string_view bytes) {
  std::string target = path;
  if (char* real = realpath(path.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  struct stat old {};
  const bool existed = stat(target.c_str(), &old) == 0;

  static std::atomic<unsigned> serial{0};
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = target + ".tmp" + std::to_string(getpid()) + "_" + std::to_string(serial++);
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  if (existed) {
    // Best effort: a file we may rewrite but not chown keeps our owner.
    (void)fchown(fd, old.st_uid, old.st_gid);
    (void)fchmod(fd, old.st_mode & 07777);
  }
  bool ok = WriteAll(fd, bytes) && fdatasync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  return SyncFolderOf(target);
}

// Files held in memory by an IniWriteBatch, by their absolute path.
struct Batched {
  platform::detail::IniDocument document;
  bool changed = false;
};

std::mutex& BatchMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<std::string, Batched>& Batches() {
  static std::map<std::string, Batched> batches;
  return batches;
}

std::atomic<int> g_open_batches{0};

std::string BatchKey(const std::string& path) {
  std::error_code ec;
  std::filesystem::path real = std::filesystem::weakly_canonical(path, ec);
  if (ec) return path;
  return real.string();
}

// The batch keys of the paths asked for while batches are open: a settings
// load asks thousands of keys through one path, and resolving it costs a
// readlink per folder. Each spelling is resolved once; forgotten when the
// last batch ends. Under the batch mutex.
std::map<std::string, std::string, std::less<>>& ResolvedKeys() {
  static std::map<std::string, std::string, std::less<>> keys;
  return keys;
}

const std::string& ResolvedKey(const std::string& path) {
  auto [it, fresh] = ResolvedKeys().try_emplace(path);
  if (fresh) it->second = BatchKey(path);
  return it->second;
}

std::optional<std::string> LookUp(const std::string& path, std::string_view section,
                                  std::string_view key) {
  if (g_open_batches.load() > 0) {
    std::lock_guard lock(BatchMutex());
    auto it = Batches().find(ResolvedKey(path));
    if (it != Batches().end()) return it->second.document.LookUp(section, key);
  }
  std::string text;
  if (!ReadWhole(path, text)) return std::nullopt;
  return platform::detail::IniLookUp(text, section, key);
}

bool Store(const std::string& path, std::string_view section, std::string_view key,
           std::string_view value) {
  if (g_open_batches.load() > 0) {
    std::lock_guard lock(BatchMutex());
    auto it = Batches().find(ResolvedKey(path));
    if (it != Batches().end()) {
      if (it->second.document.Store(section, key, value)) it->second.changed = true;
      return true;
    }
  }
  std::string text;
  if (!ReadWhole(path, text)) return false;
  std::string changed = platform::detail::IniStore(text, section, key, value);
  if (changed == text) return true;
  return ReplaceFile(path, changed);
}

locale_t CLocale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

// Base-10 integer up to the first character that is not part of it, like
// atoi, but saturating instead of overflowing.
int ParseInt(const char* text) {
  errno = 0;
  long value = strtol_l(text, nullptr, 10, CLocale());
  return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

double ParseDouble(const char* text) {
  return strtod_l(text, nullptr, CLocale());
}

}  // namespace

IniFile::IniFile(const char* path) {
  if (path != nullptr) m_path.assign(path, strnlen(path, kMaxPath));
}

IniFile::~IniFile() = default;

int IniFile::ReadRaw(const char* section, const char* key, char* buffer, int size) const {
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = '\0';
  if (m_path.empty() || section == nullptr || key == nullptr) return 0;
  auto value = LookUp(m_path, section, key);
  if (!value) return 0;
  std::size_t n = std::min(value->size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, value->data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

int IniFile::ReadInt(const char* section, const char* key, int def) {
  char buffer[kNumberBuffer];
  if (ReadRaw(section, key, buffer, kNumberBuffer) > 0) return ParseInt(buffer);
  WriteInt(section, key, def);
  return def;
}

double IniFile::ReadDouble(const char* section, const char* key, double def) {
  char buffer[kNumberBuffer];
  if (ReadRaw(section, key, buffer, kNumberBuffer) > 0) return ParseDouble(buffer);
  WriteDouble(section, key, def);
  return def;
}

int IniFile::ReadString(const char* section, const char* key, std::string& text) {
  std::vector<char> buffer(kTextBuffer);
  int n = ReadRaw(section, key, buffer.data(), kTextBuffer);
  if (n > 0) {
    text.assign(buffer.data(), static_cast<std::size_t>(n));
    return 1;
  }
  WriteString(section, key, text.substr(0, kTextBuffer - 1));
  return 0;
}

BOOL IniFile::WriteString(const char* section, const char* key, const char* text) {
  if (m_path.empty() || section == nullptr || key == nullptr || text == nullptr) return FALSE;
  return Store(m_path, section, key, text) ? TRUE : FALSE;
}

BOOL IniFile::WriteString(const char* section, const char* key, std::string text) {
  return WriteString(section, key, text.c_str());
}

BOOL IniFile::WriteInt(const char* section, const char* key, int value) {
  char text[16];
  auto result = std::to_chars(text, text + sizeof(text) - 1, value);
  *result.ptr = '\0';
  return WriteString(section, key, text);
}

BOOL IniFile::WriteDouble(const char* section, const char* key, double value) {
  // "%f": fixed notation with six decimals, always with a '.'.
  char text[400];
  auto result = std::to_chars(text, text + sizeof(text) - 1, value, std::chars_format::fixed, 6);
  if (result.ec != std::errc()) return FALSE;
  *result.ptr = '\0';
  return WriteString(section, key, text);
}

IniWriteBatch::IniWriteBatch(const char* path) {
  if (path == nullptr || *path == '\0') return;
  const std::string bounded(path, strnlen(path, kMaxPath));
  key_ = BatchKey(bounded);
  std::lock_guard lock(BatchMutex());
  if (Batches().count(key_) != 0) return;  // joins the open batch
  std::string text;
  if (!ReadWhole(key_, text)) return;
  Batches().emplace(key_, Batched{platform::detail::IniDocument(text), false});
  owner_ = true;
  ++g_open_batches;
}

IniWriteBatch::~IniWriteBatch() {
  if (!owner_) return;
  Commit();
  std::lock_guard lock(BatchMutex());
  Batches().erase(key_);
  if (Batches().empty()) ResolvedKeys().clear();
  --g_open_batches;
}

BOOL IniWriteBatch::Commit() {
  if (!owner_) return TRUE;
  std::lock_guard lock(BatchMutex());
  Batched& batched = Batches().at(key_);
  if (!batched.changed) return TRUE;
  if (!ReplaceFile(key_, batched.document.Text())) return FALSE;
  batched.changed = false;
  return TRUE;
}
