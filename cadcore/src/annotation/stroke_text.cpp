// The stroke road: characters from the style's fonts, set side by side and
// placed as the style says.
#include <algorithm>
#include <vector>

#include "annotation/stroke_text_codes.h"
#include "annotation/text_placement.h"
#include "cadcore/annotation/text_converters.h"
#include "cadcore/display/draw_nodes.h"
#include "cadcore/text/font_library.h"
#include "cadcore/text/text_style.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/lists/rect.h"
#include "geomkit/lists/void_list.h"

namespace {

// All strokes of a text in one array; each character knows its runs.
struct Stroke_Text {
  std::vector<Gk_Pt> points;
  std::vector<unsigned long> counts;
  struct Character {
    std::size_t first_run = 0, runs = 0, first_point = 0, points = 0;
  };
  std::vector<Character> characters;
};

// Takes the strokes a font appended (and frees them) as one character.
void take_character(Gk_Void_List& strokes, Stroke_Text& out) {
  Stroke_Text::Character c{out.counts.size(), 0, out.points.size(), 0};
  for (Gk_Void_Node* n = strokes.head(); n != nullptr; n = n->next()) {
    auto* stroke = static_cast<Gk_Pt_List*>(n->entity());
    if (stroke->count() > 0) {
      for (Gk_Pt_Node* p = stroke->head(); p != nullptr; p = p->next())
        out.points.push_back(p->point());
      out.counts.push_back(static_cast<unsigned long>(stroke->count()));
      ++c.runs;
      c.points += static_cast<std::size_t>(stroke->count());
    }
    delete stroke;
  }
  strokes.clear();
  out.characters.push_back(c);
}

// Reads the text into characters with the pen running from the origin;
// answers the pen's end.
Gk_Pt read_characters(char const* text, Dw_Text_Style& style, Stroke_Text& out) {
  Dw_Font_Library* main = style.font_lib();
  Dw_Font_Library* big = style.big_font_lib();
  bool const vertical = (style.font_style() & kTextVertical) != 0;
  Gk_Pt pen;
  Gk_Void_List strokes;
  for (Stroke_Code const& c : stroke_text_codes(text, big != nullptr)) {
    Dw_Font_Library* font = c.font == Stroke_Code::kMain  ? main
                            : c.font == Stroke_Code::kBig ? big
                                                          : nullptr;
    if (font != nullptr)
      font->char_2_ptlist(c.code, strokes, pen, style.height(), style.width_scale(), vertical);
    take_character(strokes, out);
  }
  return pen;
}

// Sets the characters side by side from the base point: each starts where
// the one before ends plus the spacing; one without strokes takes the width
// of the one before it (the first: of `first_box`). Vertical text keeps the
// fonts' places.
void lay_out(Stroke_Text& t, Dw_Text_Style const& style, Gk_Pt const& base,
             Gk_Rect const& first_box) {
  bool const vertical = (style.font_style() & kTextVertical) != 0;
  Gk_Rect box = first_box;
  double advance = 0.0;
  for (Stroke_Text::Character const& c : t.characters) {
    std::span<Gk_Pt> const points(t.points.data() + c.first_point, c.points);
    text_points_rect(points, box);
    Gk_Vec const shift = vertical ? Gk_Vec(base.x(), base.y(), 0.0)
                                  : Gk_Vec(base.x() + advance - box.lt().x(), base.y(), 0.0);
    for (Gk_Pt& p : points) p = p + shift;
    advance += box.width() + style.column_dist();
  }
}

}  // namespace

bool shx_text_to_ptsets(char const* text, Gk_Pt const* base, Dw_Text_Style* style,
                        Dw_Draw_Lines_Sets* node, Gk_Rect* rect, Gk_Pt* box, double* space_len) {
  if (style == nullptr || base == nullptr || style->font_lib() == nullptr) {
    if (space_len != nullptr) *space_len = 0.0;
    return false;
  }
  Stroke_Text t;
  Gk_Pt const pen_end = read_characters(text, *style, t);
  if (space_len != nullptr) *space_len = (pen_end - Gk_Pt()).len();
  if (t.points.empty()) return false;

  Gk_Rect const start = rect != nullptr ? *rect : Gk_Rect(*base, *base);
  lay_out(t, *style, *base, start);
  Gk_Rect extent;
  text_points_rect(t.points, extent);
  Gk_Pt corners[4] = {extent.lb(), extent.rb(), extent.rt(), extent.lt()};
  finish_text_placement(t.points, corners, *style, *base);

  if (node != nullptr)
    node->init(static_cast<unsigned long>(t.counts.size()), t.counts.data(), t.points.data());
  if (rect != nullptr) text_points_rect(t.points, *rect);
  if (box != nullptr) std::copy(std::begin(corners), std::end(corners), box);
  return true;
}
