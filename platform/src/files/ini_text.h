#pragma once
// The profile-format rules on the bytes of a settings file, apart from any
// file: the settings class reads and rewrites whole files through these, and
// the fuzz target drives them in memory.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::detail {

// A settings file held as its lines, so that many look-ups and stores on one
// file (a write batch) cost no re-parsing. Every byte that is not changed by
// a store is kept.
class IniDocument {
 public:
  explicit IniDocument(std::string_view bytes = {});
  std::optional<std::string> LookUp(std::string_view section, std::string_view key) const;
  // False when the key already held exactly that value (nothing changed).
  bool Store(std::string_view section, std::string_view key, std::string_view value);
  std::string Text() const;
  // Makes the look-up index now, where a look-up would make it on first use:
  // look-ups that follow then only read the document, so several threads may
  // look up at once while none stores.
  void MakeIndex() const { (void)Indexed(); }

 private:
  struct Line {
    std::string text;
    std::string eol;
  };
  struct SectionRange {
    std::size_t header;
    std::size_t end;
  };
  // Where the first section of each name lies and, in it, the first line of
  // each key (counted from the header, so that a line added to one section
  // moves only the sections after it). Names are kept in lower case. A
  // settings load asks thousands of keys of one document; without it every
  // look-up walked the file.
  struct IndexedSection {
    SectionRange range;
    std::unordered_map<std::string, std::size_t> keys;
  };
  struct Index {
    std::unordered_map<std::string, std::size_t> by_name;  // into `sections`
    std::vector<IndexedSection> sections;                  // in file order
  };
  const Index& Indexed() const;
  IndexedSection* FindSection(std::string_view section) const;
  bool Change(std::string_view section, std::string_view key, std::string_view value);
  std::vector<Line> lines_;
  mutable std::optional<Index> index_;  // made at the first look-up or store
};

// The value of the first `key` in the first section named `section` (names
// match ignoring ASCII case and surrounding blanks); nullopt when absent.
std::optional<std::string> IniLookUp(std::string_view text, std::string_view section,
                                     std::string_view key);

// `text` with `key` set to `value` in `section`: the first such key is
// replaced in place, else the key is added after the section's last
// non-blank line, else a new section is appended. Names and value are cut at
// their first line break; every other byte of `text` is kept.
std::string IniStore(std::string_view text, std::string_view section, std::string_view key,
                     std::string_view value);

}  // namespace platform::detail
