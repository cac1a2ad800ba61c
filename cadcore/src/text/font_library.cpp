#include "cadcore/text/font_library.h"

#include <cstring>
#include <memory>

#include "geomkit/lists/point_list.h"
#include "geomkit/lists/void_list.h"

Dw_Font_Char* Dw_Font_Library::font_char_set(unsigned short) {
  return nullptr;
}

double Dw_Font_Library::height() const {
  return 1.0;
}

bool Dw_Font_Library::char_2_ptlist(unsigned long, Gk_Void_List&, Gk_Pt&, double, double, bool) {
  return false;
}

bool Dw_Font_Library::char_2_runs(unsigned long code, Dw_Glyph_Runs& out, Gk_Pt& pen, double height,
                                  double width, bool vertical) {
  Gk_Void_List strokes;
  bool const found = char_2_ptlist(code, strokes, pen, height, width, vertical);
  for (Gk_Void_Node* n = strokes.head(); n != nullptr; n = n->next()) {
    std::unique_ptr<Gk_Pt_List> stroke(static_cast<Gk_Pt_List*>(n->entity()));
    if (stroke->count() == 0) continue;
    for (Gk_Pt_Node* p = stroke->head(); p != nullptr; p = p->next())
      out.points.push_back(p->point());
    out.counts.push_back(static_cast<unsigned long>(stroke->count()));
  }
  return found;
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
