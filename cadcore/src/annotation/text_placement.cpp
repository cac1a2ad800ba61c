/*
 * Holds the placement steps shared by the text converters: the points' extent, alignment to the
 * base point, and the slant, turn, vertical shift and mirrors. Every step maps the glyph points
 * and the optional four-corner box through the same function, so the box keeps tracking the
 * glyphs. The order matters: slanting before the turn shears along the unturned base line, and
 * alignment after the turn uses the turned extent. The mirrors come last and use the cosine and
 * sine of the style angle.
 */
#include "annotation/text_placement.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "cadcore/text/text_style.h"
#include "geomkit/library/library_globals.h"
#include "geomkit/lists/rect.h"

namespace {

constexpr double kSlantPi = std::numbers::pi;

template <class F>
void map_all(std::span<Gk_Pt> points, Gk_Pt* box, F f) {
  for (Gk_Pt& p : points) p = f(p);
  if (box != nullptr)
    for (int i = 0; i < 4; ++i) box[i] = f(box[i]);
}

// Mirror across the line through `through` whose normal is (nx, ny).
Gk_Pt mirrored(Gk_Pt const& p, Gk_Pt const& through, double nx, double ny) {
  double const d = (p.x() - through.x()) * nx + (p.y() - through.y()) * ny;
  return Gk_Pt(p.x() - 2 * d * nx, p.y() - 2 * d * ny, p.z());
}

}  // namespace

bool text_points_rect(std::span<Gk_Pt const> points, Gk_Rect& out) {
  if (points.empty()) return false;
  double lx = points[0].x(), hx = lx, ly = points[0].y(), hy = ly;
  for (Gk_Pt const& p : points) {
    lx = std::min(lx, p.x());
    hx = std::max(hx, p.x());
    ly = std::min(ly, p.y());
    hy = std::max(hy, p.y());
  }
  // The rectangle is stored as left-top (lx, hy) and right-bottom (hx, ly), with z set to 0.
  out.set_rect(Gk_Pt(lx, hy, 0.0), Gk_Pt(hx, ly, 0.0));
  return true;
}

void align_text_points(std::span<Gk_Pt> points, Gk_Pt* box, long alignment, Gk_Pt const& base) {
  Gk_Rect r;
  if (!text_points_rect(points, r)) return;
  Gk_Pt reference;
  switch (alignment) {
    case 2:
      reference = r.center();
      break;
    case 32:
      reference = r.lt();
      break;
    case 4096:
      reference = r.bm();
      break;
    case 8192:
      reference = r.rb();
      break;
    default:
      return;
  }
  // The shift is in x and y only, so each point keeps its z.
  Gk_Vec const shift(base.x() - reference.x(), base.y() - reference.y(), 0.0);
  map_all(points, box, [&](Gk_Pt const& p) { return p + shift; });
}

void finish_text_placement(std::span<Gk_Pt> points, Gk_Pt* box, Dw_Text_Style const& style,
                           Gk_Pt const& base) {
  double slant = style.oblique_angle();
  if (slant > 0) {
    // An angle from π up to 2π becomes negative: 7π/4 becomes -π/4, whose tangent is -1, so a
    // point 2 above the base line moves 2 to the left.
    if (slant >= kSlantPi) slant -= 2 * kSlantPi;
    // A quarter turn either way would slant without end: no slant either.
    if (slant != 0 && std::fabs(std::fabs(slant) - kSlantPi / 2) >= resabs) {
      double const t = std::tan(slant);
      map_all(points, box,
              [&](Gk_Pt const& p) { return Gk_Pt(p.x() + (p.y() - base.y()) * t, p.y(), p.z()); });
    }
  }
  double const c = std::cos(style.angle()), s = std::sin(style.angle());
  if (style.angle() != 0)
    map_all(points, box, [&](Gk_Pt const& p) {
      double const x = p.x() - base.x(), y = p.y() - base.y();
      return Gk_Pt(base.x() + x * c - y * s, base.y() + x * s + y * c, p.z());
    });
  if (style.font_style() & kTextVertical) {
    // With height 2 and width factor 0.8, every point moves by (-0.8, -2).
    Gk_Vec const down(-style.height() * style.width_scale() / 2, -style.height(), 0.0);
    map_all(points, box, [&](Gk_Pt const& p) { return p + down; });
  }
  align_text_points(points, box, style.ali_flag(), base);
  // The normal (c, s) runs along the text, so the mirror line is perpendicular to it; the normal
  // (-s, c) below makes the mirror line the base line itself.
  if (style.font_style() & kTextBackwards)
    map_all(points, box, [&](Gk_Pt const& p) { return mirrored(p, base, c, s); });
  if (style.font_style() & kTextUpsideDown)
    map_all(points, box, [&](Gk_Pt const& p) { return mirrored(p, base, -s, c); });
}
