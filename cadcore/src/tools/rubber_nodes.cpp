// The shapes of rubber-band previews.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "cadcore/entities/group.h"
#include "cadcore/kernel/draw_node.h"
#include "cadcore/tools/rubber.h"
#include "display/device_point.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/splines/spline_fit.h"
#include "geomkit/surface/draw_helpers.h"
#include "geomkit/surface/qdc.h"
#include "kernel/active_settings.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/scoped_gdi.h"

namespace {

using display_detail::device_coordinate;
using display_detail::device_point;

// A drawing point mapped to device pixels, as the drawing helpers take it.
Gk_Pt on_device(Gk_Pt const& p, Gk_Tran const& t) {
  // The point is mapped through device_point and returned as a double-valued point with z 0.
  POINT const d = device_point(p, t);
  return {static_cast<double>(d.x), static_cast<double>(d.y), 0.0};
}

long setting(int index) {
  return active_settings().get_long_val(index);
}

// Consecutive points closer than the point tolerance would give the curve
// fit a zero chord to divide by.
std::vector<Gk_Pt> without_repeats(std::vector<Gk_Pt> const& pts) {
  // Only neighbours are compared, and the first of each run is kept. For example A, A, B, A gives
  // A, B, A.
  std::vector<Gk_Pt> out;
  for (Gk_Pt const& p : pts)
    if (out.empty() || !same_point(out.back(), p, resabs)) out.push_back(p);
  return out;
}

}  // namespace

// ---- base ----------------------------------------------------------------------

Dw_Rubber_Node::Dw_Rubber_Node()
    : style_(active_settings().get_short_val(Dw_System_Setting::kRubberBandPenStyle)),
      width_(active_settings().get_short_val(Dw_System_Setting::kRubberBandPenWidth)),
      colour_(setting(Dw_System_Setting::kRubberBandColour)) {}

// The base node draws nothing.
void Dw_Rubber_Node::draw(HDC, Gk_Tran const&) {}

// Overrides the pen settings that the constructor copied from the active settings.
void Dw_Rubber_Node::set_prop(int style, int width, long colour) {
  style_ = style;
  width_ = width;
  colour_ = colour;
}

// Under R2_NOTXORPEN the screen shows ~(pen ^ pixel). Over the background this pen gives ~(~c ^ bg
// ^ bg) = c. For example, with colour_ 0x00FF00 and background 0, the pen is 0xFF00FF and the
// pixel shows 0x00FF00.
long Dw_Rubber_Node::color() const {
  return (~colour_ ^ setting(Dw_System_Setting::kBackgroundColour)) & 0xFFFFFF;
}

// The same trick with the pixel colour c instead of the background: over a pixel of colour c, the
// pen shows the highlight colour.
long Dw_Rubber_Node::highlight_color(long c) const {
  return (~setting(Dw_System_Setting::kHighlightColour) ^ c) & 0xFFFFFF;
}

// ---- markers, lines and figures --------------------------------------------------

Dw_Rubber_Point::Dw_Rubber_Point(Gk_Pt p, short style, short extra)
    : point_(p), marker_(style), extra_(extra) {}

void Dw_Rubber_Point::draw(HDC dc, Gk_Tran const& t) {
  platform::ScopedPen pen(dc, style(), width(), static_cast<COLORREF>(color()));
  api_dw_draw_point(dc, on_device(point_, t), marker_, 3, 0);
}

void Dw_Rubber_Line::draw(HDC dc, Gk_Tran const& t) {
  platform::ScopedPen pen(dc, style(), width(), static_cast<COLORREF>(color()));
  api_dw_draw_line(dc, on_device(a_, t), on_device(b_, t));
}

// Takes ownership of the array. A null array gives count 0, and a negative n is clamped to 0.
Dw_Rubber_Lines::Dw_Rubber_Lines(Gk_Pt* points, int n)
    : points_(points), count_(points != nullptr ? std::max(n, 0) : 0) {}

// Vertices are the list points, then the cursor, then the first point again when close is set. For
// example, 3 points closed give 5 vertices. An empty list gives only the cursor, which draws
// nothing.
Dw_Rubber_Lines::Dw_Rubber_Lines(Gk_Pt_List& points, bool close, Gk_Pt const& last) {
  std::vector<Gk_Pt> all;
  for (Gk_Pt_Node* n = points.head(); n != nullptr; n = n->next()) all.push_back(n->point());
  all.push_back(last);
  if (close && points.head() != nullptr) all.push_back(points.head()->point());
  count_ = static_cast<int>(all.size());
  points_ = std::make_unique<Gk_Pt[]>(all.size());
  std::copy(all.begin(), all.end(), points_.get());
}

// Null entries are skipped. The closing vertex is added only when at least one real point exists.
Dw_Rubber_Lines::Dw_Rubber_Lines(Gk_Void_List& points, bool close, Gk_Pt& last) {
  std::vector<Gk_Pt> all;
  for (Gk_Void_Node* n = points.head(); n != nullptr; n = n->next())
    if (n->entity() != nullptr) all.push_back(*static_cast<Gk_Pt*>(n->entity()));
  Gk_Pt const first = all.empty() ? last : all.front();
  bool const had_points = !all.empty();
  all.push_back(last);
  if (close && had_points) all.push_back(first);
  count_ = static_cast<int>(all.size());
  points_ = std::make_unique<Gk_Pt[]>(all.size());
  std::copy(all.begin(), all.end(), points_.get());
}

// Fewer than two vertices draw nothing.
void Dw_Rubber_Lines::draw(HDC dc, Gk_Tran const& t) {
  if (points_ == nullptr || count_ < 2) return;
  std::vector<POINT> pts;
  pts.reserve(static_cast<size_t>(count_));
  for (int i = 0; i < count_; ++i) pts.push_back(device_point(points_[i], t));
  platform::ScopedPen pen(dc, style(), width(), static_cast<COLORREF>(color()));
  Polyline(dc, pts.data(), count_);
}

void Dw_Rubber_Rect::draw(HDC dc, Gk_Tran const& t) {
  platform::ScopedPen pen(dc, style(), width(), static_cast<COLORREF>(color()));
  api_dw_draw_rect(dc, on_device(a_, t), on_device(b_, t), 0.0, 0, 0);
}

// The radius is the distance to start, and end is pulled onto the circle along its ray. For
// example, centre (0,0), start (2,0) and end (0,5) give radius 2 and end (0,2). An end on the
// centre is left as given.
Dw_Rubber_Arc::Dw_Rubber_Arc(Gk_Pt centre, Gk_Pt start, Gk_Pt end)
    : centre_(centre), radius_((start - centre).len()), start_(start), end_(end) {
  Gk_Vec const ray = end - centre;
  if (ray.len() > 0.0) end_ = centre + ray * (radius_ / ray.len());
}

Dw_Rubber_Arc::Dw_Rubber_Arc(Gk_Pt centre, double radius, Gk_Pt start, Gk_Pt end, int style,
                             int width, long colour)
    : centre_(centre), radius_(radius), start_(start), end_(end) {
  set_prop(style, width, colour);
}

// draw computes the radius from start_ and centre_, scaled by the transform, because on_device
// maps only points, not lengths.
void Dw_Rubber_Arc::draw(HDC dc, Gk_Tran const& t) {
  platform::ScopedPen pen(dc, style(), width(), static_cast<COLORREF>(color()));
  double const r = (start_ - centre_).len() * t.scaling();
  api_dw_draw_arc(dc, on_device(start_, t), on_device(end_, t), on_device(centre_, t), r);
}

Dw_Rubber_Circle::Dw_Rubber_Circle(Gk_Pt const& centre, Gk_Pt const& on_circle)
    : centre_(centre), radius_((on_circle - centre).len()) {}

void Dw_Rubber_Circle::draw(HDC dc, Gk_Tran const& t) {
  platform::ScopedPen pen(dc, style(), width(), static_cast<COLORREF>(color()));
  api_dw_draw_circle(dc, on_device(centre_, t), radius_ * t.scaling(), 0);
}

Dw_Rubber_Ellipse::Dw_Rubber_Ellipse(Gk_Pt centre, double major, double minor, double rotation,
                                     double start, double end)
    : centre_(centre),
      major_(major),
      minor_(minor),
      rotation_(rotation),
      start_(start),
      end_(end) {}

// The shape is a full turn, with rotation kept in [0, 2π). A major axis of 1e-6 or less gives a
// degenerate ellipse with both axes 0. The minor axis b solves along²/a² + across²/b² = 1. For
// example, axis point (4,0) and third point (2,3) give k = 0.75 and b = √12 ≈ 3.46. A third point
// at or past the end of the major axis leaves b at 0.
Dw_Rubber_Ellipse::Dw_Rubber_Ellipse(Gk_Pt const& centre, Gk_Pt const& axis_point,
                                     Gk_Pt const& third)
    : centre_(centre), start_(0.0), end_(2 * std::numbers::pi) {
  Gk_Vec const axis = axis_point - centre;
  major_ = axis.len();
  rotation_ = std::atan2(axis.y(), axis.x());
  if (rotation_ < 0) rotation_ += 2 * std::numbers::pi;
  minor_ = 0.0;
  if (major_ <= 1e-6) {
    major_ = 0.0;
    return;
  }
  // Distances of the third point along and across the major axis.
  Gk_Vec const u = axis / major_;
  Gk_Vec const v(-u.y(), u.x(), 0.0);
  Gk_Vec const d = third - centre;
  double const along = d.x() * u.x() + d.y() * u.y();
  double const across = d.x() * v.x() + d.y() * v.y();
  double const k = 1.0 - along * along / (major_ * major_);
  if (k > 0.0) minor_ = std::sqrt(across * across / k);
}

// Only the centre goes through on_device; the axis lengths are scaled by the transform's scaling.
void Dw_Rubber_Ellipse::draw(HDC dc, Gk_Tran const& t) {
  platform::ScopedPen pen(dc, style(), width(), static_cast<COLORREF>(color()));
  double const s = t.scaling();
  api_dw_draw_ellipse(dc, on_device(centre_, t), major_ * s, minor_ * s, rotation_, 0);
}

// ---- spline --------------------------------------------------------------------------

Dw_Rubber_Spline::Dw_Rubber_Spline(Gk_Pt_List& points, Gk_Pt const& cursor, Gk_Tran const& t) {
  // An empty list leaves the node with no points, so it draws nothing.
  if (points.count() == 0) return;
  std::vector<Gk_Pt> through;
  for (Gk_Pt_Node* n = points.head(); n != nullptr; n = n->next()) through.push_back(n->point());
  Gk_Pt end = cursor;
  // A cursor on the last point would collapse the last span.
  if ((cursor - through.back()).len() < 0.1) end = Gk_Pt(cursor.x() + 0.2, cursor.y(), cursor.z());
  through.push_back(end);
  through = without_repeats(through);
  // Fewer than two distinct points cannot be fitted.
  if (through.size() < 2) return;
  Spline_fit fit(through.data(), static_cast<int>(through.size()), 4.0);
  fit.Generate();
  std::vector<Gk_Pt> curve(static_cast<size_t>(fit.GetCurveCount()));
  long index = 0;
  // GetCurve reports in index how many points it wrote. The count is clamped to the buffer before
  // resizing.
  fit.GetCurve(curve.data(), index);
  curve.resize(static_cast<size_t>(std::clamp<long>(index, 0, static_cast<long>(curve.size()))));
  points_.reserve(curve.size());
  for (Gk_Pt const& p : curve) {
    // The transform is applied once, here. draw ignores its own transform, so the curve stays
    // where this transform put it. Points that are not finite are dropped.
    Gk_Pt const q = p * t;
    if (!std::isfinite(q.x()) || !std::isfinite(q.y())) continue;
    points_.push_back({device_coordinate(q.x()), device_coordinate(q.y())});
  }
}

void Dw_Rubber_Spline::draw(HDC dc, Gk_Tran const&) {
  if (points_.size() < 2) return;
  platform::ScopedPen pen(dc, style(), width(), static_cast<COLORREF>(color()));
  Polyline(dc, points_.data(), static_cast<int>(points_.size()));
}

// ---- entities, text and display nodes ----------------------------------------------

Dw_Rubber_Entity_List::Dw_Rubber_Entity_List(Gk_Void_List& entities, Gk_Tran const& t,
                                             bool highlight)
    : entities_(entities), tran_(t), highlight_(highlight) {}

// In plain mode, entities are drawn with a solid 1-pixel pen through tran_ and then t. A group is
// opened one level, and only its drawable members are drawn. In highlight mode, each entity is
// drawn in the highlight over its own display colour, and its key points in key_colour.
void Dw_Rubber_Entity_List::draw(HDC dc, Gk_Tran const& t) {
  Gk_Qdc detached;
  if (!highlight_) {
    platform::ScopedPen pen(dc, PS_SOLID, 1, static_cast<COLORREF>(color()));
    Gk_Tran moved = tran_ * t;
    for (Gk_Void_Node* n = entities_.head(); n != nullptr; n = n->next()) {
      auto* e = static_cast<Dw_Drawable*>(n->entity());
      if (e == nullptr) continue;
      if (e->object_id() != Dw_Object::kGroup) {
        e->draw(dc, detached, moved);
        continue;
      }
      Gk_Void_List& members = static_cast<Dw_Group*>(e)->object_list();
      for (Gk_Void_Node* m = members.head(); m != nullptr; m = m->next()) {
        auto* member = static_cast<Dw_Object*>(m->entity());
        if (member != nullptr && member->is_drawable())
          static_cast<Dw_Drawable*>(member)->draw(dc, detached, moved);
      }
    }
    return;
  }
  // Under NOT-XOR over the background, this colour shows the highlight colour, as color() does.
  long const key_colour = (~setting(Dw_System_Setting::kHighlightColour) ^
                           setting(Dw_System_Setting::kBackgroundColour)) &
                          0xFFFFFF;
  Gk_Tran shown = t;
  for (Gk_Void_Node* n = entities_.head(); n != nullptr; n = n->next()) {
    auto* e = static_cast<Dw_Drawable*>(n->entity());
    if (e == nullptr) continue;
    {
      long const c = highlight_color(e->general().display_color());
      platform::ScopedPen pen(dc, style(), width(), static_cast<COLORREF>(c));
      e->draw(dc, detached, shown);
    }
    platform::ScopedPen pen(dc, style(), width(), static_cast<COLORREF>(key_colour));
    e->draw_key_point(dc, detached, shown);
  }
}

// With null text, text_ keeps its member default. Longer text is cut to kTextSize - 1 bytes. When
// the cut lands on a UTF-8 continuation byte (10xxxxxx), n steps back to that character's lead
// byte, so the whole character is dropped.
Dw_Rubber_Text::Dw_Rubber_Text(long x, long y, char const* text, long height)
    : x_(x), y_(y), height_(height) {
  if (text == nullptr) return;
  size_t n = std::min(std::strlen(text), static_cast<size_t>(kTextSize - 1));
  // Never end inside a UTF-8 character.
  if (n < std::strlen(text))
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(text_, text, n);
  text_[n] = '\0';
}

// x_ and y_ are device pixels and the transform is ignored. The text is red (0x0000FF in
// COLORREF), on an opaque background, with its bottom at y_. A font is created for each draw and
// deleted afterwards.
void Dw_Rubber_Text::draw(HDC dc, Gk_Tran const&) {
  HFONT font = CreateFontA(static_cast<int>(height_), 0, 0, 0, FW_DONTCARE, 0, 0, 0,
                           DEFAULT_CHARSET, OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS, DRAFT_QUALITY,
                           FF_MODERN | FIXED_PITCH, "宋体");
  HGDIOBJ const old_font = SelectObject(dc, font);
  int const old_mode = SetBkMode(dc, OPAQUE);
  COLORREF const old_colour = SetTextColor(dc, 0x0000FF);
  UINT const old_align = SetTextAlign(dc, TA_BOTTOM);
  TextOutA(dc, static_cast<int>(x_), static_cast<int>(y_), text_,
           static_cast<int>(std::strlen(text_)));
  // The DC may be the renderer's canvas, which keeps its settings.
  SetTextAlign(dc, old_align);
  SetTextColor(dc, old_colour);
  SetBkMode(dc, old_mode);
  SelectObject(dc, old_font);
  DeleteObject(font);
}

// A null node draws nothing. Otherwise the node's own transform is applied before t.
void Dw_Rubber_Drawnode::draw(HDC dc, Gk_Tran const& t) {
  if (node_ == nullptr) return;
  platform::ScopedPen pen(dc, style(), width(), static_cast<COLORREF>(color()));
  node_->draw(dc, tran_ * t);
}
