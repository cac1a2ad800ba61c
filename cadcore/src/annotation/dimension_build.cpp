// The nodes of a dimension, kind by kind.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "cadcore/annotation/dim_style.h"
#include "cadcore/annotation/dimension.h"
#include "cadcore/annotation/text_converters.h"
#include "cadcore/display/draw_nodes.h"
#include "cadcore/entities/insert.h"
#include "geomkit/library/library_globals.h"
#include "geomkit/planar/planar_helpers.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Multiplying radians by this gives degrees, e.g. π/2 × kDegree = 90.
constexpr double kDegree = 180 / std::numbers::pi;
// Fewest points of the arc between two lines.
constexpr unsigned long kFewestArcPoints = 18;
// An arc needs both its ends.
constexpr unsigned long kArcEnds = 2;
// How far off its leg's line an arc end may lie and still be on the leg.
constexpr double kOnLeg = 1e-5;

Gk_Vec unit(Gk_Vec const& v) {
  double const l = v.len();
  // A zero vector is returned as it is, which avoids dividing by zero.
  return l > 0 ? v / l : v;
}

// The direction's angle in [0, 2π).
double angle_of(Gk_Vec const& v) {
  double a = std::atan2(v.y(), v.x());
  if (a < 0) a += kTwoPi;
  // Adding 2π to a tiny negative angle can round to exactly 2π; that case is folded to 0 to keep
  // the range half-open.
  return a >= kTwoPi ? 0.0 : a;
}

Gk_Vec direction_at(double a) {
  return Gk_Vec(std::cos(a), std::sin(a), 0);
}

// v turned a quarter turn counter-clockwise (sign 1) or clockwise (−1).
Gk_Vec quarter_turn(Gk_Vec const& v, double sign) {
  // For example, (1, 0) with sign 1 becomes (0, 1), and with sign −1 becomes (0, −1).
  return Gk_Vec(-v.y() * sign, v.x() * sign, 0);
}

// Where the line through p1 along d1 meets the line through p2 along d2.
Gk_Pt crossing(Gk_Pt const& p1, Gk_Vec const& d1, Gk_Pt const& p2, Gk_Vec const& d2) {
  // det is zero for parallel lines; build_angular rejects those before calling.
  double const det = d1.x() * d2.y() - d1.y() * d2.x();
  Gk_Vec const w = p2 - p1;
  // Solves p1 + d1·s = p2 + d2·u by Cramer's rule. For example, p1 (0, 0) with d1 (1, 0) and p2
  // (2, −1) with d2 (0, 1) give det 1, s 2 and the point (2, 0).
  double const s = (w.x() * d2.y() - w.y() * d2.x()) / det;
  return p1 + d1 * s;
}

// Whether p lies on the segment ab: inside its box and off its line by less
// than the leg tolerance.
bool on_segment(Gk_Pt const& p, Gk_Pt const& a, Gk_Pt const& b) {
  // resabs widens the box, so points on an axis-parallel segment still pass.
  bool const in_box = p.x() >= std::min(a.x(), b.x()) - resabs &&
                      p.x() <= std::max(a.x(), b.x()) + resabs &&
                      p.y() >= std::min(a.y(), b.y()) - resabs &&
                      p.y() <= std::max(a.y(), b.y()) + resabs;
  // cross equals the distance from the line times |b − a|, so the kOnLeg test gets stricter for
  // longer legs.
  double const cross = (p - a).x() * (b - a).y() - (p - a).y() * (b - a).x();
  return in_box && std::abs(cross) < kOnLeg;
}

}  // namespace

// ---- node builders ----------------------------------------------------------------------

Dw_Draw_Lines_Sets* Dw_Dimension::create_dim_bounder_line_drawnode(Dw_Draw_List& list,
                                                                   Gk_Pt const& from,
                                                                   Gk_Pt const& to) {
  double const length = (to - from).len();
  // An extension shorter than resabs makes no node and returns null, and callers store that null.
  if (length < resabs) return nullptr;
  Gk_Vec const u = (to - from) / length;
  double const* r = style_->real_val();
  // For example, from (0, 0) to (0, 10) with gap 1 and extension 2: a lone point at (0, 0), then a
  // line from (0, 1) to (0, 12).
  Gk_Pt const pts[3] = {from, from + u * r[Dw_Dim_Style::kGap],
                        from + u * (length + r[Dw_Dim_Style::kExtension])};
  // Two runs: the object point on its own, which draw_key_point reads as points()[0], then the
  // drawn line.
  unsigned long const counts[2] = {1, 2};
  auto* node = new Dw_Draw_Lines_Sets(
      static_cast<long>(style_->color()[Dw_Dim_Style::kExtensionColour]), this);
  node->init(2, counts, pts);
  list.add(node);
  return node;
}

Dw_Draw_Lines_Set* Dw_Dimension::create_dim_line_drawnode(Dw_Draw_List& list, Gk_Pt const& a,
                                                          Gk_Pt const& b) {
  // A zero-length line makes no node and yields null.
  if ((b - a).len() < resabs) return nullptr;
  Gk_Pt pts[2] = {a, b};
  auto* node = new Dw_Draw_Lines_Set(
      pts, 2, static_cast<long>(style_->color()[Dw_Dim_Style::kLineColour]), this);
  list.add(node);
  return node;
}

Dw_Draw_Lines_Set* Dw_Dimension::create_dim_arc_drawnode(Dw_Draw_List& list,
                                                         Gk_Pt const& centre, double r,
                                                         double a0, double a1, unsigned long n) {
  std::vector<Gk_Pt> along(n);
  Gk_Pt* pts = along.data();
  // A count of zero or a failed arc fit gives null.
  if (n == 0 || !arc_to_ptset(centre, r, a0, a1, n, pts)) return nullptr;
  auto* node = new Dw_Draw_Lines_Set(
      pts, static_cast<int>(n), static_cast<long>(style_->color()[Dw_Dim_Style::kLineColour]),
      this);
  list.add(node);
  return node;
}

Dw_Draw_Solid* Dw_Dimension::create_dim_arrow_drawnode(Dw_Draw_List& list, Gk_Pt const& tip,
                                                       Gk_Vec const& direction) {
  double const s = style_->real_val()[Dw_Dim_Style::kArrowSize];
  Gk_Vec const d = unit(direction);
  Gk_Vec const p = unit(d * Gk_Vec(0, 0, 1));
  // The arrow is kArrowSize long and a third of that to each side. With size 3 the corners lie 3
  // back from the tip and 1 to either side.
  Gk_Pt pts[3] = {tip, tip + d * s + p * (s / 3), tip + d * s - p * (s / 3)};
  auto* node = new Dw_Draw_Solid(
      pts, 3, static_cast<long>(style_->color()[Dw_Dim_Style::kLineColour]), this);
  list.add(node);
  return node;
}

Dw_Draw_Lines_Sets* Dw_Dimension::create_dim_text_drawnode(Dw_Draw_List& list,
                                                           std::string const& text,
                                                           Gk_Pt const& at,
                                                           Gk_Vec const& direction) {
  Gk_Vec d = unit(direction);
  // The direction's angle in [0, 2π) comes from acos and is mirrored for negative y. The clamp
  // keeps rounding past ±1 from giving NaN.
  double a = std::acos(std::clamp(d.x(), -1.0, 1.0));
  if (d.y() < 0) a = kTwoPi - a;
  // Never upside down.
  if (a > std::numbers::pi / 2 && a <= 3 * std::numbers::pi / 2) {
    // Angles in (90°, 270°] turn half round so the text is never upside down. For example, 180°
    // becomes 360°, which fmod below folds to 0.
    a += std::numbers::pi;
    d = -d;
  }
  Dw_Text_Style& look = style_->text_style();
  // This overwrites the angle of the style's shared text style on every call.
  look.angle(std::fmod(a, kTwoPi));
  Gk_Vec const n = unit(d * Gk_Vec(0, 0, -1));
  // The baseline is offset kTextGap from the anchor along n.
  Gk_Pt const base = at + n * style_->real_val()[Dw_Dim_Style::kTextGap];
  auto* node = new Dw_Draw_Lines_Sets(
      static_cast<long>(style_->color()[Dw_Dim_Style::kTextColour]), this);
  // When the text build fails, the node is deleted and null is returned, and the list is left
  // unchanged.
  if (!shx_text_to_ptsets(text.c_str(), &base, &look, node, nullptr, nullptr, nullptr)) {
    delete node;
    return nullptr;
  }
  list.add(node);
  return node;
}

Dw_Draw_Lines_Sets* Dw_Dimension::deal_with_angular_dimension(Dw_Draw_List& list,
                                                              Gk_Pt const& arc_end,
                                                              Gk_Pt const& a, Gk_Pt const& b) {
  // An arc end that already lies on its leg needs no extension line.
  if (on_segment(arc_end, a, b)) return nullptr;
  // Distances along x, or along y when the arc end stands above the leg's
  // first point.
  bool const along_y = arc_end.x() == a.x();
  auto coordinate = [along_y](Gk_Pt const& p) { return along_y ? p.y() : p.x(); };
  double const e = coordinate(arc_end);
  // Starts from the leg end nearest the arc end; on a tie, a is used.
  Gk_Pt from = std::abs(coordinate(a) - e) <= std::abs(coordinate(b) - e) ? a : b;
  double const side = coordinate(from) - e;
  double const c = coordinate(centre_) - e;
  // The centre is used instead when it lies on the same side and nearer. For example, with the arc
  // end at x 5, the near leg end at 9 and the centre at 7, the extension starts at the centre.
  if (std::abs(c) < std::abs(side) && (c > 0) == (side > 0)) from = centre_;
  return create_dim_bounder_line_drawnode(list, from, arc_end);
}

// ---- the build --------------------------------------------------------------------------

void Dw_Dimension::clear_nodes() {
  // Node pointers are nulled together with the draw node, so pick and draw_key_point never read a
  // node from an earlier build.
  text_node_ = nullptr;
  ext1_node_ = ext2_node_ = nullptr;
  line_node_ = extra_node_ = nullptr;
  arrow1_node_ = arrow2_node_ = nullptr;
  draw_node(nullptr);
}

std::string Dw_Dimension::number() const {
  return style_->format(measurement_);
}

void Dw_Dimension::build_draw() {
  clear_nodes();
  // With a block insert, the insert is placed at insert_pt_, given the dimension's colours and
  // built, and no node of the dimension's own is made.
  if (insert_ != nullptr) {
    insert_->point(insert_pt_);
    insert_->general().color(general().color());
    insert_->general().display_color(general().display_color());
    insert_->build_draw();
    rect() = insert_->rect();
    return;
  }
  // Each builder adds its nodes to this list and records them in the node fields.
  auto* nodes = new Dw_Draw_Nodes();
  nodes->drawable(this);
  Dw_Draw_List& list = nodes->node_list();
  switch (kind()) {
    case kLinear:
      build_linear(list);
      break;
    case kAligned:
      build_aligned(list);
      break;
    case kAngular:
      build_angular(list);
      break;
    case kDiameter:
      build_diameter(list);
      break;
    case kRadius:
      build_radius(list);
      break;
    case kAngular3:
      build_angular3(list);
      break;
    default:
      break;
  }
  objects_.kill_all();
  draw_node(nodes);
  nodes->build_rect();
  // When the nodes give no rect, as in an empty build, rect keeps its old value.
  if (nodes->rect() != nullptr) rect() = *nodes->rect();
}

void Dw_Dimension::build_linear(Dw_Draw_List& list) {
  // Horizontal when the definition point shares an x with a measured point. For example, def (5,
  // 10), pt2 (5, 0) and pt3 (20, 0) give measurement 15 and a line at y 10 from x 5 to x 20.
  bool const horizontal = definition_pt_.x() == dim_pt2_.x() || definition_pt_.x() == dim_pt3_.x();
  Gk_Pt a, b;
  if (horizontal) {
    measurement_ = std::abs(dim_pt2_.x() - dim_pt3_.x());
    a = Gk_Pt(dim_pt2_.x(), definition_pt_.y(), 0);
    b = Gk_Pt(dim_pt3_.x(), definition_pt_.y(), 0);
  } else {
    // Otherwise the y difference is measured, with the line at the definition point's x.
    measurement_ = std::abs(dim_pt2_.y() - dim_pt3_.y());
    a = Gk_Pt(definition_pt_.x(), dim_pt2_.y(), 0);
    b = Gk_Pt(definition_pt_.x(), dim_pt3_.y(), 0);
  }
  ext1_node_ = create_dim_bounder_line_drawnode(list, dim_pt2_, a);
  ext2_node_ = create_dim_bounder_line_drawnode(list, dim_pt3_, b);
  line_node_ = create_dim_line_drawnode(list, a, b);
  // Each arrow's tip is at one end, and its body lies along the line toward the other end.
  arrow1_node_ = create_dim_arrow_drawnode(list, a, b - a);
  arrow2_node_ = create_dim_arrow_drawnode(list, b, a - b);
  text_node_ = create_dim_text_drawnode(list, number(), text_mid_,
                                        horizontal ? Gk_Vec(1, 0, 0) : Gk_Vec(0, 1, 0));
}

void Dw_Dimension::build_aligned(Dw_Draw_List& list) {
  // A stored nonzero measurement is kept; only 0 is recomputed as the distance between the two
  // points.
  if (measurement_ == 0) measurement_ = (dim_pt2_ - dim_pt3_).len();
  // Shifting the definition point by pt2 − pt3 makes the dimension line parallel to pt3→pt2, equal
  // in length, and passing through the definition point.
  Gk_Pt const far_end = definition_pt_ + (dim_pt2_ - dim_pt3_);
  ext1_node_ = create_dim_bounder_line_drawnode(list, dim_pt2_, far_end);
  ext2_node_ = create_dim_bounder_line_drawnode(list, dim_pt3_, definition_pt_);
  line_node_ = create_dim_line_drawnode(list, far_end, definition_pt_);
  arrow1_node_ = create_dim_arrow_drawnode(list, far_end, definition_pt_ - far_end);
  arrow2_node_ = create_dim_arrow_drawnode(list, definition_pt_, far_end - definition_pt_);
  text_node_ = create_dim_text_drawnode(list, number(), text_mid_, definition_pt_ - far_end);
}

void Dw_Dimension::build_angle_arc(Dw_Draw_List& list, Gk_Pt const& centre, double r, double a0,
                                   double a1, unsigned long n) {
  // The sweep in degrees: a0 = 0 and a1 = π/2 give 90.
  measurement_ = (a1 - a0) * kDegree;
  line_node_ = create_dim_arc_drawnode(list, centre, r, a0, a1, n);
  Gk_Pt const start = centre + direction_at(a0) * r;
  Gk_Pt const end = centre + direction_at(a1) * r;
  // Overwrites any stored text_mid_ with the arc point at the mid angle.
  text_mid_ = centre + direction_at((a0 + a1) / 2) * r;
  // The quarter turns give tangents that point into the arc from each end.
  arrow1_node_ = create_dim_arrow_drawnode(list, start, quarter_turn(direction_at(a0), 1));
  arrow2_node_ = create_dim_arrow_drawnode(list, end, quarter_turn(direction_at(a1), -1));
  text_node_ = create_dim_text_drawnode(list, number(), text_mid_, start - end);
}

void Dw_Dimension::build_angular(Dw_Draw_List& list) {
  // The first line runs from pt3 toward pt2, the second from the definition point toward pt4.
  Gk_Vec const d1 = unit(dim_pt2_ - dim_pt3_);
  Gk_Vec const d2 = unit(dim_pt4_ - definition_pt_);
  // Equal or opposite directions, and any zero cross product, mean parallel lines with no
  // crossing, so nothing is built.
  if ((d1 - d2).len() == 0 || (d1 + d2).len() == 0) return;
  if (d1.x() * d2.y() - d1.y() * d2.x() == 0) return;
  centre_ = crossing(dim_pt2_, d1, definition_pt_, d2);
  double const r = (arcdef_pt_ - centre_).len();
  // The four directions of the two lines bound four sectors; the arc point
  // picks one (a point on a bounding direction belongs to the sector that
  // starts there).
  struct Bound {
    double angle;
    int leg;
  };
  std::array<Bound, 4> bounds = {Bound{angle_of(d1), 1}, Bound{angle_of(-d1), 1},
                                 Bound{angle_of(d2), 2}, Bound{angle_of(-d2), 2}};
  std::sort(bounds.begin(), bounds.end(),
            [](Bound const& x, Bound const& y) { return x.angle < y.angle; });
  double const at = angle_of(arcdef_pt_ - centre_);
  // first stays 3 when the arc angle is below all four bounds, which is the sector that wraps past
  // 0.
  std::size_t first = 3;  // also the sector across angle 0
  for (std::size_t i = 0; i < 4; ++i)
    if (at >= bounds[i].angle) first = i;
  Bound const start = bounds[first];
  Bound const stop = bounds[(first + 1) % 4];
  double const from = start.angle;
  // For example, bounds at 30°, 120°, 210° and 300° with the arc at 10° give first 3, from 300°
  // and to 390°.
  double const to = first == 3 ? stop.angle + kTwoPi : stop.angle;
  unsigned long const n =
      std::max(kFewestArcPoints, static_cast<unsigned long>((to - from) * kDegree / 3));
  build_angle_arc(list, centre_, r, from, to, n);
  Gk_Pt const arc_start = centre_ + direction_at(from) * r;
  Gk_Pt const arc_end = centre_ + direction_at(to) * r;
  // The arc end on a bound from the first leg receives the first leg's extension.
  Gk_Pt const on_first = start.leg == 1 ? arc_start : arc_end;
  Gk_Pt const on_second = start.leg == 1 ? arc_end : arc_start;
  ext1_node_ = deal_with_angular_dimension(list, on_first, dim_pt2_, dim_pt3_);
  ext2_node_ = deal_with_angular_dimension(list, on_second, dim_pt4_, definition_pt_);
}

Gk_Pt Dw_Dimension::circle_text_start(std::string const& text, bool outside) {
  Gk_Vec const v = text_mid_ - definition_pt_;
  bool const rising = v.x() > 0 || (v.x() == 0 && v.y() > 0);
  bool const falling = v.x() < 0 || (v.x() == 0 && v.y() < 0);
  // Outside text is moved only when it lies right of the centre (or straight above); inside text
  // only when it lies left (or straight below).
  if (outside ? !rising : !falling) return text_mid_;
  Dw_Text_Style& look = style_->text_style();
  // Width is measured with the angle at 0; create_dim_text_drawnode sets the angle again
  // afterwards.
  look.angle(0);
  // The scratch node is used only to get the extent.
  Dw_Draw_Lines_Sets scratch;
  Gk_Rect extent;
  if (!shx_text_to_ptsets(text.c_str(), &text_mid_, &look, &scratch, &extent, nullptr, nullptr))
    return text_mid_;
  double const width = extent.rb().x() - extent.lt().x();
  // The start shifts by the text width along the centre-to-text line: toward the centre when
  // outside, away from it when inside.
  return outside ? text_mid_ - unit(v) * width : text_mid_ + unit(v) * width;
}

void Dw_Dimension::build_diameter(Dw_Draw_List& list) {
  measurement_ = (dim_pt4_ - definition_pt_).len();
  double const t = (text_mid_ - definition_pt_).len();
  // Text lying exactly on the circle builds nothing.
  if (t == measurement_) return;
  bool const outside = t > measurement_;
  // Outside and inside use different escapes ahead of the number.
  std::string const text = (outside ? "%%C" : "\\U+2205") + number();
  if (outside) {
    arrow1_node_ = create_dim_arrow_drawnode(list, definition_pt_, definition_pt_ - dim_pt4_);
    arrow2_node_ = create_dim_arrow_drawnode(list, dim_pt4_, dim_pt4_ - definition_pt_);
    line_node_ = create_dim_line_drawnode(list, text_mid_, definition_pt_);
    double const s = style_->real_val()[Dw_Dim_Style::kArrowSize];
    // Adds a stub of twice the arrow size, running from the definition point away from pt4.
    extra_node_ = create_dim_line_drawnode(
        list, definition_pt_, definition_pt_ + unit(definition_pt_ - dim_pt4_) * (2 * s));
  } else {
    // Inside, one arrow at pt4 points toward the text along a single leader.
    arrow1_node_ = create_dim_arrow_drawnode(list, dim_pt4_, text_mid_ - dim_pt4_);
    line_node_ = create_dim_line_drawnode(list, text_mid_, dim_pt4_);
  }
  text_node_ = create_dim_text_drawnode(list, text, circle_text_start(text, outside),
                                        dim_pt4_ - definition_pt_);
}

void Dw_Dimension::build_radius(Dw_Draw_List& list) {
  measurement_ = (dim_pt4_ - definition_pt_).len();
  double const t = (text_mid_ - definition_pt_).len();
  // Text lying exactly on the circle builds nothing.
  if (t == measurement_) return;
  bool const outside = measurement_ < t;
  // Outside, the leader runs from the definition point out to the text, and the arrow at pt4
  // points outward.
  if (outside) {
    line_node_ = create_dim_line_drawnode(list, definition_pt_, text_mid_);
    arrow1_node_ = create_dim_arrow_drawnode(list, dim_pt4_, dim_pt4_ - definition_pt_);
  } else {
    line_node_ = create_dim_line_drawnode(list, text_mid_, dim_pt4_);
    arrow1_node_ = create_dim_arrow_drawnode(list, dim_pt4_, definition_pt_ - dim_pt4_);
  }
  std::string const text = "R" + number();
  text_node_ = create_dim_text_drawnode(list, text, circle_text_start(text, outside),
                                        dim_pt4_ - definition_pt_);
}

void Dw_Dimension::build_angular3(Dw_Draw_List& list) {
  Gk_Pt const& vertex = dim_pt4_;
  // Angles of both legs and of the arc point, as seen from the vertex pt4.
  double const first = angle_of(dim_pt2_ - vertex);
  double const second = angle_of(dim_pt3_ - vertex);
  double const at = angle_of(definition_pt_ - vertex);
  // Counter-clockwise turn from one angle to the other, in [0, 2π).
  auto ccw = [](double from, double to) {
    double d = to - from;
    return d < 0 ? d + kTwoPi : d;
  };
  // For example, legs at 0° and 90° with the point at 45° give start 0° and sweep 90°; the point
  // at 200° gives start 90° and sweep 270°.
  bool const between = ccw(first, at) < ccw(first, second);
  double const a0 = between ? first : second;
  double const sweep = between ? ccw(first, second) : ccw(second, first);
  centre_ = vertex;
  double const r = (definition_pt_ - vertex).len();
  // At least the two ends, and otherwise about one point per 3°.
  unsigned long const n = std::max(kArcEnds, static_cast<unsigned long>(sweep * kDegree / 3));
  build_angle_arc(list, vertex, r, a0, a0 + sweep, n);
  Gk_Pt const arc_start = vertex + direction_at(a0) * r;
  Gk_Pt const arc_end = vertex + direction_at(a0 + sweep) * r;
  // Each leg point is joined to the arc end on its own leg, and which end that is depends on which
  // way the sweep runs.
  ext1_node_ = create_dim_bounder_line_drawnode(list, dim_pt2_, between ? arc_start : arc_end);
  ext2_node_ = create_dim_bounder_line_drawnode(list, dim_pt3_, between ? arc_end : arc_start);
}
