// The pattern engine: families of parallel lines from the definition lines,
// laid over the loops' box and cut at the loops.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "annotation/hatch_line_text.h"
#include "annotation/pattern_family.h"
#include "cadcore/entities/hatch_type.h"
#include "cadcore/text/line_type.h"
#include "cadcore/undo/undo_redo.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/lists/point_set.h"
#include "geomkit/lists/rect.h"
#include "geomkit/planar/loop.h"

namespace {

using hatch_detail::hatch_field;
using hatch_detail::line_text;

// Opposite signs, each clear of the line: the loop passes across it.
bool across(double before, double after) {
  // A zero on either side is not a crossing: (−1, 0) answers false.
  return (before < 0.0 && after > 0.0) || (before > 0.0 && after < 0.0);
}

// The vertices of a loop in ring order, repeats of a vertex dropped.
std::vector<Gk_Pt> ring_of(Gk_Loop const& loop) {
  std::vector<Gk_Pt> out;
  Gk_Loop_Node* n = loop.head();
  for (long i = 0; n != nullptr && i < loop.count(); ++i, n = n->next())
    if (out.empty() || !same_point(out.back(), n->point(), resabs)) out.push_back(n->point());
  while (out.size() > 1 && same_point(out.back(), out.front(), resabs)) out.pop_back();
  return out;
}

}  // namespace

// ---- definition lines ---------------------------------------------------------------

double Dw_Hatch_Type::get_line_angle(Dw_String& line) {
  // Field 0 is in degrees and the pattern angle in radians. For example, 45 with angle π gives
  // 225, which folds to 45 with flag(1) set.
  double a = hatch_field(line_text(line), 0) + angle() * 180.0 / std::numbers::pi;
  // Whole turns of huge angles at once: one at a time would never end.
  if (a >= 360.0 * 1024.0) a = std::fmod(a, 360.0);
  while (a >= 360.0) a -= 360.0;
  if (a >= 180.0) {
    flag(1);
    return a - 180.0;
  }
  flag(0);
  return a;
}

Gk_Pt Dw_Hatch_Type::get_offset_pt(Dw_String& line) {
  std::string const text = line_text(line);
  double const x = hatch_field(text, 1), y = hatch_field(text, 2);
  // The offset turns with the pattern: (1, 0) at angle π/2 becomes (0, 1).
  double const c = std::cos(angle()), s = std::sin(angle());
  return {x * c - y * s, x * s + y * c, 0.0};
}

Gk_Pt Dw_Hatch_Type::get_cur_offset_pt(Dw_String& line) {
  std::string const text = line_text(line);
  // The step between lines is returned as read, without the pattern's turn.
  return {hatch_field(text, 3), hatch_field(text, 4), 0.0};
}

Dw_Line_Type* Dw_Hatch_Type::get_line_type(Dw_String& line, Gk_Void_List&) {
  std::string const text = line_text(line);
  std::vector<double> dashes;
  hatch_detail::Hatch_Line parsed;
  // Dashes come from a line that parses completely; a line that fails to parse, like one without
  // dashes, gets a solid pattern.
  if (hatch_detail::parse_hatch_line(text, parsed)) dashes = parsed.dashes;
  // A solid line still needs a pattern to be laid out with.
  if (dashes.empty()) dashes = {1.0, 0.0};
  if (reversed() != 0) std::reverse(dashes.begin(), dashes.end());
  // Recording is paused around the allocation and then restored to its saved state.
  short const saved = api_rec_cmd_pause();
  // A new type is made on each call, and the caller owns it.
  auto* type = new Dw_Line_Type;
  api_rec_cmd_continue(saved);
  type->name("name1");
  type->desc("sample");
  type->scale(scale());
  double length = 0.0;
  for (double d : dashes) {
    type->linetype_loop().add(new Dw_Linetype_Node(d, 1.0, 0.0, 0.0, 0.0, 0, 0));
    // The pattern length sums absolute values: {0.5, -0.25} gives 0.75.
    length += std::fabs(d);
  }
  type->pattern_length(length);
  return type;
}

void Dw_Hatch_Type::get_loops_max_rect(Gk_Rect& rect, Gk_Void_List& loops) {
  // With no non-null loop, rect is left as it was.
  bool first = true;
  for (Gk_Void_Node* n = loops.head(); n != nullptr; n = n->next()) {
    auto* loop = static_cast<Gk_Loop*>(n->entity());
    if (loop == nullptr) continue;
    if (loop->rect() == nullptr) loop->build_rect();
    if (first) {
      rect.set_two_points(loop->rect()->lt(), loop->rect()->rb());
      first = false;
    } else {
      rect.union_rect(*loop->rect());
    }
  }
}

double Dw_Hatch_Type::get_max_length(Gk_Void_List& loops) {
  Gk_Rect box;
  get_loops_max_rect(box, loops);
  // This is the distance from the origin to the box's lt corner: lt (3, 4) gives 5.
  return (box.lt() - Gk_Pt(0.0, 0.0, 0.0)).len();
}

// ---- segments and loops --------------------------------------------------------------

bool Dw_Hatch_Type::is_on_segment_My(Gk_Pt& p, Gk_Pt& a, Gk_Pt& b) {
  constexpr double kEdge = 0.0001;
  bool const in_box =
      p.x() >= std::min(a.x(), b.x()) - kEdge && p.x() <= std::max(a.x(), b.x()) + kEdge &&
      p.y() >= std::min(a.y(), b.y()) - kEdge && p.y() <= std::max(a.y(), b.y()) + kEdge;
  if (!in_box) return false;
  Gk_Vec const ap = p - a, ab = b - a;
  // The cross product is not normalised, so the 1e-6 bound tightens as the segment gets longer.
  return std::fabs(ap.x() * ab.y() - ap.y() * ab.x()) < 1e-6;
}

bool Dw_Hatch_Type::two_segments_intersection_My(Gk_Pt const& a, Gk_Pt const& b, Gk_Pt const& c,
                                                 Gk_Pt const& d, Gk_Pt& out) {
  // Shared endpoints answer first, even for segments that overlap along their length.
  if (same_point(a, c, resabs) || same_point(a, d, resabs)) {
    out = a;
    return true;
  }
  if (same_point(b, c, resabs) || same_point(b, d, resabs)) {
    out = b;
    return true;
  }
  constexpr double kApart = 1e-7;
  if (std::max(a.x(), b.x()) < std::min(c.x(), d.x()) - kApart ||
      std::max(c.x(), d.x()) < std::min(a.x(), b.x()) - kApart ||
      std::max(a.y(), b.y()) < std::min(c.y(), d.y()) - kApart ||
      std::max(c.y(), d.y()) < std::min(a.y(), b.y()) - kApart)
    return false;
  Gk_Vec const u = b - a, v = d - c;
  double const lu = u.len(), lv = v.len();
  if (lu == 0.0 || lv == 0.0) return false;
  double const cross = (u.x() * v.y() - u.y() * v.x()) / (lu * lv);
  // Collinear segments are treated as parallel and never meet here.
  if (std::fabs(cross) < resnor) return false;  // parallel
  Gk_Vec const w = c - a;
  // For example a (0,0), b (2,0), c (1,−1), d (1,1) gives t = 2 / 4 = 0.5, so p is (1, 0).
  double const t = (w.x() * v.y() - w.y() * v.x()) / (u.x() * v.y() - u.y() * v.x());
  Gk_Pt const p = a + u * t;
  auto inside = [&](Gk_Pt const& e, Gk_Pt const& f) {
    return p.x() >= std::min(e.x(), f.x()) - resmch && p.x() <= std::max(e.x(), f.x()) + resmch &&
           p.y() >= std::min(e.y(), f.y()) - resmch && p.y() <= std::max(e.y(), f.y()) + resmch;
  };
  if (!inside(a, b) || !inside(c, d)) return false;
  out = p;
  return true;
}

void Dw_Hatch_Type::GetInteractPt(Gk_Pt segment[2], Gk_Pt_List& out, Gk_Loop* loop) {
  if (loop == nullptr) return;
  if (loop->rect() == nullptr) loop->build_rect();
  Gk_Rect const& box = *loop->rect();
  // The corners run lb, rb, rt, lt, so each pair of neighbours is one side of the box.
  Gk_Pt const corners[4] = {box.lb(), Gk_Pt(box.rb().x(), box.rb().y(), 0.0), box.rt(),
                            Gk_Pt(box.lt().x(), box.lt().y(), 0.0)};
  bool meets_box = false;
  for (int i = 0; i < 4 && !meets_box; ++i) {
    Gk_Pt hit;
    meets_box =
        two_segments_intersection_My(segment[0], segment[1], corners[i], corners[(i + 1) % 4], hit);
  }
  // The loop is skipped unless the segment meets one of its box's four sides.
  if (!meets_box) return;

  std::vector<Gk_Pt> v = ring_of(*loop);
  int const n = static_cast<int>(v.size());
  if (n < 2) return;
  Gk_Pt& s0 = segment[0];
  Gk_Pt& s1 = segment[1];
  Gk_Vec const along = s1 - s0;
  // Which side of the segment's line each vertex lies on; |d| below the
  // on-segment test's bound means on the line.
  constexpr double kOn = 1e-6;
  std::vector<double> side(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    Gk_Vec const w = v[static_cast<std::size_t>(i)] - s0;
    double const d = w.x() * along.y() - w.y() * along.x();
    side[static_cast<std::size_t>(i)] = std::fabs(d) < kOn ? 0.0 : d;
  }
  // Indexes wrap both ways: with n 4, at(-1) is v[3] and at(4) is v[0].
  auto at = [&](int i) -> Gk_Pt& { return v[static_cast<std::size_t>(((i % n) + n) % n)]; };
  auto side_of = [&](int i) { return side[static_cast<std::size_t>(((i % n) + n) % n)]; };
  auto on = [&](int i) { return side_of(i) == 0.0 && is_on_segment_My(at(i), s0, s1); };
  // Side i runs from vertex i to vertex i + 1.
  auto along_s = [&](int i) {
    Gk_Vec const e = at(i + 1) - at(i);
    double const l = e.len() * along.len();
    // A side lies along the segment when it is parallel within resnor and its start vertex is on
    // the segment.
    return l > 0.0 && std::fabs((e.x() * along.y() - e.y() * along.x()) / l) < resnor && on(i);
  };
  for (int i = 0; i < n; ++i) {
    // A side clear of the line on one side cannot meet the segment.
    if ((side_of(i) > 0.0 && side_of(i + 1) > 0.0) || (side_of(i) < 0.0 && side_of(i + 1) < 0.0))
      continue;
    if (along_s(i)) {
      // The loop runs along the segment here: once, if it passes across.
      if (across(side_of(i - 1), side_of(i + 2))) out.add_if_absent(at(i));
      continue;
    }
    // A side that reaches the line without a vertex on the segment is cut with the ordinary
    // segment test.
    bool const start_on = on(i), end_on = on(i + 1);
    if (!start_on && !end_on) {
      Gk_Pt hit;
      if (two_segments_intersection_My(s0, s1, at(i), at(i + 1), hit)) out.add_if_absent(hit);
      continue;
    }
    // A vertex on the segment counts once where the loop passes across,
    // never where it only touches.
    if (start_on && !along_s(i - 1) && across(side_of(i - 1), side_of(i + 1)))
      out.add_if_absent(at(i));
    // A vertex is checked both as the end of one side and as the start of the next; add_if_absent
    // keeps it from being added twice.
    if (end_on && !along_s(i + 1) && across(side_of(i), side_of(i + 2)))
      out.add_if_absent(at(i + 1));
  }
}

// ---- the engine ---------------------------------------------------------------------------

bool Dw_Hatch_Type::render_loops_to_ptsets_list(Gk_Void_List& loops, Gk_Void_List& work,
                                                Gk_Void_List& out, int) {
  // This answers false only when there are no loops.
  if (loops.is_empty()) return false;
  for (Gk_Void_Node* n = loops.head(); n != nullptr; n = n->next())
    if (auto* loop = static_cast<Gk_Loop*>(n->entity())) loop->build_rect();
  Gk_Rect box;
  get_loops_max_rect(box, loops);
  for (Gk_Void_Node* n = string_list().head(); n != nullptr; n = n->next()) {
    auto* line = static_cast<Dw_String*>(n->entity());
    hatch_detail::Hatch_Line parsed;
    // A definition line that does not parse fully adds no family.
    if (line == nullptr || !hatch_detail::parse_hatch_line(line_text(*line), parsed)) continue;
    hatch_detail::Pattern_Family family;
    family.angle = get_line_angle(*line);
    family.origin = get_offset_pt(*line);
    family.step = get_cur_offset_pt(*line);
    family.scale = scale();
    // The line type is freed once its family is laid into work.
    std::unique_ptr<Dw_Line_Type> const type(get_line_type(*line, loops));
    hatch_detail::lay_family(family, *type, box, work);
  }
  for (Gk_Void_Node* n = work.head(); n != nullptr; n = n->next()) {
    auto const* laid = static_cast<Gk_Pt_Sets const*>(n->entity());
    unsigned long const count = laid != nullptr ? laid->pts_count() : 0;
    if (count < 2) continue;
    // Only the first and last points of each laid set are used: the whole line is cut against
    // every loop.
    Gk_Pt segment[2] = {laid->points()[0], laid->points()[count - 1]};
    Gk_Vec const along = segment[1] - segment[0];
    if (along.len() == 0.0) continue;
    std::vector<Gk_Pt> kept;
    for (Gk_Void_Node* l = loops.head(); l != nullptr; l = l->next()) {
      Gk_Pt_List crossings;
      GetInteractPt(segment, crossings, static_cast<Gk_Loop*>(l->entity()));
      if (crossings.count() < 2) continue;  // a loop only touched
      for (Gk_Pt_Node* p = crossings.head(); p != nullptr; p = p->next())
        kept.push_back(p->point());
    }
    if (kept.size() < 2) continue;
    // In order from the segment's first point towards its last.
    std::stable_sort(kept.begin(), kept.end(), [&](Gk_Pt const& a, Gk_Pt const& b) {
      return (a - segment[0]) % along < (b - segment[0]) % along;
    });
    unsigned long const kept_count = kept.size();
    // Each laid line yields one point set holding all of its kept crossings.
    out.add(new Gk_Pt_Sets(1, &kept_count, kept.data()));
  }
  // The sets in work are freed and the list is emptied, including any that were there before the
  // call.
  for (Gk_Void_Node* n = work.head(); n != nullptr; n = n->next())
    delete static_cast<Gk_Pt_Sets*>(n->entity());
  work.clear();
  return true;
}
