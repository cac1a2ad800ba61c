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
#include "geomkit/lists/rect.h"

namespace {

// All strokes of a text in one array; each character knows its runs.
struct Stroke_Text {
  Dw_Glyph_Runs runs;
  struct Character {
    std::size_t first_point = 0, points = 0;
    double travel = 0.0;  // how far the font moved the pen along the line
  };
  std::vector<Character> characters;
};

// Reads the text into characters with the pen running from the origin;
// answers the pen's end.
Gk_Pt read_characters(char const* text, Dw_Text_Style& style, Stroke_Text& out) {
  Dw_Font_Library* main = style.font_lib();
  Dw_Font_Library* big = style.big_font_lib();
  bool const vertical = (style.font_style() & kTextVertical) != 0;
  Gk_Pt pen;
  for (Stroke_Code const& c : stroke_text_codes(text, big != nullptr)) {
    Dw_Font_Library* font = c.font == Stroke_Code::kMain  ? main
                            : c.font == Stroke_Code::kBig ? big
                                                          : nullptr;
    std::size_t const first = out.runs.points.size();
    double const from = pen.x();
    if (font != nullptr)
      font->char_2_runs(c.code, out.runs, pen, style.height(), style.width_scale(), vertical);
    out.characters.push_back({first, out.runs.points.size() - first, pen.x() - from});
  }
  return pen;
}

// Sets the characters side by side from the base point: each starts where
// the one before ends plus the spacing; one without strokes takes the width
// of the one before it (the first: of `first_box`), but a blank after a
// character never less than the font moves the pen for it, or a blank after
// a narrow letter ("i", "l") would leave no room. Vertical text keeps the
// fonts' places. Answers the extent of all characters so set.
Gk_Rect lay_out(Stroke_Text& t, Dw_Text_Style const& style, Gk_Pt const& base,
                Gk_Rect const& first_box) {
  bool const vertical = (style.font_style() & kTextVertical) != 0;
  Gk_Rect box = first_box, extent;
  bool any = false;
  double advance = 0.0;
  for (Stroke_Text::Character const& c : t.characters) {
    std::span<Gk_Pt> const points(t.runs.points.data() + c.first_point, c.points);
    text_points_rect(points, box);
    Gk_Vec const shift = vertical ? Gk_Vec(base.x(), base.y(), 0.0)
                                  : Gk_Vec(base.x() + advance - box.lt().x(), base.y(), 0.0);
    for (Gk_Pt& p : points) p = p + shift;
    if (!points.empty()) {
      Gk_Rect placed;
      placed.set_rect(box.lt() + shift, box.rb() + shift);
      if (any)
        extent.union_rect(placed);
      else
        extent = placed;
      any = true;
    }
    double width = box.width();
    if (points.empty() && any) width = std::max(width, c.travel);
    advance += width + style.column_dist();
  }
  return extent;
}

}  // namespace

bool shx_text_to_ptsets(char const* text, Gk_Pt const* base, Dw_Text_Style* style,
                        Dw_Draw_Lines_Sets* node, Gk_Rect* rect, Gk_Pt* box, double* space_len) {
  if (style == nullptr || base == nullptr || style->font_lib() == nullptr) {
    if (space_len != nullptr) *space_len = 0.0;
    return false;
  }
  // The scratch arrays stay with the thread: long texts rebuilt again and
  // again reuse them rather than have fresh memory mapped each time.
  thread_local Stroke_Text t;
  t.runs.points.clear();
  t.runs.counts.clear();
  t.characters.clear();
  Gk_Pt const pen_end = read_characters(text, *style, t);
  if (space_len != nullptr) *space_len = (pen_end - Gk_Pt()).len();
  if (t.runs.points.empty()) return false;

  Gk_Rect const start = rect != nullptr ? *rect : Gk_Rect(*base, *base);
  Gk_Rect const extent = lay_out(t, *style, *base, start);
  Gk_Pt corners[4] = {extent.lb(), extent.rb(), extent.rt(), extent.lt()};
  bool const moved = finish_text_placement(t.runs.points, corners, *style, *base);

  if (node != nullptr)
    node->init(static_cast<unsigned long>(t.runs.counts.size()), t.runs.counts.data(),
               t.runs.points.data());
  if (rect != nullptr) {
    if (moved)
      text_points_rect(t.runs.points, *rect);
    else
      *rect = extent;
  }
  if (box != nullptr) std::copy(std::begin(corners), std::end(corners), box);
  return true;
}
