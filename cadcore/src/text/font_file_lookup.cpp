/*
 * Finds a face's font file by walking the name and value pairs of two system font keys, which are
 * served from platform::FontRegistryValues and not from an opened registry key. GetNextNameValueEX
 * keeps one process-wide cursor: a non-empty key starts it on that key, an empty key continues it,
 * and all null arguments reset it. api_dw_get_font_filename runs that cycle once per key and
 * prefers a value whose name matches the face exactly over one that only starts with it.
 */
#include "cadcore/text/font_file_lookup.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/font_files.h"

namespace {

// 260 bytes per name and per value including the terminator, so at most 259 bytes of text are
// kept.
constexpr std::size_t kValueSize = 260;
constexpr char const* kFontKeys[] = {
    "Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Fonts",
};

// Folds ASCII letters only; bytes of multi-byte characters compare as they are.
char fold(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// A case-insensitive prefix test; an empty prefix matches any text.
bool same_prefix(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (fold(text[i]) != fold(prefix[i])) return false;
  return true;
}

// Copies text into a 260-byte buffer, cut on a UTF-8 character boundary.
void copy_value(char* out, std::string_view text) {
  if (out == nullptr) return;
  std::size_t n = std::min(text.size(), kValueSize - 1);
  while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}

struct Open_Key {
  std::vector<platform::FontRegistryValue> const* values = nullptr;
  std::size_t next = 0;
};

// One cursor serves every caller, so starting a key discards any other walk's position.
Open_Key& open_key() {
  static Open_Key key;
  return key;
}

// Only HKEY_LOCAL_MACHINE with one of the two key paths, matched case-insensitively and in full
// length, is known; anything else ends in ERROR_FILE_NOT_FOUND.
std::vector<platform::FontRegistryValue> const* font_key(HKEY root, std::string_view key) {
  if (root != HKEY_LOCAL_MACHINE) return nullptr;
  if (same_prefix(key, kFontKeys[0]) && key.size() == std::strlen(kFontKeys[0]))
    return &platform::FontRegistryValues(platform::FontRegistryKey::kWindowsNt);
  if (same_prefix(key, kFontKeys[1]) && key.size() == std::strlen(kFontKeys[1]))
    return &platform::FontRegistryValues(platform::FontRegistryKey::kWindows);
  return nullptr;
}

// A value's name without its parenthesised note and trailing blanks.
std::string_view trimmed_name(std::string_view name) {
  // "Sample (Note)" becomes "Sample"; a name whose '(' is its first character is kept whole.
  if (!name.empty() && name.back() == ')') {
    std::size_t const open = name.rfind('(');
    if (open != std::string_view::npos && open >= 1) name = name.substr(0, open);
  }
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

// Three face names are searched under other names; any other face is searched as given.
std::string_view looked_up_face(std::string_view face) {
  if (face == "新宋体") return "宋体";
  if (face == "楷体_GB2312") return "楷体";
  if (face == "仿宋_GB2312") return "仿宋体";
  return face;
}

}  // namespace

long GetNextNameValueEX(HKEY root, char const* key, char* name, char* data) {
  Open_Key& open = open_key();
  // Outputs are emptied first, so every failing return leaves empty strings.
  if (name != nullptr) name[0] = 0;
  if (data != nullptr) data[0] = 0;
  if (key == nullptr && name == nullptr && data == nullptr) {
    open = Open_Key{};
    return ERROR_SUCCESS;
  }
  // A non-empty key restarts at its first value; an unknown one leaves no values, so a later
  // continuation gets ERROR_INVALID_HANDLE.
  if (key != nullptr && key[0] != 0) {
    open = Open_Key{font_key(root, key), 0};
    if (open.values == nullptr) return ERROR_FILE_NOT_FOUND;
  }
  if (open.values == nullptr) return ERROR_INVALID_HANDLE;
  // After the last value the cursor stays at the end and keeps answering ERROR_NO_MORE_ITEMS.
  if (open.next >= open.values->size()) return ERROR_NO_MORE_ITEMS;
  platform::FontRegistryValue const& value = (*open.values)[open.next++];
  copy_value(name, value.name);
  copy_value(data, value.data);
  return ERROR_SUCCESS;
}

// file, which must hold 260 bytes, receives the data of every prefix match. "Sample (Note)" for
// "Sample" counts as exact through trimming and returns at once, while "Sample Bold" stays a
// candidate that a later match replaces.
bool api_dw_get_font_filename(char const* face, char* file) {
  if (face == nullptr) return false;
  std::string_view const wanted = looked_up_face(face);
  char name[kValueSize], data[kValueSize];
  for (char const* key : kFontKeys) {
    bool seen = false;
    for (long r = GetNextNameValueEX(HKEY_LOCAL_MACHINE, key, name, data); r == ERROR_SUCCESS;
         r = GetNextNameValueEX(HKEY_LOCAL_MACHINE, "", name, data)) {
      std::string_view const value_name(name);
      if (!same_prefix(value_name, wanted)) continue;
      copy_value(file, data);
      if (value_name.size() == wanted.size() || trimmed_name(value_name).size() == wanted.size()) {
        // The cursor is reset before returning so the next walk starts clean.
        GetNextNameValueEX(nullptr, nullptr, nullptr, nullptr);
        return true;
      }
      seen = true;  // only a candidate: a later exact value wins
    }
    GetNextNameValueEX(nullptr, nullptr, nullptr, nullptr);
    // A key with only prefix matches ends the search with the last one's file; the second key is
    // tried only when the first matched nothing.
    if (seen) return true;
  }
  return false;
}
