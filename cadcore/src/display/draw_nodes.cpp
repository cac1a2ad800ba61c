/*
 * Display nodes that turn drawing-space points into device pixels through device_point and draw
 * them to a plain HDC or a Gk_Qdc. They cover a single polyline, several polylines stored as runs,
 * a filled polygon, a picture, a child under its own transform, and a group of children. Each node
 * also builds its bounding rectangle and answers picks. Fill brushes come from fill_brush, and
 * each caller adopts the brush.
 */
#include "cadcore/display/draw_nodes.h"

#include <cmath>
#include <optional>
#include <vector>

#include "cadcore/kernel/drawable.h"
#include "cadcore/text/line_type.h"
#include "display/device_point.h"
#include "geomkit/planar/planar_algorithms.h"
#include "geomkit/surface/qdc.h"
#include "kernel/active_settings.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/scoped_gdi.h"
#include "platform/picture/picture.h"

namespace {

using display_detail::device_point;

std::vector<POINT> device_points(Gk_Pt const* pts, int n, Gk_Tran const& t) {
  std::vector<POINT> out;
  // One extra slot is reserved so a caller can append a closing point without reallocating, as
  // Dw_Draw_Solid does.
  out.reserve(n > 0 ? static_cast<size_t>(n) + 1 : 0);
  for (int i = 0; i < n; ++i) out.push_back(device_point(pts[i], t));
  return out;
}

// A colour equal to the background is drawn in its complement.
COLORREF display_colour(long colour) {
  long const background = active_settings().get_long_val(Dw_System_Setting::kBackgroundColour);
  // Only an exact match is complemented here. A colour of 0xFFFFFF on a white background is drawn
  // as 0.
  return static_cast<COLORREF>(colour == background ? (~colour & 0xFFFFFF) : colour);
}

// The fill of a node: hatched in the selection colour while its owner is a
// selected entity without a layer (which has no layer colour to show the
// selection), else solid in the display colour.
HBRUSH fill_brush(Dw_Draw_Node const& node, COLORREF c) {
  // The brush is newly created. Each caller passes it to a ScopedBrush with kAdopt.
  Dw_Drawable* owner = node.drawable();
  if (owner != nullptr && owner->general().layer() == nullptr &&
      owner->flag() == Dw_Drawable::kSelected) {
    long const selection = active_settings().get_long_val(Dw_System_Setting::kSelectedColour);
    return CreateHatchBrush(HS_BDIAGONAL, static_cast<COLORREF>(selection));
  }
  return CreateSolidBrush(c);
}

Gk_Rect bounds(Gk_Pt const* pts, int n) {
  // Two points give the rectangle spanned by that pair.
  if (n == 2) return Gk_Rect(pts[0], pts[1]);
  return Gk_Rect(pts, n);
}

}  // namespace

// ---- one polyline ------------------------------------------------------------

Dw_Draw_Lines_Set::Dw_Draw_Lines_Set(Gk_Pt* points, int n, long colour, Dw_Drawable* owner) {
  // Empty input leaves the set empty. color is set last, so build_color adjusts it against the
  // background.
  if (n > 0 && points != nullptr) init(n, points);
  drawable(owner);
  color(colour);
}

void Dw_Draw_Lines_Set::draw(Gk_Qdc& qdc, Gk_Tran const& t) {
  std::vector<POINT> const pts = device_points(points(), count(), t);
  if (pts.empty()) return;
  qdc.SetColor(static_cast<COLORREF>(color()), true);
  qdc.Polyline(pts.data(), static_cast<int>(pts.size()));
}

void Dw_Draw_Lines_Set::draw(HDC dc, Gk_Tran const& t) {
  std::vector<POINT> const pts = device_points(points(), count(), t);
  // Two points are drawn as a single MoveTo and LineTo.
  if (pts.size() == 2) {
    MoveToEx(dc, pts[0].x, pts[0].y, nullptr);
    LineTo(dc, pts[1].x, pts[1].y);
  } else if (!pts.empty()) {
    Polyline(dc, pts.data(), static_cast<int>(pts.size()));
  }
}

void Dw_Draw_Lines_Set::build_rect() {
  if (count() > 0) set_rect(bounds(points(), count()));
}

bool Dw_Draw_Lines_Set::pick(Gk_Pt const& cursor, Gk_Pt& hit, double tolerance) {
  Gk_Pt const* p = points();
  // Each segment is first screened by its box, grown by the tolerance. Then its endpoints are
  // preferred to the foot of the perpendicular.
  for (int i = 0; i + 1 < count(); ++i) {
    Gk_Rect box(p[i], p[i + 1]);
    box.offset(tolerance);
    if (!box.pt_in_rect(cursor, 0.0)) continue;
    if ((cursor - p[i]).len() < tolerance) {
      hit = p[i];
      return true;
    }
    if ((cursor - p[i + 1]).len() < tolerance) {
      hit = p[i + 1];
      return true;
    }
    // The foot lies on the segment's infinite line, and the box screen keeps it near the segment.
    Gk_Pt const foot = proj_pt_to_line(cursor, p[i], normalise(p[i] - p[i + 1]));
    if ((cursor - foot).len() < tolerance) {
      hit = foot;
      return true;
    }
  }
  return false;
}

// ---- several polylines -----------------------------------------------------------

Dw_Draw_Lines_Sets::Dw_Draw_Lines_Sets(long colour, Dw_Drawable* owner) {
  drawable(owner);
  color(colour);
}

Dw_Draw_Lines_Sets::Dw_Draw_Lines_Sets(Gk_Pt* points, int n, long colour, double scale,
                                       Dw_Line_Type* line_type, Dw_Drawable* owner) {
  // A line type renders its dashes into this node as runs. Without one, every point becomes a
  // single run.
  if (line_type != nullptr)
    line_type->render_line_type(points, n, scale, *this);
  else if (n > 0 && points != nullptr)
    init(static_cast<unsigned long>(n), points);
  drawable(owner);
  color(colour);
}

void Dw_Draw_Lines_Sets::draw(Gk_Qdc& qdc, Gk_Tran const& t) {
  COLORREF const c = display_colour(color());
  HDC const dc = qdc.GetDC();
  bool const filled = is_filled();
  std::optional<platform::ScopedBrush> brush;
  std::optional<platform::ScopedPen> pen;
  if (filled) {
    brush.emplace(dc, fill_brush(*this, c), platform::ScopedBrush::kAdopt);
    pen.emplace(dc, PS_SOLID, 0, c);
    BeginPath(dc);
  }
  Gk_Pt const* run = points();
  for (unsigned long r = 0; r < ptset_count(); ++r) {
    // vals() holds each run's point count, and run advances by that count.
    int const n = static_cast<int>(vals()[r]);
    std::vector<POINT> const pts = device_points(run, n, t);
    run += n;
    // A single-point run is drawn as one pixel.
    if (n == 1) {
      SetPixel(dc, pts[0].x, pts[0].y, c);
    } else if (n > 1 && filled && n > 2) {
      Polyline(dc, pts.data(), n);  // part of the path
    } else if (n > 1) {
      qdc.SetColor(c, false);
      qdc.Polyline(pts.data(), n);
    }
  }
  if (filled) {
    EndPath(dc);
    // The path is closed off before it is stroked and filled with the adopted brush.
    StrokeAndFillPath(dc);
  }
}

void Dw_Draw_Lines_Sets::draw(HDC dc, Gk_Tran const& t) {
  COLORREF const c = display_colour(color());
  auto draw_runs = [&] {
    Gk_Pt const* run = points();
    for (unsigned long r = 0; r < ptset_count(); ++r) {
      int const n = static_cast<int>(vals()[r]);
      std::vector<POINT> const pts = device_points(run, n, t);
      run += n;
      if (n == 1)
        SetPixel(dc, pts[0].x, pts[0].y, c);
      else if (n > 1)
        Polyline(dc, pts.data(), n);
    }
  };
  // An unfilled node draws its runs once. A filled one builds the path, fills it, and then draws
  // its runs again as an outline.
  if (!is_filled()) {
    draw_runs();
    return;
  }
  {
    platform::ScopedBrush brush(dc, fill_brush(*this, c), platform::ScopedBrush::kAdopt);
    // The fill pen uses the raw colour, while the outline after it uses the background-adjusted
    // colour.
    platform::ScopedPen pen(dc, PS_SOLID, 0, static_cast<COLORREF>(color()));
    BeginPath(dc);
    draw_runs();
    EndPath(dc);
    StrokeAndFillPath(dc);
  }
  platform::ScopedPen outline(dc, PS_SOLID, 0, c);
  draw_runs();
}

void Dw_Draw_Lines_Sets::build_rect() {
  // Nothing is set while there are no runs or no points.
  if (ptset_count() == 0 || pts_count() == 0) return;
  set_rect(Gk_Rect(points(), static_cast<int>(pts_count())));
}

bool Dw_Draw_Lines_Sets::pick(Gk_Pt const& cursor, Gk_Pt& hit, double tolerance) {
  return snap(cursor, hit, tolerance);
}

// ---- filled polygon ---------------------------------------------------------------

Dw_Draw_Solid::Dw_Draw_Solid(Gk_Pt* points, int n, long colour, Dw_Drawable* owner) {
  if (n > 0 && points != nullptr) init(n, points);
  drawable(owner);
  color(colour);
}

void Dw_Draw_Solid::draw(Gk_Qdc& qdc, Gk_Tran const& t) {
  // Zero or two corners draw nothing. Otherwise the first point is appended to close the polygon.
  if (count() == 2 || count() == 0) return;
  std::vector<POINT> pts = device_points(points(), count(), t);
  pts.push_back(pts.front());
  qdc.Polygon(pts.data(), static_cast<int>(pts.size()), 1, static_cast<COLORREF>(color()));
}

void Dw_Draw_Solid::draw(HDC dc, Gk_Tran const& t) {
  if (count() == 2 || count() == 0) return;
  COLORREF const c = display_colour(color());
  std::vector<POINT> pts = device_points(points(), count(), t);
  pts.push_back(pts.front());
  int const n = static_cast<int>(pts.size());
  {
    platform::ScopedBrush brush(dc, fill_brush(*this, c), platform::ScopedBrush::kAdopt);
    platform::ScopedPen pen(dc, PS_SOLID, 0, c);
    BeginPath(dc);
    Polyline(dc, pts.data(), n);
    EndPath(dc);
    StrokeAndFillPath(dc);
  }
  platform::ScopedPen outline(dc, PS_SOLID, 0, c);
  Polyline(dc, pts.data(), n);
}

void Dw_Draw_Solid::build_rect() {
  if (count() > 0) set_rect(bounds(points(), count()));
}

bool Dw_Draw_Solid::pick(Gk_Pt const& cursor, Gk_Pt&, double) {
  // Only the interior counts, and the hit point and tolerance are not used.
  return count() > 0 && is_pos_in_region(cursor, points(), count());
}

// ---- picture ---------------------------------------------------------------------

Dw_Draw_Image::Dw_Draw_Image(CxImage* picture, Gk_Pt& centre, double height, double width,
                             double third, Dw_Drawable* owner)
    : picture_(picture), centre_(centre), height_(height), width_(width), third_(third) {
  drawable(owner);
}

void Dw_Draw_Image::draw(HDC dc, Gk_Tran const& t) {
  if (picture_ == nullptr || dc == nullptr) return;
  Gk_Pt const c = centre_ * t;
  // The picture's size scales with the view, and device_coordinate clamps each edge.
  double const s = t.scaling();
  double const half_w = s * width_ / 2;
  double const half_h = s * height_ / 2;
  using display_detail::device_coordinate;
  RECT const box{device_coordinate(c.x() - half_w), device_coordinate(c.y() - half_h),
                 device_coordinate(c.x() + half_w), device_coordinate(c.y() + half_h)};
  picture_->Draw(dc, box, nullptr, false);
}

void Dw_Draw_Image::draw(Gk_Qdc& qdc, Gk_Tran const& t) {
  draw(qdc.GetDC(), t);
}

void Dw_Draw_Image::build_rect() {
  // The rectangle is in drawing units, with the top edge at centre y plus half the height.
  set_rect(Gk_Rect(Gk_Pt(centre_.x() - width_ / 2, centre_.y() + height_ / 2, 0.0),
                   Gk_Pt(centre_.x() + width_ / 2, centre_.y() - height_ / 2, 0.0)));
}

// ---- transformed child -------------------------------------------------------------

Dw_Draw_Trans::Dw_Draw_Trans(Gk_Tran const& t, Dw_Draw_Node* child, long colour, Dw_Drawable* owner)
    : child_(child), tran_(t) {
  drawable(owner);
  color(colour);
}

void Dw_Draw_Trans::draw(Gk_Qdc& qdc, Gk_Tran const& t) {
  // The child is drawn with tran_ composed with the view transform t.
  if (child_ != nullptr) child_->draw(qdc, tran_ * t);
}

void Dw_Draw_Trans::draw(HDC dc, Gk_Tran const& t) {
  if (child_ != nullptr) child_->draw(dc, tran_ * t);
}

void Dw_Draw_Trans::build_rect() {
  if (child_ == nullptr) return;
  // The child's rectangle is built on demand. A child that still has none leaves this node's
  // rectangle unset.
  if (child_->rect() == nullptr) child_->build_rect();
  if (child_->rect() == nullptr) return;
  Gk_Rect r(child_->rect()->lt(), child_->rect()->rb());
  r.translate(tran_);
  set_rect(r);
}

// ---- group of children -------------------------------------------------------------

void Dw_Draw_Nodes::draw(Gk_Qdc& qdc, Gk_Tran const& t) {
  for (Dw_Draw_Node* n = node_list_.head(); n != nullptr; n = n->next()) n->draw(qdc, t);
}

void Dw_Draw_Nodes::draw(HDC dc, Gk_Tran const& t) {
  node_list_.draw(dc, t);
}

void Dw_Draw_Nodes::build_rect() {
  // This is the union of the children's rectangles. Children without one are skipped, and if none
  // has one, nothing is set.
  std::unique_ptr<Gk_Rect> all;
  for (Dw_Draw_Node* n = node_list_.head(); n != nullptr; n = n->next()) {
    if (n->rect() == nullptr) n->build_rect();
    if (n->rect() == nullptr) continue;
    if (all == nullptr)
      all = std::make_unique<Gk_Rect>(n->rect()->lt(), n->rect()->rb());
    else
      all->union_rect(*n->rect());
  }
  if (all != nullptr) set_rect(*all);
}

bool Dw_Draw_Nodes::pick(Gk_Pt const& cursor, Gk_Pt& hit, double tolerance) {
  // Children are tried in list order, and the first hit wins.
  for (Dw_Draw_Node* n = node_list_.head(); n != nullptr; n = n->next())
    if (n->pick(cursor, hit, tolerance)) return true;
  return false;
}
