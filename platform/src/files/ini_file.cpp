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
#include <shared_mutex>
#include <string_view>
#include <vector>

#include "ini_text.h"
#include "platform/files/file_replacement.h"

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

// Files held in memory by an IniWriteBatch, by their absolute path.
struct Batched {
  platform::detail::IniDocument document;
  bool changed = false;
};

// Shared for reading, so that the settings reads of a worker (the
// controller search reads its own files at start) and of the window's
// thread never wait on each other; held alone to change a batch.
std::shared_mutex& BatchMutex() {
  static std::shared_mutex mutex;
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

// Bumped when the last batch ends: the spellings resolved until then are
// forgotten (a link may name another file by the next batch).
std::atomic<unsigned> g_batch_generation{0};

// The batch key of a path asked for while batches are open: a settings load
// asks thousands of keys through one path, and resolving it costs a readlink
// per folder. Each thread resolves each spelling once and keeps it to
// itself, so that a worker reading its own files never holds the batch
// mutex alone while the window's thread reads through the batch.
const std::string& ResolvedKey(const std::string& path) {
  thread_local unsigned generation = 0;
  thread_local std::map<std::string, std::string, std::less<>> keys;
  const unsigned now = g_batch_generation.load();
  if (generation != now) {
    keys.clear();
    generation = now;
  }
  auto [it, fresh] = keys.try_emplace(path);
  if (fresh) it->second = BatchKey(path);
  return it->second;
}

std::optional<std::string> LookUp(const std::string& path, std::string_view section,
                                  std::string_view key) {
  if (g_open_batches.load() > 0) {
    const std::string& batch_key = ResolvedKey(path);
    std::shared_lock lock(BatchMutex());
    auto it = Batches().find(batch_key);
    if (it != Batches().end()) return it->second.document.LookUp(section, key);
  }
  std::string text;
  if (!ReadWhole(path, text)) return std::nullopt;
  return platform::detail::IniLookUp(text, section, key);
}

bool Store(const std::string& path, std::string_view section, std::string_view key,
           std::string_view value) {
  if (g_open_batches.load() > 0) {
    const std::string& batch_key = ResolvedKey(path);
    bool batched = false;
    {
      std::shared_lock lock(BatchMutex());  // a file outside the batches waits for none
      batched = Batches().count(batch_key) != 0;
    }
    if (batched) {
      std::unique_lock lock(BatchMutex());
      auto it = Batches().find(batch_key);
      if (it != Batches().end()) {
        if (it->second.document.Store(section, key, value)) it->second.changed = true;
        it->second.document.MakeIndex();  // readers share the lock: they must not make it
        return true;
      }
    }
  }
  std::string text;
  if (!ReadWhole(path, text)) return false;
  std::string changed = platform::detail::IniStore(text, section, key, value);
  if (changed == text) return true;
  return platform::ReplaceFileWith(path, changed);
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
  std::unique_lock lock(BatchMutex());
  if (Batches().count(key_) != 0) return;  // joins the open batch
  std::string text;
  if (!ReadWhole(key_, text)) return;
  auto made = Batches().emplace(key_, Batched{platform::detail::IniDocument(text), false});
  made.first->second.document.MakeIndex();  // readers share the lock: they must not make it
  owner_ = true;
  ++g_open_batches;
}

IniWriteBatch::~IniWriteBatch() {
  if (!owner_) return;
  Commit();
  std::unique_lock lock(BatchMutex());
  Batches().erase(key_);
  if (Batches().empty()) ++g_batch_generation;
  --g_open_batches;
}

BOOL IniWriteBatch::Commit() {
  if (!owner_) return TRUE;
  std::unique_lock lock(BatchMutex());
  Batched& batched = Batches().at(key_);
  if (!batched.changed) return TRUE;
  if (!platform::ReplaceFileWith(key_, batched.document.Text())) return FALSE;
  batched.changed = false;
  return TRUE;
}
