// The system road of TrueType text: each character's outline asked anew of
// the system, flattened and set side by side.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "annotation/text_placement.h"
#include "cadcore/annotation/text_converters.h"
#include "cadcore/display/draw_nodes.h"
#include "cadcore/text/text_style.h"
#include "cadcore/text/ttf_outline.h"
#include "geomkit/library/library_globals.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/lists/rect.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/glyph_outline.h"
#include "platform/window/window.h"

namespace {

constexpr int kGlyphHeight = 100;  // outlines come at this height; the style scales them

// A font of the system road, selected into a DC while it lives.
class Road_Font {
 public:
  Road_Font(HDC dc, char const* face, DWORD charset)
      : dc_(dc),
        font_(CreateFontA(kGlyphHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, charset, OUT_OUTLINE_PRECIS,
                          CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FF_SWISS, face)) {}
  ~Road_Font() { DeleteObject(font_); }
  Road_Font(Road_Font const&) = delete;
  Road_Font& operator=(Road_Font const&) = delete;

  void select() { SelectObject(dc_, font_); }

 private:
  HDC dc_;
  HFONT font_;
};

// The contours of one glyph at (px, py) of the pen, y pointing down, each
// closed on its start; false when the system has no outline.
bool glyph_contours(HDC dc, UINT code, double px, double py, std::vector<Gk_Pt_List>& out,
                    GLYPHMETRICS& metrics) {
  MAT2 const identity{FloatToFixed(1.0), FloatToFixed(0.0), FloatToFixed(0.0), FloatToFixed(1.0)};
  DWORD const size = GetGlyphOutlineA(dc, code, GGO_NATIVE, &metrics, 0, nullptr, &identity);
  if (size == GDI_ERROR) return false;
  std::vector<std::uint32_t> buffer(size / 4 + 2);
  if (size > 0 &&
      GetGlyphOutlineA(dc, code, GGO_NATIVE, &metrics, size, buffer.data(), &identity) == GDI_ERROR)
    return false;
  Gk_Pt start;
  bool first_record = true;
  walk_glyph_outline(
      reinterpret_cast<TTPOLYGONHEADER const*>(buffer.data()), size,
      [&](POINTFX const& s) {
        out.emplace_back();
        start = Gk_Pt(px + mapFXY(s.x), py - mapFXY(s.y), 0.0);
        out.back().add_tail(start);
        first_record = true;
      },
      [&](WORD type, std::span<POINTFX const> pts) {
        Gk_Pt_List& c = out.back();
        int const n = static_cast<int>(pts.size());
        if (type == TT_PRIM_LINE || type == TT_PRIM_CSPLINE)
          GetTTPrimLine(0, Gk_Pt(), px, py, pts.data(), n, &c);
        else if (type == TT_PRIM_QSPLINE)
          GetTTPrimQSPLine(first_record ? 0 : 1, c.tail()->point(), px, py, pts.data(), n, &c,
                           start);
        first_record = false;
      });
  for (Gk_Pt_List& c : out)
    if (!same_point(c.tail()->point(), c.head()->point(), resabs)) c.add_tail(c.head()->point());
  return true;
}

}  // namespace

bool gdi_text_to_ptsets(unsigned char const* text, double const* base, Dw_Text_Style* style,
                        Dw_Draw_Lines_Sets* node, Gk_Rect* rect) {
  if (text == nullptr || base == nullptr || style == nullptr) return false;
  double const s = style->height() * 0.01;
  HDC dc = CreateCompatibleDC(nullptr);
  Road_Font single(dc, g_default_fname, DEFAULT_CHARSET);
  Road_Font dual(dc, g_default_big_fname, GB2312_CHARSET);
  // Scratch arrays kept by the thread, as on the stroke road.
  thread_local std::vector<Gk_Pt> points;
  thread_local std::vector<unsigned long> counts;
  points.clear();
  counts.clear();
  double advance = 0.0, px = 0.0, py = 0.0;
  double width_before = 0.0;  // of the last character that drew something
  for (std::size_t i = 0; text[i] != 0;) {
    UINT code = text[i];
    if (code >= 0x80) {
      if (text[i + 1] == 0) break;  // a lead byte cut off by the end
      code = code * 256 + text[i + 1];
      dual.select();
      i += 2;
    } else {
      single.select();
      ++i;
    }
    std::vector<Gk_Pt_List> contours;
    GLYPHMETRICS metrics{};
    if (!glyph_contours(dc, code, px, py, contours, metrics)) continue;
    px += metrics.gmBlackBoxX;
    py += metrics.gmCellIncY;
    if (contours.empty()) {
      // A blank: the system gives it no outline and a black box of one
      // unit, which would close the text up. It takes the width of the
      // character before it, as on the stroke road, but never less than
      // the face's own advance for it (the spacing alone at the start of
      // the text).
      double const own = width_before > 0.0 ? metrics.gmCellIncX * s : 0.0;
      advance += std::max(width_before, own) + style->column_dist();
      continue;
    }
    std::size_t const first = points.size();
    double least_x = std::numeric_limits<double>::max();
    for (Gk_Pt_List const& c : contours) {
      for (Gk_Pt_Node* p = c.head(); p != nullptr; p = p->next()) {
        Gk_Pt const q(p->point().x() * s, p->point().y() * s, 0.0);
        least_x = std::min(least_x, q.x());
        points.push_back(q);
      }
      counts.push_back(static_cast<unsigned long>(c.count()));
    }
    Gk_Vec const shift(base[0] + advance - least_x, base[1], 0.0);
    for (std::size_t k = first; k < points.size(); ++k) points[k] = points[k] + shift;
    width_before = metrics.gmBlackBoxX * s;
    advance += width_before + style->column_dist();
  }
  DeleteDC(dc);
  if (points.empty()) return false;
  if (node != nullptr)
    node->init(static_cast<unsigned long>(counts.size()), counts.data(), points.data());
  if (rect != nullptr) text_points_rect(points, *rect);
  return true;
}
