// Message boxes, file-name helpers, the last-error text, text copies and
// version queries.
#include "geomkit/library/library_utils.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "number_text.h"
#include "platform/dialogs/message_box.h"
#include "platform/system/os_version.h"
#include "win_version.h"

namespace {

// Lets the message and error functions treat a null text as empty.
const char* or_empty(const char* text) {
  return text != nullptr ? text : "";
}

// ASCII-only case folding, independent of the C locale.
char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Copies at most n-1 bytes and always ends dst with a zero, e.g. n 4 and "hello" give "hel";
// memmove allows dst and src to overlap. Null pointers or n <= 0 leave dst untouched.
void bounded_copy(char* dst, const char* src, long n) {
  if (dst == nullptr || src == nullptr || n <= 0) return;
  const size_t len = strnlen(src, static_cast<size_t>(n - 1));
  std::memmove(dst, src, len);
  dst[len] = '\0';
}

}  // namespace

// Shows text followed by v in %.4f form in the C locale, e.g. "w=" and 2.5 show "w=2.5000".
void message_box(const char* text, double v, const char* caption) {
  const std::string shown = or_empty(text) + gk_detail::fixed4(v);
  MessageBox(nullptr, shown.c_str(), caption, MB_OK);
}

void message_box(const char* text, int v, const char* caption) {
  const std::string shown = or_empty(text) + std::to_string(v);
  MessageBox(nullptr, shown.c_str(), caption, MB_OK);
}

// Compares everything after the last dot with ext, ASCII case ignored, and ext is given without
// its dot: "a.DWG" and "dwg" match, "a.dwgx" does not, and a path with no dot never matches.
bool is_file_ext(const char* path, const char* ext) {
  if (path == nullptr || ext == nullptr) return false;
  const char* dot = std::strrchr(path, '.');
  if (dot == nullptr) return false;
  const char* a = dot + 1;
  const char* b = ext;
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (ascii_lower(*a) != ascii_lower(*b)) return false;
  }
  return *a == '\0' && *b == '\0';
}

// out gets the text after the last separator of either kind, empty when path ends in one; out must
// hold that text and its zero, and may be path itself since memmove is used.
bool get_fname_by_pathstr(const char* path, char* out) {
  if (path == nullptr || out == nullptr) return false;
  // Names arrive with either separator (files written on Windows, paths here).
  const char* name = path;
  for (const char* c = path; *c != '\0'; ++c) {
    if (*c == '\\' || *c == '/') name = c + 1;
  }
  std::memmove(out, name, std::strlen(name) + 1);
  return true;
}

// Reads up to the first six bytes into out, which needs room for seven; a shorter file gives a
// shorter text, and a file that opens but is empty still returns true.
bool get_dwg_version_info(const char* path, char* out) {
  if (path == nullptr || out == nullptr) return false;
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> file(std::fopen(path, "rb"));
  if (!file) return false;
  const size_t got = std::fread(out, 1, 6, file.get());
  out[got] = '\0';
  return true;
}

// Keeps at most 255 characters in the shared buffer; a null text clears it.
void set_last_error_msg(const char* text) {
  bounded_copy(g_last_error_msg, or_empty(text), sizeof(g_last_error_msg));
}

void SET_ERROR(const char* text) {
  set_last_error_msg(text);
}

// Returns the shared buffer itself, which the next set_last_error_msg overwrites.
char* get_last_error_msg() {
  return g_last_error_msg;
}

void TcharToChar(char* dst, const char* src, long n) {
  bounded_copy(dst, src, n);
}

void CharToTchar(char* dst, const char* src, long n) {
  bounded_copy(dst, src, n);
}

bool unicode2char(char* dst, const char*) {
  if (dst != nullptr) dst[0] = '\0';
  return true;
}

bool char2unicode(char* dst, const char* src) {
  return unicode2char(dst, src);
}

bool convert_file_ext(char*) {
  return false;
}

short set_dlg_title(HWND) {
  return 0;
}

short set_app_wnd_title() {
  return 0;
}

const char* get_base_ver() {
  return "071205-1709";
}

const char* get_sdk_dll_verinfo(char*) {
  return nullptr;
}

// code is zeroed first, so it reads 0 when the version query fails.
bool as_get_win_ver(char*, int* code) {
  if (code != nullptr) *code = 0;
  OSVERSIONINFO info{};
  info.dwOSVersionInfoSize = sizeof(info);
  if (!::GetVersionEx(&info)) return false;
  if (code != nullptr)
    *code = gk_detail::win_version_code(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion,
                                        info.dwBuildNumber);
  return true;
}
