#include "ini_text.h"

#include <cstddef>
#include <vector>

namespace platform::detail {
namespace {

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

std::vector<Line> SplitLines(std::string_view bytes) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back({std::string(bytes.substr(start)), ""});
      break;
    }
    std::size_t next = end + 1;
    if (bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n') ++next;
    lines.push_back({std::string(bytes.substr(start, end - start)),
                     std::string(bytes.substr(end, next - end))});
    start = next;
  }
  return lines;
}

// The section name of a "[name]" line, if it is one.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  std::size_t close = line.find(']');
  std::string_view name =
      line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
  return Trim(name);
}

struct KeyValue {
  std::string_view key;
  std::string_view value;
};

std::optional<KeyValue> ParseKey(std::string_view line) {
  std::string_view trimmed = Trim(line);
  if (trimmed.empty() || trimmed.front() == ';') return std::nullopt;
  std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return KeyValue{Trim(line.substr(0, eq)), Trim(line.substr(eq + 1))};
}

// The header line of the first section named `section` and the index just
// past its body; nullopt when the file has no such section.
struct SectionRange {
  std::size_t header;
  std::size_t end;
};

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

}  // namespace

std::optional<std::string> IniLookUp(std::string_view text, std::string_view section,
                                     std::string_view key) {
  auto lines = SplitLines(text);
  auto range = FindSection(lines, section);
  if (!range) return std::nullopt;
  for (std::size_t i = range->header + 1; i < range->end; ++i) {
    auto kv = ParseKey(lines[i].text);
    if (kv && SameName(kv->key, key)) return std::string(kv->value);
  }
  return std::nullopt;
}

std::string IniStore(std::string_view text, std::string_view section, std::string_view key,
                     std::string_view value) {
  section = OneLine(section);
  key = OneLine(key);
  value = OneLine(value);
  auto lines = SplitLines(text);
  // New lines follow the file's own line breaks; new files get Windows ones.
  std::string eol = "\r\n";
  if (!lines.empty() && !lines.front().eol.empty()) eol = lines.front().eol;
  std::string entry = std::string(key) + "=" + std::string(value);

  auto range = FindSection(lines, section);
  if (range) {
    std::size_t insert_at = range->header + 1;
    bool replaced = false;
    for (std::size_t i = range->header + 1; i < range->end; ++i) {
      auto kv = ParseKey(lines[i].text);
      if (kv && SameName(kv->key, key)) {
        lines[i].text = entry;
        replaced = true;
        break;
      }
      if (!Trim(lines[i].text).empty()) insert_at = i + 1;
    }
    if (!replaced) {
      if (lines[insert_at - 1].eol.empty()) lines[insert_at - 1].eol = eol;
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert_at), Line{entry, eol});
    }
  } else {
    if (!lines.empty() && lines.back().eol.empty()) lines.back().eol = eol;
    lines.push_back({"[" + std::string(section) + "]", eol});
    lines.push_back({entry, eol});
  }

  std::string out;
  for (const auto& line : lines) out += line.text + line.eol;
  return out;
}

}  // namespace platform::detail
