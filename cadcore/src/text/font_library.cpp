/*
 * Base font library behaviour: no character set, unit height, and no strokes for any code. The
 * file name is cut to fit a fixed buffer that is always terminated. known_name uses the library
 * name unless that is null or empty.
 */
#include "cadcore/text/font_library.h"

#include <cstring>

Dw_Font_Char* Dw_Font_Library::font_char_set(unsigned short) {
  return nullptr;
}

double Dw_Font_Library::height() const {
  return 1.0;
}

bool Dw_Font_Library::char_2_ptlist(unsigned long, Gk_Void_List&, Gk_Pt&, double, double, bool) {
  return false;
}

void Dw_Font_Library::file_name(char const* name) {
  if (name == nullptr) name = "";
  std::strncpy(file_name_, name, kFileNameSize - 1);
  file_name_[kFileNameSize - 1] = 0;
}

char const* Dw_Font_Library::known_name() {
  char const* named = name_.ascii();
  return named != nullptr && named[0] != 0 ? named : file_name_;
}
