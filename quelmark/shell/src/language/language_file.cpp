// Reading one language file: its code page, its decoding and its sections.
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <set>

#include "platform/text/text_codec.h"
#include "shell/language/language.h"

namespace language {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

int ParseInt(std::string_view s) {
  s = Trim(s);
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  long long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    v = v * 10 + (c - '0');
    if (v > 0x7FFFFFFF) break;
  }
  return static_cast<int>(negative ? -v : v);
}

// Walks the sections and keys of text already in UTF-8 (or any
// ASCII-compatible code: only '[', ']', '=' and line breaks are looked at,
// which no lead or trail byte of the double-byte code pages is), names
// trimmed and in lower case: section(name) at each header, key(key, value)
// at each key line until it answers true.
template <class OnSection, class OnKey>
void WalkEntries(std::string_view text, OnSection section, OnKey key) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trim(text.substr(at, end - at));
    at = end + 1;
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      section(Lower(Trim(
          line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1))));
      continue;
    }
    const std::size_t eq = line.find('=');
    if (eq != std::string_view::npos &&
        key(Lower(Trim(line.substr(0, eq))), Trim(line.substr(eq + 1))))
      return;
  }
}

void ParseSections(std::string_view text,
                   std::map<std::string, std::map<std::string, std::string>, std::less<>>& out) {
  std::map<std::string, std::string>* current = nullptr;
  WalkEntries(
      text, [&](std::string name) { current = &out[name]; },
      [&](std::string name, std::string_view value) {
        if (current != nullptr) current->emplace(std::move(name), std::string(value));
        return false;
      });
}

// The identifier of an undecoded file: its first "Language" key in a
// section named "Language" (sections of one name read as one), as the
// sections would answer it, without building them.
int LanguageIdOf(std::string_view bytes) {
  bool inside = false;
  int id = 0;
  WalkEntries(
      bytes, [&](const std::string& name) { inside = name == "language"; },
      [&](const std::string& name, std::string_view value) {
        if (!inside || name != "language") return false;
        id = ParseInt(value);
        return true;
      });
  return id;
}

// Text in a code page as UTF-8. ASCII reads the same in every code page the
// files come in but UTF-16, so a file of ASCII alone is taken as it is.
std::string Decoded(std::string_view bytes, int code_page) {
  const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii && code_page != 1200 && code_page != 1201) return std::string(bytes);
  return platform::Utf8FromCodePage(bytes, code_page);
}

constexpr int kWesternPrimaryLanguages[] = {
    0x03,  // Catalan
    0x06,  // Danish
    0x07,  // German
    0x09,  // English
    0x0A,  // Spanish
    0x0B,  // Finnish
    0x0C,  // French
    0x0F,  // Icelandic
    0x10,  // Italian
    0x13,  // Dutch
    0x14,  // Norwegian
    0x16,  // Portuguese
    0x1D,  // Swedish
    0x21,  // Indonesian
    0x2D,  // Basque
    0x36,  // Afrikaans
};

struct Cached {
  long long mtime_ns = 0;
  long long size = -1;
  LanguageFile file;
};

std::mutex& CacheMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<std::string, Cached>& Cache() {
  static std::map<std::string, Cached> cache;
  return cache;
}

// The open look-up batches of this thread, and the files checked on disk in
// the outermost one.
thread_local int t_batch_depth = 0;
thread_local std::set<std::string, std::less<>> t_checked_in_batch;

// The file as read before, when this thread's batch has checked it already.
const LanguageFile* CheckedInBatch(const std::string& path) {
  if (t_batch_depth == 0 || t_checked_in_batch.count(path) == 0) return nullptr;
  std::lock_guard lock(CacheMutex());
  auto cached = Cache().find(path);
  return cached != Cache().end() && cached->second.size >= 0 ? &cached->second.file : nullptr;
}

}  // namespace

const std::string* LanguageFile::Value(std::string_view section, std::string_view key) const {
  auto s = sections.find(Lower(section));
  if (s == sections.end()) return nullptr;
  auto k = s->second.find(Lower(key));
  return k == s->second.end() ? nullptr : &k->second;
}

int CodePageOfLanguage(int language_id) {
  switch (language_id) {
    case 2052:
      return 936;
    case 1028:
      return 950;
    case 1049:
      return 1251;
    default:
      break;
  }
  const int primary = language_id & 0x3FF;
  for (int western : kWesternPrimaryLanguages)
    if (primary == western) return 1252;
  return platform::ProgramCodePage();
}

LanguageFile ParseLanguageFile(std::string_view bytes) {
  LanguageFile file;
  std::string text;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    text = std::string(bytes.substr(3));
  } else if (bytes.substr(0, 2) == "\xFF\xFE") {
    text = platform::Utf8FromCodePage(bytes.substr(2), 1200);
  } else if (bytes.substr(0, 2) == "\xFE\xFF") {
    text = platform::Utf8FromCodePage(bytes.substr(2), 1201);
  } else {
    // The identifier is ASCII in every code page the files come in.
    text = Decoded(bytes, CodePageOfLanguage(LanguageIdOf(bytes) & 0xFFFF));
  }
  ParseSections(text, file.sections);
  if (const std::string* id = file.Value("Language", "Language")) file.id = ParseInt(*id);
  if (const std::string* d = file.Value("Language", "Description")) file.description = *d;
  return file;
}

LookupBatch::LookupBatch() { ++t_batch_depth; }

LookupBatch::~LookupBatch() {
  if (--t_batch_depth == 0) t_checked_in_batch.clear();
}

const LanguageFile* LoadLanguageFile(const std::filesystem::path& path) {
  const std::string key = path.string();
  if (const LanguageFile* checked = CheckedInBatch(key)) return checked;
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  const long long mtime =
      static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
  if (t_batch_depth > 0) t_checked_in_batch.insert(key);
  std::lock_guard lock(CacheMutex());
  Cached& cached = Cache()[key];
  if (cached.size == info.st_size && cached.mtime_ns == mtime) return &cached.file;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Cache().erase(key);
    return nullptr;
  }
  std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  cached.file = ParseLanguageFile(bytes);
  cached.size = info.st_size;
  cached.mtime_ns = mtime;
  return &cached.file;
}

void ForgetLanguageFiles() {
  std::lock_guard lock(CacheMutex());
  Cache().clear();
}

}  // namespace language
