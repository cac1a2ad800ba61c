/*
 * Reads and writes key=value entries grouped under [section] headers in a text file, matching
 * section and key names without regard to ASCII case. Every read loads and parses the whole file
 * again, and every write rewrites the whole file, keeping the other lines and their line breaks as
 * they were. IniFile holds only the path. ReadInt, ReadDouble and ReadString return a default when
 * a key is missing or empty, and also write that default into the file. Numbers are parsed and
 * formatted in the C locale, so decimals always use '.'.
 */
#include "platform/ini_file.h"

#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// Paths longer than this are cut to their first 511 characters by the constructor.
constexpr std::size_t kMaxPath = 511;
// Numeric values longer than 511 characters are cut before parsing.
constexpr int kNumberBuffer = 512;
// String values are capped at 2047 characters plus the terminator.
constexpr int kTextBuffer = 2048;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Profile names match without regard to ASCII case, as on Windows.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](unsigned char c) {
      return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : char(c);
    };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A line break inside a name or value would let it start a new key or
// section, so text is cut at the first one.
std::string_view OneLine(std::string_view s) {
  return s.substr(0, s.find_first_of("\r\n"));
}

// One line of the file without its line break, and the break itself.
struct Line {
  std::string text;
  std::string eol;
};

// Accepts "\r\n", "\r" and "\n" as breaks; "a\r\nb\nc" gives {"a","\r\n"}, {"b","\n"}, {"c",""}. A
// final line with no break gets an empty eol, and empty input gives no lines.
std::vector<Line> SplitLines(const std::string& bytes) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back({bytes.substr(start), ""});
      break;
    }
    std::size_t next = end + 1;
    // A "\r" directly followed by "\n" is one break, not two lines.
    if (bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n') ++next;
    lines.push_back({bytes.substr(start, end - start), bytes.substr(end, next - end)});
    start = next;
  }
  return lines;
}

std::optional<std::string> ReadFile(const std::string& path) {
  // Binary mode leaves the line breaks untranslated, so Store writes them back unchanged.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The section name of a "[name]" line, if it is one.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  // "[ Foo ] x" gives "Foo"; without a ']' the rest of the line is the name.
  std::size_t close = line.find(']');
  std::string_view name =
      line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
  return Trim(name);
}

struct KeyValue {
  std::string_view key;
  std::string_view value;
};

// Lines starting with ';' after blanks are comments. The first '=' splits the line, so "a = b=c"
// gives key "a" and value "b=c".
std::optional<KeyValue> ParseKey(std::string_view line) {
  std::string_view trimmed = Trim(line);
  if (trimmed.empty() || trimmed.front() == ';') return std::nullopt;
  std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return KeyValue{Trim(line.substr(0, eq)), Trim(line.substr(eq + 1))};
}

// Index range [first, last) of the body lines of the first section named
// `section`; nullopt when the file has no such section.
struct SectionRange {
  std::size_t header;
  std::size_t end;
};

// Only the first section with the name counts; its body runs to the next header line or the end of
// the file.
std::optional<SectionRange> FindSection(const std::vector<Line>& lines, std::string_view section) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto name = SectionName(lines[i].text);
    if (!name || !SameName(*name, section)) continue;
    std::size_t end = i + 1;
    while (end < lines.size() && !SectionName(lines[end].text)) ++end;
    return SectionRange{i, end};
  }
  return std::nullopt;
}

// Returns nullopt when the file cannot be opened, so a missing file reads like a missing key. The
// first matching key in the section wins.
std::optional<std::string> LookUp(const std::string& path, std::string_view section,
                                  std::string_view key) {
  auto bytes = ReadFile(path);
  if (!bytes) return std::nullopt;
  auto lines = SplitLines(*bytes);
  auto range = FindSection(lines, section);
  if (!range) return std::nullopt;
  for (std::size_t i = range->header + 1; i < range->end; ++i) {
    auto kv = ParseKey(lines[i].text);
    if (kv && SameName(kv->key, key)) return std::string(kv->value);
  }
  return std::nullopt;
}

bool Store(const std::string& path, std::string_view section, std::string_view key,
           std::string_view value) {
  section = OneLine(section);
  key = OneLine(key);
  value = OneLine(value);
  // A missing file is treated as empty and gets created on write.
  auto bytes = ReadFile(path).value_or(std::string());
  auto lines = SplitLines(bytes);
  // New lines follow the file's own line breaks; new files get Windows ones.
  std::string eol = "\r\n";
  // The first line's break decides the style; a one-line file without a break falls back to
  // "\r\n".
  if (!lines.empty() && !lines.front().eol.empty()) eol = lines.front().eol;
  std::string entry = std::string(key) + "=" + std::string(value);

  auto range = FindSection(lines, section);
  if (range) {
    std::size_t insert_at = range->header + 1;
    bool replaced = false;
    for (std::size_t i = range->header + 1; i < range->end; ++i) {
      auto kv = ParseKey(lines[i].text);
      if (kv && SameName(kv->key, key)) {
        // Only the first matching key is rewritten, and it keeps its own line break.
        lines[i].text = entry;
        replaced = true;
        break;
      }
      // Tracks the last non-blank body line, so blank lines ending a section stay after the new
      // entry: with header 0, "a=1" at 1 and "" at 2, insert_at is 2.
      if (!Trim(lines[i].text).empty()) insert_at = i + 1;
    }
    if (!replaced) {
      // The line before the entry may be the file's last line without a break; without one, the
      // entry would join it.
      if (lines[insert_at - 1].eol.empty()) lines[insert_at - 1].eol = eol;
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert_at), Line{entry, eol});
    }
  } else {
    // An unknown section is appended, with its single entry, at the end of the file.
    if (!lines.empty() && lines.back().eol.empty()) lines.back().eol = eol;
    lines.push_back({"[" + std::string(section) + "]", eol});
    lines.push_back({entry, eol});
  }

  std::string out;
  for (const auto& line : lines) out += line.text + line.eol;
  // The file is truncated before writing, so a failed write can leave it shorter than before.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(file.flush());
}

locale_t CLocale() {
  // Created once on first use and shared by both parsers.
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

// Base-10 integer up to the first character that is not part of it, like
// atoi, but saturating instead of overflowing.
int ParseInt(const char* text) {
  errno = 0;
  // strtol_l returns LONG_MIN or LONG_MAX on overflow, and the clamp then maps these into int
  // range; "12abc" gives 12 and "abc" gives 0.
  long value = strtol_l(text, nullptr, 10, CLocale());
  return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

double ParseDouble(const char* text) {
  // Stops at the first character that is not part of a number; text with no number gives 0.0.
  return strtod_l(text, nullptr, CLocale());
}

}  // namespace

IniFile::IniFile(const char* path) {
  if (path != nullptr) m_path.assign(path, strnlen(path, kMaxPath));
}

IniFile::~IniFile() = default;

// Returns the number of characters copied, which is 0 for missing or empty values. The buffer is
// emptied first, so it holds "" on every failure, and a value longer than size - 1 is cut.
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
  // An empty value counts as missing, so the default is written over it.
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

// text is both the default and the result; returns 1 when a non-empty value was read, otherwise 0
// after storing text.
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
  // One byte is held back for the terminator; 11 characters, as in "-2147483648", fit easily.
  auto result = std::to_chars(text, text + sizeof(text) - 1, value);
  *result.ptr = '\0';
  return WriteString(section, key, text);
}

BOOL IniFile::WriteDouble(const char* section, const char* key, double value) {
  // "%f": fixed notation with six decimals, always with a '.'.
  char text[400];
  // The largest double has 309 digits before the point, so with sign, point and six decimals it
  // fits in 399 characters.
  auto result = std::to_chars(text, text + sizeof(text) - 1, value, std::chars_format::fixed, 6);
  if (result.ec != std::errc()) return FALSE;
  *result.ptr = '\0';
  return WriteString(section, key, text);
}
