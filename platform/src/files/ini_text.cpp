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

// The section name of a "[name]" line, if it is one.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  std::size_t close = line.find(']');
  std::string_view name =
      line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
  return Trim(name);
}

// The key under which the index keeps a name: matching ignores ASCII case.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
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

}  // namespace

IniDocument::IniDocument(std::string_view bytes) {
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines_.push_back({std::string(bytes.substr(start)), ""});
      break;
    }
    std::size_t next = end + 1;
    if (bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n') ++next;
    lines_.push_back({std::string(bytes.substr(start, end - start)),
                      std::string(bytes.substr(end, next - end))});
    start = next;
  }
}

const IniDocument::Index& IniDocument::Indexed() const {
  if (index_) return *index_;
  Index& index = index_.emplace();
  IndexedSection* open = nullptr;  // the section the lines belong to, if indexed
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (auto name = SectionName(lines_[i].text)) {
      if (open != nullptr) open->range.end = i;
      open = nullptr;
      // Only the first section of a name is ever read or written.
      if (index.by_name.try_emplace(Lower(*name), index.sections.size()).second)
        open = &index.sections.emplace_back(IndexedSection{SectionRange{i, i + 1}, {}});
    } else if (open != nullptr) {
      if (auto kv = ParseKey(lines_[i].text))
        open->keys.try_emplace(Lower(kv->key), i - open->range.header);
    }
  }
  if (open != nullptr) open->range.end = lines_.size();
  return index;
}

// The first section named `section`; null when the file has none.
IniDocument::IndexedSection* IniDocument::FindSection(std::string_view section) const {
  const Index& index = Indexed();
  auto it = index.by_name.find(Lower(section));
  if (it == index.by_name.end()) return nullptr;
  return &index_->sections[it->second];
}

std::optional<std::string> IniDocument::LookUp(std::string_view section,
                                               std::string_view key) const {
  const IndexedSection* found = FindSection(section);
  if (found == nullptr) return std::nullopt;
  auto it = found->keys.find(Lower(key));
  if (it == found->keys.end()) return std::nullopt;
  return std::string(ParseKey(lines_[found->range.header + it->second].text)->value);
}

bool IniDocument::Store(std::string_view section, std::string_view key, std::string_view value) {
  return Change(section, key, value);
}

bool IniDocument::Change(std::string_view section, std::string_view key, std::string_view value) {
  section = OneLine(section);
  key = OneLine(key);
  value = OneLine(value);
  // New lines follow the file's own line breaks; new files get Windows ones.
  std::string eol = "\r\n";
  if (!lines_.empty() && !lines_.front().eol.empty()) eol = lines_.front().eol;
  std::string entry = std::string(key) + "=" + std::string(value);
  // A name that does not read back as itself (blanks at its ends, a bracket
  // or '=' inside) makes lines the index cannot follow by itself: it is made
  // again from the lines when next needed.
  const bool plain_entry =
      !SectionName(entry) && ParseKey(entry) && SameName(ParseKey(entry)->key, key);

  IndexedSection* found = FindSection(section);
  if (found == nullptr) {
    if (!lines_.empty() && lines_.back().eol.empty()) lines_.back().eol = eol;
    const std::string header = "[" + std::string(section) + "]";
    const auto header_name = SectionName(header);
    const std::size_t at = lines_.size();
    lines_.push_back({header, eol});
    lines_.push_back({entry, eol});
    if (!plain_entry || !header_name || !SameName(*header_name, section)) {
      index_.reset();
    } else {
      index_->by_name.emplace(Lower(section), index_->sections.size());
      index_->sections.push_back(IndexedSection{SectionRange{at, at + 2}, {{Lower(key), 1}}});
    }
    return true;
  }
  const SectionRange range = found->range;
  if (auto it = found->keys.find(Lower(key)); it != found->keys.end()) {
    // The line keeps its key, so the index stays as it is.
    Line& line = lines_[range.header + it->second];
    if (line.text == entry) return false;
    line.text = entry;
    return true;
  }
  std::size_t insert_at = range.header + 1;
  for (std::size_t i = range.header + 1; i < range.end; ++i)
    if (!Trim(lines_[i].text).empty()) insert_at = i + 1;
  if (lines_[insert_at - 1].eol.empty()) lines_[insert_at - 1].eol = eol;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert_at), Line{entry, eol});
  if (!plain_entry) {
    index_.reset();
    return true;
  }
  // Every key of the section lies before the new line (it follows the last
  // line that is not blank); the sections after it move down one line.
  found->keys.emplace(Lower(key), insert_at - range.header);
  ++found->range.end;
  for (IndexedSection& later : index_->sections) {
    if (later.range.header <= range.header) continue;
    ++later.range.header;
    ++later.range.end;
  }
  return true;
}

std::string IniDocument::Text() const {
  std::size_t size = 0;
  for (const auto& line : lines_) size += line.text.size() + line.eol.size();
  std::string out;
  out.reserve(size);
  for (const auto& line : lines_) out.append(line.text).append(line.eol);
  return out;
}

std::optional<std::string> IniLookUp(std::string_view text, std::string_view section,
                                     std::string_view key) {
  // The lines as IniDocument splits them, walked in place: a read outside a
  // batch parses the whole file each time, so it makes no copies of it.
  bool inside = false;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    if (auto name = SectionName(line)) {
      if (inside) return std::nullopt;  // only the first section of that name counts
      inside = SameName(*name, section);
    } else if (inside) {
      auto kv = ParseKey(line);
      if (kv && SameName(kv->key, key)) return std::string(kv->value);
    }
    start = end + 1;
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++start;
  }
  return std::nullopt;
}

std::string IniStore(std::string_view text, std::string_view section, std::string_view key,
                     std::string_view value) {
  IniDocument document(text);
  if (!document.Store(section, key, value)) return std::string(text);
  return document.Text();
}

}  // namespace platform::detail
