/*
 * Renders TrueType glyphs on demand and caches them by character code. create_ttf_char selects the
 * face name at a fixed cell height and gets the outline through CreateOutline. ttfrender_to_ptsets
 * then flattens each contour into one point list, and the largest x becomes the advance.
 * char_2_ptlist scales a cached glyph's lists to the text height, places them at the pen and moves
 * the pen along x.
 */
#include "cadcore/text/ttf_library.h"

#include <memory>

#include "cadcore/text/ttf_outline.h"
#include "geomkit/lists/point_list.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"

namespace {

// Glyphs come from the system at this cell height; text heights divide
// glyph units by kUnitsPerHeight, and the pen moves on by kAdvanceFactor of a
// glyph's width.
constexpr int kCellHeight = 80;
constexpr double kUnitsPerHeight = 57.0;
constexpr double kAdvanceFactor = 1.1;
constexpr unsigned short kSpace = 32;

}  // namespace

Dw_TTF_Char::~Dw_TTF_Char() {
  // Each character owns its stroke lists and deletes them here.
  for (Gk_Void_Node* n = strokes_.head(); n != nullptr; n = n->next())
    delete static_cast<Gk_Pt_List*>(n->entity());
  strokes_.clear();
}

void Dw_TTF_Char_List::add_ttf_char(Dw_TTF_Char* c) {
  if (c == nullptr) return;
  Chain(head_, tail_).push_back(c);
  // try_emplace keeps the first character of a code, so for duplicate codes find returns the
  // earlier one, though the chain holds and later frees both.
  index_.try_emplace(c->code(), c);
}

Dw_TTF_Char* Dw_TTF_Char_List::find(unsigned long code) const {
  auto const it = index_.find(code);
  return it != index_.end() ? it->second : nullptr;
}

void Dw_TTF_Char_List::kill_all() {
  // The index is cleared before the chain deletes the characters, so it never holds freed
  // pointers.
  index_.clear();
  Chain(head_, tail_).delete_all();
}

Dw_TTF_Library::Dw_TTF_Library(char const* name) {
  file_name(name);
}

char const* Dw_TTF_Library::face_name() {
  return known_name();
}

Dw_TTF_Char* Dw_TTF_Library::create_ttf_char(unsigned short code) {
  auto glyph = std::make_unique<Dw_TTF_Char>(code);
  // A space skips the system calls: it has no strokes and no end position is set.
  if (code == kSpace) return glyph.release();
  HDC dc = GetDC(nullptr);
  HFONT font =
      CreateFontA(kCellHeight, 0, 0, 0, FW_DONTCARE, 0, 0, 0, DEFAULT_CHARSET, OUT_STROKE_PRECIS,
                  CLIP_STROKE_PRECIS, DRAFT_QUALITY, FF_MODERN | FIXED_PITCH, face_name());
  HGDIOBJ previous = SelectObject(dc, font);
  // Null on a system error; ttfrender_to_ptsets then adds nothing and leaves extent as
  // constructed.
  std::unique_ptr<Dw_TTF_Outline> outline(CreateOutline(dc, static_cast<long>(code)));
  Gk_Pt extent;
  ttfrender_to_ptsets(dc, outline.get(), glyph->pts_list(), extent);
  glyph->set_end_pos(extent.x(), 0.0, 0.0);
  // The previous object is selected back before DeleteObject, because the font must not be deleted
  // while it is still selected into the device context.
  if (previous != nullptr) SelectObject(dc, previous);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  return glyph.release();
}

bool Dw_TTF_Library::char_2_ptlist(unsigned long code, Gk_Void_List& strokes, Gk_Pt& pen,
                                   double height, double, bool) {
  Dw_TTF_Char* glyph = cache_.find(code);
  if (glyph == nullptr) {
    if (code > 0xFFFF) return false;  // no character of the code page
    glyph = create_ttf_char(static_cast<unsigned short>(code));
    if (glyph == nullptr) return false;
    cache_.add_ttf_char(glyph);
  }
  // A glyph without strokes, such as a space, succeeds without moving the pen.
  if (glyph->pts_list().is_empty()) return true;
  // Example: height 5.7 gives s 0.1, so glyph x 40 becomes 4 before the pen offset. The new point
  // lists go to the caller's list.
  double const s = height / kUnitsPerHeight;
  Gk_Vec const at = pen - Gk_Pt();
  for (Gk_Void_Node* n = glyph->pts_list().head(); n != nullptr; n = n->next()) {
    auto* stroke = new Gk_Pt_List;
    for (Gk_Pt_Node* p = static_cast<Gk_Pt_List*>(n->entity())->head(); p != nullptr; p = p->next())
      stroke->add_tail(Gk_Pt(p->point().x() * s, p->point().y() * s, p->point().z() * s) + at);
    strokes.add(stroke);
  }
  // With end x 50 and s 0.1, the pen moves 1.1 * 50 * 0.1 = 5.5.
  pen = Gk_Pt(pen.x() + kAdvanceFactor * glyph->end_pos().x() * s, pen.y(), 0.0);
  return true;
}
