/*
 * Holds one glyph as strokes of points. new_pos_list opens a stroke, and add_pos appends a heap
 * point to the newest stroke. conver_list_to_set then drops strokes of fewer than two points and
 * packs the rest into position_set_. char_2_pts_sets copies that set out and draw paints it, and
 * each of them moves the pen by end_pos_. The stroke lists and their points are owned here and are
 * freed by free_strokes, which the destructor also runs.
 */
#include "cadcore/text/font_char.h"

#include <vector>

#include "geomkit/values/transform.h"
#include "platform/gdi/gdi.h"

Dw_Font_Char::~Dw_Font_Char() {
  free_strokes();
}

// Each stroke's points, then the stroke list itself, are deleted before the outer list is emptied.
void Dw_Font_Char::free_strokes() {
  for (Gk_Void_Node* s = position_list_.head(); s != nullptr; s = s->next()) {
    auto* stroke = static_cast<Gk_Void_List*>(s->entity());
    for (Gk_Void_Node* p = stroke->head(); p != nullptr; p = p->next())
      delete static_cast<Gk_Pt*>(p->entity());
    delete stroke;
  }
  position_list_.clear();
}

void Dw_Font_Char::new_pos_list() {
  position_list_.add(new Gk_Void_List);
}

// Before any new_pos_list there is no last stroke, and the point is dropped.
void Dw_Font_Char::add_pos(double x, double y) {
  auto* stroke = static_cast<Gk_Void_List*>(position_list_.last());
  if (stroke != nullptr) stroke->add(new Gk_Pt(x, y, 0.0));
}

void Dw_Font_Char::conver_list_to_set() {
  for (Gk_Void_Node* s = position_list_.head(); s != nullptr;) {
    auto* stroke = static_cast<Gk_Void_List*>(s->entity());
    // remove_node returns the following node, so s advances only here for kept strokes. Strokes of
    // 3, 1 and 2 points give counts {3, 2} and 5 packed points.
    if (stroke->count() >= 2) {
      s = s->next();
      continue;
    }
    for (Gk_Void_Node* p = stroke->head(); p != nullptr; p = p->next())
      delete static_cast<Gk_Pt*>(p->entity());
    delete stroke;
    s = position_list_.remove_node(s);
  }
  // When every stroke was dropped, position_set_ keeps its previous contents.
  if (position_list_.is_empty()) return;
  std::vector<unsigned long> counts;
  std::vector<Gk_Pt> points;
  for (Gk_Void_Node* s = position_list_.head(); s != nullptr; s = s->next()) {
    auto* stroke = static_cast<Gk_Void_List*>(s->entity());
    counts.push_back(static_cast<unsigned long>(stroke->count()));
    for (Gk_Void_Node* p = stroke->head(); p != nullptr; p = p->next())
      points.push_back(*static_cast<Gk_Pt*>(p->entity()));
  }
  position_set_.init(static_cast<unsigned long>(counts.size()), counts.data(), points.data());
}

// The copy is moved to the pen and then through t; the pen advances by end_pos_ under t even when
// the glyph has no points.
void Dw_Font_Char::char_2_pts_sets(Gk_Void_List& out, Gk_Tran const& t, Gk_Pt& pen) {
  Gk_Vec const move = pen - Gk_Pt();
  if (position_set_.ptset_count() > 0) {
    auto* copy = new Gk_Pt_Sets(position_set_);
    copy->translate(t * translate_transf(move));
    out.add(copy);
  }
  pen = pen + ((end_pos_ * t) - Gk_Pt());
}

// place scales by size, rotates by angle about z and moves to the pen; afterwards the pen sits at
// end_pos_ under place.
void Dw_Font_Char::draw(HDC dc, Gk_Tran& view, double size, double angle, Gk_Pt& pen) {
  Gk_Tran const place = scale_transf(size, size, 1.0) *
                        rotate_transf(angle, Gk_Vec(0.0, 0.0, 1.0)) *
                        translate_transf(pen - Gk_Pt());
  constexpr COLORREF kGlyphColour = 0xFF0000;
  HPEN blue = CreatePen(PS_SOLID, 1, kGlyphColour);
  HGDIOBJ previous = dc != nullptr ? SelectObject(dc, blue) : nullptr;
  position_set_.draw(dc, place * view, kGlyphColour);
  // The previous pen is restored only when selecting succeeded; the created pen is deleted either
  // way.
  if (previous != nullptr) SelectObject(dc, previous);
  DeleteObject(blue);
  pen = end_pos_ * place;
}
