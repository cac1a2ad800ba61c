#pragma once

// Name look-ups of layers, blocks, line types, styles, fonts and file name
// extensions ignore ASCII case (code-page bytes compare exactly, whatever the
// process locale); a null name matches nothing.
inline bool same_name(char const* a, char const* b) {
  if (a == nullptr || b == nullptr) return false;
  auto lower = [](unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
  };
  for (;; ++a, ++b) {
    unsigned char x = lower(static_cast<unsigned char>(*a));
    unsigned char y = lower(static_cast<unsigned char>(*b));
    if (x != y) return false;
    if (x == 0) return true;
  }
}
