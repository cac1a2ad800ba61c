// How a hatch shows: its lines, a solid fill or a gradient inside its loops.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cadcore/annotation/hatch.h"
#include "cadcore/kernel/system_setting.h"
#include "display/device_point.h"
#include "geomkit/library/library_globals.h"
#include "geomkit/lists/point_set.h"
#include "geomkit/planar/loop.h"
#include "geomkit/surface/draw_helpers.h"
#include "geomkit/surface/qdc.h"
#include "kernel/active_context.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/scoped_gdi.h"

namespace {

using display_detail::device_point;

// Drawn with R2_NOTXORPEN, so a second draw of the same outline erases it.
constexpr COLORREF kRubberOutline = RGB(255, 0, 255);

// A colour channel as a gradient vertex takes it: the byte in the high half.
COLOR16 channel(BYTE v) {
  // For example, 0xFF becomes 0xFF00.
  return static_cast<COLOR16>(v << 8);
}

// Alpha is 0, and the colour comes from the low three bytes of c.
TRIVERTEX vertex(POINT p, COLORREF c) {
  return {p.x, p.y, channel(GetRValue(c)), channel(GetGValue(c)), channel(GetBValue(c)), 0};
}

// The loops' vertices on the device, for one region.
HRGN loops_region(Gk_Void_List& loops, Gk_Tran const& t) {
  std::vector<POINT> points;
  std::vector<INT> counts;
  for (Gk_Void_Node* n = loops.head(); n != nullptr; n = n->next()) {
    auto const* loop = static_cast<Gk_Loop const*>(n->entity());
    if (loop == nullptr || loop->count() < 2) continue;
    Gk_Loop_Node* v = loop->head();
    for (long i = 0; v != nullptr && i < loop->count(); ++i, v = v->next())
      points.push_back(device_point(v->point(), t));
    counts.push_back(static_cast<INT>(loop->count()));
  }
  if (counts.empty()) return nullptr;
  return CreatePolyPolygonRgn(points.data(), counts.data(), static_cast<int>(counts.size()),
                              ALTERNATE);
}

// The colour the entity draws in: its complement on a background of the same
// colour.
COLORREF shown_colour(long colour, long background) {
  // Only the low 24 bits are flipped: colour 0 on background 0 becomes 0xFFFFFF.
  return static_cast<COLORREF>(colour == background ? (~colour & 0xFFFFFF) : colour);
}

}  // namespace

// The cases are tried in order: a dragged gradient, a gradient, a solid fill, then lines. A hatch
// with no pattern name draws nothing.
void Dw_Hatch::draw(HDC dc, Gk_Qdc& qdc, Gk_Tran& t) {
  if (dc == nullptr) dc = qdc.GetDC();
  if (dc == nullptr || pattern_ == nullptr || pattern_->name().length() == 0) return;
  if (is_gradient() && g_is_rubbering) {
    // While dragged, only the outlines, drawn so that drawing them again
    // takes them away.
    platform::ScopedPen pen(dc, PS_SOLID, 0, kRubberOutline);
    int const previous = SetROP2(dc, R2_NOTXORPEN);
    for (Gk_Void_Node* n = loop_list_.head(); n != nullptr; n = n->next())
      if (auto const* loop = static_cast<Gk_Loop const*>(n->entity())) loop->draw(dc, t);
    // The previous raster mode is restored so that later drawing is not XORed.
    SetROP2(dc, previous);
    return;
  }
  if (is_gradient()) {
    draw_gradient(dc, t);
    return;
  }
  if (solidfill()) {
    draw_solid(dc, qdc, t);
    for (Gk_Void_Node* n = loop_list_.head(); n != nullptr; n = n->next())
      if (auto const* loop = static_cast<Gk_Loop const*>(n->entity())) loop->draw(dc, t);
    return;
  }
  draw_lines(dc, t);
}

void Dw_Hatch::draw_gradient(HDC dc, Gk_Tran& t) {
  HRGN region = loops_region(loop_list_, t);
  if (region == nullptr) return;
  // Inside the loops only: holes stay as they are.
  SelectClipRgn(dc, region);
  POINT const a = device_point(rect().lt(), t);
  POINT const b = device_point(rect().rb(), t);
  COLORREF const c1 = gradient_color0_, c2 = gradient_color1_;
  char const* name = gradient_name_ != nullptr ? gradient_name_.get() : "";
  auto is = [&](char const* kind) { return std::strcmp(name, kind) == 0; };
  GRADIENT_RECT const one{0, 1};
  if (is("HEMISPHERICAL") || is("CURVED") || is("INVHEMISPHERICAL") || is("INVCURVED")) {
    // The INV names are the only names here starting with 'I', so they swap the two colours.
    bool const inverted = name[0] == 'I';
    TRIVERTEX const v[2] = {vertex(a, inverted ? c2 : c1), vertex(b, inverted ? c1 : c2)};
    GradientFill(dc, v, 2, &one, 1, GRADIENT_FILL_RECT_V);
  } else if (is("CYLINDER") || is("INVCYLINDER")) {
    bool const inverted = name[0] == 'I';
    COLORREF const edge = inverted ? c2 : c1, middle = inverted ? c1 : c2;
    // There are two rectangles, edge to middle and middle to edge. For example, a.x = 0 and b.x =
    // 100 split at 50, so the colour peaks at the middle.
    LONG const mid = (a.x + b.x) / 2;
    TRIVERTEX const v[4] = {vertex(a, edge), vertex({mid, b.y}, middle), vertex({mid, a.y}, middle),
                            vertex(b, edge)};
    GRADIENT_RECT const two[2] = {{0, 1}, {2, 3}};
    GradientFill(dc, v, 4, two, 2, GRADIENT_FILL_RECT_H);
  } else {
    // Any other kind, and a gradient without a name, runs across.
    TRIVERTEX const v[2] = {vertex(a, c1), vertex(b, c2)};
    GradientFill(dc, v, 2, &one, 1, GRADIENT_FILL_RECT_H);
  }
  // The clip is cleared and the region freed, so later drawing is not confined to the loops.
  SelectClipRgn(dc, nullptr);
  DeleteObject(region);
}

void Dw_Hatch::draw_solid(HDC dc, Gk_Qdc& qdc, Gk_Tran& t) {
  if (dc == nullptr) dc = qdc.GetDC();
  if (dc == nullptr) return;
  // On a background of the same colour, the fill takes the complement.
  platform::ScopedBrush brush(dc, shown_colour(general().display_color(), qdc.black_color()));
  BeginPath(dc);
  for (Gk_Void_Node* n = loop_list_.head(); n != nullptr; n = n->next())
    if (auto const* loop = static_cast<Gk_Loop const*>(n->entity())) loop->draw(dc, t);
  EndPath(dc);
  // All loops form one path, which is outlined with the current pen and filled with the brush.
  StrokeAndFillPath(dc);
}

void Dw_Hatch::draw_lines(HDC dc, Gk_Tran& t) {
  Dw_System_Setting const& settings = active_settings();
  // A selected hatch is drawn dotted in the selected colour. Otherwise it uses its display colour
  // against the background.
  bool const selected = flag() == kSelected;
  COLORREF const colour =
      selected ? static_cast<COLORREF>(settings.get_long_val(Dw_System_Setting::kSelectedColour))
               : shown_colour(general().display_color(),
                              settings.get_long_val(Dw_System_Setting::kBackgroundColour));
  platform::ScopedPen pen(dc, selected ? PS_DOT : PS_SOLID, 1, colour);
  std::vector<POINT> run;
  for (Gk_Void_Node* n = lines_.head(); n != nullptr; n = n->next()) {
    auto const* sets = static_cast<Gk_Pt_Sets const*>(n->entity());
    if (sets == nullptr) continue;
    Gk_Pt const* p = sets->points();
    // p moves on by each run's count, so vals() must hold ptset_count() counts that sum to the
    // number of points.
    for (unsigned long r = 0; r < sets->ptset_count(); p += sets->vals()[r], ++r) {
      unsigned long const count = sets->vals()[r];
      // A one-point run is drawn as a single pixel.
      if (count == 1) {
        POINT const dot = device_point(p[0], t);
        SetPixel(dc, dot.x, dot.y, colour);
        continue;
      }
      run.clear();
      for (unsigned long i = 0; i < count; ++i) run.push_back(device_point(p[i], t));
      if (sets->is_filled()) {
        // Only a run whose device ends meet is filled; an open run is only stroked.
        if (run.front().x == run.back().x && run.front().y == run.back().y) {
          platform::ScopedBrush fill(dc, colour);
          BeginPath(dc);
          Polyline(dc, run.data(), static_cast<int>(run.size()));
          EndPath(dc);
          StrokeAndFillPath(dc);
        } else {
          Polyline(dc, run.data(), static_cast<int>(run.size()));
        }
        continue;
      }
      // Scan lines pair up; a piece within one device unit is not drawn.
      for (unsigned long i = 0; i + 1 < count; i += 2) {
        POINT const a = run[i], b = run[i + 1];
        // For example, (10,10) to (11,11) is skipped, but (10,10) to (12,10) is drawn.
        if (std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1) continue;
        MoveToEx(dc, a.x, a.y, nullptr);
        LineTo(dc, b.x, b.y);
      }
    }
  }
}

void Dw_Hatch::draw_key_point(HDC dc, Gk_Qdc&, Gk_Tran const& t) {
  if (dc == nullptr) return;
  // The key point is the centre of the hatch's rectangle, mapped to the device.
  api_dw_draw_point(dc, rect().center() * t, 0, 3, 0);
}
