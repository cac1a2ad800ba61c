// Loop booleans and cutting by loops, built on the contour search.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "geomkit/library/library_utils.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/lists/point_set.h"
#include "geomkit/planar/contour_search.h"
#include "geomkit/planar/loop.h"
#include "geomkit/planar/planar_algorithms.h"
#include "geomkit/planar/planar_helpers.h"

namespace {

// Walks exactly count() nodes from head, so the ring comes out open, with no repeated first point.
std::vector<Gk_Pt> ring_of(const Gk_Loop& loop) {
  std::vector<Gk_Pt> pts;
  Gk_Loop_Node* n = loop.head();
  for (long i = 0; n != nullptr && i < loop.count(); ++i, n = n->next()) pts.push_back(n->point());
  return pts;
}

struct LoopBox {
  Gk_Pt lt, rb;
  explicit LoopBox(const Gk_Loop& l) { l.get_rect_pos(lt, rb); }
  bool inside(const LoopBox& o) const {  // this box within o, borders included
    return lt.x() >= o.lt.x() && rb.x() <= o.rb.x() && rb.y() >= o.rb.y() && lt.y() <= o.lt.y();
  }
};

// Every node of inner in or on outer.
bool nodes_in(const Gk_Loop& inner, const Gk_Loop& outer) {
  for (const Gk_Pt& p : ring_of(inner)) {
    // Points on outer's edges (code 2) count as in.
    if (outer.is_pt_in_loop(p) == 0) return false;
  }
  return true;
}

// The crossing of edge a1–a2 with b1–b2 as the booleans count it: shared end
// points, the corner of an axis-parallel pair, else the crossing of the lines
// within both boxes widened by resmch.
bool edge_crossing(const Gk_Pt& a1, const Gk_Pt& a2, const Gk_Pt& b1, const Gk_Pt& b2, Gk_Pt& x) {
  // End points are matched first, b1 before b2, and the matched b end is returned.
  for (const Gk_Pt& e : {b1, b2}) {
    if (same_point(a1, e, resabs) || same_point(a2, e, resabs)) {
      x = e;
      return true;
    }
  }
  auto within = [](const Gk_Pt& p, const Gk_Pt& s, const Gk_Pt& t) {
    return p.x() >= std::min(s.x(), t.x()) - resmch && p.x() <= std::max(s.x(), t.x()) + resmch &&
           p.y() >= std::min(s.y(), t.y()) - resmch && p.y() <= std::max(s.y(), t.y()) + resmch;
  };
  const bool a_vertical = std::fabs(a1.x() - a2.x()) < resabs;
  const bool a_horizontal = std::fabs(a1.y() - a2.y()) < resabs;
  const bool b_vertical = std::fabs(b1.x() - b2.x()) < resabs;
  const bool b_horizontal = std::fabs(b1.y() - b2.y()) < resabs;
  // A vertical edge against a horizontal one meets at their corner, which counts only when it lies
  // inside both widened boxes.
  if ((a_vertical && b_horizontal) || (a_horizontal && b_vertical)) {
    x = a_vertical ? Gk_Pt(a1.x(), b1.y(), 0.0) : Gk_Pt(b1.x(), a1.y(), 0.0);
    return within(x, a1, a2) && within(x, b1, b2);
  }
  const Gk_Vec da = a2 - a1, db = b2 - b1;
  // An edge shorter than resabs has no direction and gives no crossing.
  if (da.len() < resabs || db.len() < resabs) return false;
  Gk_Pt p;
  if (!api_dw_lines_intersection(a1, Gk_Uvec(da.x(), da.y(), 0.0), b1, Gk_Uvec(db.x(), db.y(), 0.0),
                                 p)) {
    return false;
  }
  x = Gk_Pt(p.x(), p.y(), 0.0);
  // z is set to 0; widening both boxes by resmch keeps a crossing at an end point from being lost
  // to rounding.
  return within(x, a1, a2) && within(x, b1, b2);
}

// A copy of ring with every crossing against other inserted as a flag-1
// point, in order along each edge.
std::vector<std::pair<Gk_Pt, int>> marked_ring(const std::vector<Gk_Pt>& ring,
                                               const std::vector<Gk_Pt>& other) {
  // E.g. an edge from (0,0) to (4,0) crossed at x=3 and at x=1 gives (0,0) with flag 0, then (1,0)
  // and (3,0) with flag 1.
  std::vector<std::pair<Gk_Pt, int>> out;
  const size_t n = ring.size(), m = other.size();
  for (size_t i = 0; i < n; ++i) {
    const Gk_Pt& a = ring[i];
    // The ring wraps, so its last edge runs from the last point back to the first.
    const Gk_Pt& b = ring[(i + 1) % n];
    out.emplace_back(a, 0);
    std::vector<std::pair<double, Gk_Pt>> hits;
    for (size_t j = 0; j < m; ++j) {
      Gk_Pt x;
      if (edge_crossing(a, b, other[j], other[(j + 1) % m], x)) {
        hits.emplace_back((x - a).len(), x);
      }
    }
    // Hits are ordered by distance from a, so the inserted points follow the edge direction.
    std::sort(hits.begin(), hits.end(),
              [](const auto& p, const auto& q) { return p.first < q.first; });
    for (const auto& h : hits) {
      if (same_point(h.second, a, resabs)) {
        out.back().second = 1;  // the vertex itself is a crossing
      } else if (!same_point(h.second, b, resabs)) {
        out.emplace_back(h.second, 1);
      }
    }
  }
  return out;
}

// The parts of a marked ring between consecutive crossings.
std::vector<std::vector<Gk_Pt>> split_at_marks(const std::vector<std::pair<Gk_Pt, int>>& ring) {
  std::vector<std::vector<Gk_Pt>> parts;
  const size_t n = ring.size();
  // The walk starts at the first flagged point, so each part runs from one crossing to the next; a
  // ring with no crossing gives no parts.
  size_t start = n;
  for (size_t i = 0; i < n; ++i) {
    if (ring[i].second == 1) {
      start = i;
      break;
    }
  }
  if (start == n) return parts;
  std::vector<Gk_Pt> part{ring[start].first};
  // k runs up to n so the walk wraps back to start, whose flag closes the last part; e.g. flags at
  // 1 and 3 in five points give parts 1–2–3 and 3–4–0–1.
  for (size_t k = 1; k <= n; ++k) {
    const auto& [p, flag] = ring[(start + k) % n];
    part.push_back(p);
    if (flag == 1) {
      parts.push_back(part);
      part = {p};
    }
  }
  return parts;
}

// The midpoint of the middle edge of a part: a point of it away from its
// ends.
Gk_Pt part_probe(const std::vector<Gk_Pt>& part) {
  // The part needs at least two points: two give the midpoint of the only edge, three give the
  // midpoint of the second edge.
  const size_t i = (part.size() - 1) / 2;
  return part[i] + (part[i + 1] - part[i]) / 2.0;
}

// Requires the same count and every point of a found in b within resabs; order and direction are
// not compared, so a face walked either way matches.
bool same_ring(const Gk_Loop& a, const Gk_Loop& b) {
  if (a.count() != b.count()) return false;
  int index = 0;
  for (const Gk_Pt& p : ring_of(a)) {
    if (b.find_point(p, index) == nullptr) return false;
  }
  return true;
}

}  // namespace

int Gk_Loop::intersection(const Gk_Loop& other, Gk_Void_List& out) const {
  const LoopBox mine(*this), theirs(other);
  // Apart along x or y, whichever loop comes first.
  if (mine.rb.x() <= theirs.lt.x() || mine.lt.y() <= theirs.rb.y() ||
      theirs.rb.x() <= mine.lt.x() || theirs.lt.y() <= mine.rb.y()) {
    return 0;
  }
  // Returns 1 when other lies inside this and 2 when this lies inside other; both the box and the
  // nodes must agree.
  if (theirs.inside(mine) && nodes_in(other, *this)) return 1;
  if (mine.inside(theirs) && nodes_in(*this, other)) return 2;

  const std::vector<Gk_Pt> a = ring_of(*this), b = ring_of(other);
  std::vector<std::unique_ptr<Gk_Pt_List>> parts;
  // keep collects the boundary parts of one ring that lie in or on the other loop, judged by a
  // probe point, as point lists owned by parts.
  auto keep = [&](const std::vector<Gk_Pt>& ring, const std::vector<Gk_Pt>& against,
                  const Gk_Loop& against_loop) {
    for (const auto& part : split_at_marks(marked_ring(ring, against))) {
      if (part.size() < 2 || against_loop.is_pt_in_loop(part_probe(part)) == 0) continue;
      auto list = std::make_unique<Gk_Pt_List>();
      for (const Gk_Pt& p : part) list->add_tail(p);
      parts.push_back(std::move(list));
    }
  };
  keep(a, b, other);
  keep(b, a, *this);
  // The search holds raw pointers into parts, which is declared earlier and so outlives it.
  Gk_Search_Loops search;
  for (auto& p : parts) search.input_list().add(p.get());
  // Every search in this file runs in the same order: fill the input, turn it into segments, init,
  // then search.
  search.ptlist2segments();
  search.init();
  search.search_min_loops();
  // Each face may be walked both ways: deliver it once.
  std::vector<Gk_Loop*> found;
  for (Gk_Void_Node* n = search.result_list().head(); n != nullptr; n = n->next()) {
    auto* r = static_cast<Gk_Loop*>(n->entity());
    // Faces with area under resabs, or with any edge midpoint outside either loop, are dropped.
    if (r->area() < resabs || r->is_in_loop(*this) == 0 || r->is_in_loop(other) == 0) continue;
    if (std::any_of(found.begin(), found.end(), [&](Gk_Loop* f) { return same_ring(*f, *r); })) {
      continue;
    }
    found.push_back(r);
    // out gets a new loop copied from the search result, not the result object itself.
    out.add(new Gk_Loop(*r));
  }
  // 3 means the loops overlap; out may still receive no faces.
  return 3;
}

Gk_Loop* Gk_Loop::create_union_loop(const Gk_Loop& other) const {
  Gk_Search_Loops search;
  // input_list takes non-const pointers, hence the casts.
  search.input_list().add(const_cast<Gk_Loop*>(&other));
  search.input_list().add(const_cast<Gk_Loop*>(this));
  search.loop2segments();
  search.init();
  search.search_max_loops(1);  // only the first outline is wanted
  auto* first = static_cast<Gk_Loop*>(search.result_list().first());
  // Returns null when the search finds no outline.
  return first != nullptr ? new Gk_Loop(*first) : nullptr;
}

Gk_Loop* Gk_Loop::cut_by_loop(const Gk_Loop& other) const {
  // other is copied, so the search gets a non-const loop without a cast.
  Gk_Loop cutter(other);
  Gk_Search_Loops search;
  search.input_list().add(&cutter);
  search.input_list().add(const_cast<Gk_Loop*>(this));
  search.loop2segments();
  search.init();
  // The first face inside this loop and not inside the cutter; the walks
  // stop there.
  const Gk_Loop* found = nullptr;
  // found points into the search's own result, so it is copied before the search goes out of
  // scope.
  search.search_min_loops([&](const Gk_Loop& r) {
    if (r.is_in_loop(*this) != 0 && r.is_in_loop(cutter) == 0) found = &r;
    return found != nullptr;
  });
  return found != nullptr ? new Gk_Loop(*found) : nullptr;
}

// --- cutting ------------------------------------------------------------------------------

bool segment_loop_intersection(const Gk_Pt& a, const Gk_Pt& b, const Gk_Pt* pts, int n,
                               Gk_Void_List& out) {
  if (pts == nullptr || n < 2) return false;
  std::vector<Gk_Pt> hits;  // sorted by x, equal x after those already there
  for (int i = 0; i < n; ++i) {
    const Gk_Pt& e1 = pts[i];
    const Gk_Pt& e2 = pts[(i + 1) % n];
    Gk_Pt c;
    bool found = false;
    // An end point of the segment that matches either edge end counts as a crossing at that end
    // point.
    if (same_point(a, e1, resabs) || same_point(a, e2, resabs)) {
      c = a;
      found = true;
    } else if (same_point(b, e1, resabs) || same_point(b, e2, resabs)) {
      c = b;
      found = true;
    } else {
      found = edge_crossing(a, b, e1, e2, c);
    }
    if (!found) continue;
    const auto at = std::upper_bound(hits.begin(), hits.end(), c,
                                     [](const Gk_Pt& p, const Gk_Pt& q) { return p.x() < q.x(); });
    hits.insert(at, c);
  }
  if (hits.size() < 2) return false;
  // Hits pair up in x order into runs of two points; e.g. five hits give two runs, and the fifth
  // hit is not counted in them.
  const unsigned long runs = hits.size() / 2;
  std::vector<unsigned long> counts(runs, 2);
  out.add(new Gk_Pt_Sets(runs, counts.data(), hits.data()));
  return true;
}

bool cut_loop_by_loops(Gk_Loop& loop, Gk_Void_List& cutters, Gk_Void_List& out) {
  // With no cutters, out gets a copy of loop and no search is run.
  if (cutters.is_empty()) {
    out.add(new Gk_Loop(loop));
    return true;
  }
  Gk_Search_Loops search;
  search.input_list().add(&loop);
  for (Gk_Void_Node* n = cutters.head(); n != nullptr; n = n->next()) {
    auto* c = static_cast<Gk_Loop*>(n->entity());
    // Only cutters that is_intersection finds meeting loop join the search, but every cutter still
    // takes part in the inside test below.
    if (c != nullptr && loop.is_intersection(*c)) search.input_list().add(c);
  }
  search.loop2segments();
  search.init();
  search.search_min_loops();
  for (Gk_Void_Node* n = search.result_list().head(); n != nullptr; n = n->next()) {
    auto* r = static_cast<Gk_Loop*>(n->entity());
    const std::vector<Gk_Pt> ring = ring_of(*r);
    bool in_cutter = false;
    bool in_loop = false;
    // Tests each edge midpoint, from the previous vertex to vertex i. Any midpoint strictly inside
    // a cutter rejects the face, and at least one midpoint strictly inside loop is needed to keep
    // it.
    for (size_t i = 0; i < ring.size() && !in_cutter; ++i) {
      const Gk_Pt mid = ring[(i + ring.size() - 1) % ring.size()] +
                        (ring[i] - ring[(i + ring.size() - 1) % ring.size()]) / 2.0;
      for (Gk_Void_Node* c = cutters.head(); c != nullptr && !in_cutter; c = c->next()) {
        in_cutter = static_cast<Gk_Loop*>(c->entity())->is_pt_in_loop(mid) == 1;
      }
      in_loop = in_loop || loop.is_pt_in_loop(mid) == 1;
    }
    if (!in_cutter && in_loop) out.add(new Gk_Loop(*r));
  }
  return true;
}

bool cut_segment_by_loops(const Gk_Pt& a, const Gk_Pt& b, Gk_Void_List& loops, Gk_Void_List& out) {
  std::vector<Gk_Pt> pts;
  // place keeps pts sorted by x and then y, and ignores a point within resabs of one already held.
  auto place = [&](const Gk_Pt& p) {
    // Rounding can put a crossing a hair before the end point it equals:
    // any point already there within resabs keeps it out.
    for (const Gk_Pt& q : pts) {
      if (same_point(q, p, resabs)) return;
    }
    const auto at = std::upper_bound(pts.begin(), pts.end(), p, [](const Gk_Pt& u, const Gk_Pt& v) {
      return u.x() != v.x() ? u.x() < v.x() : u.y() < v.y();
    });
    pts.insert(at, p);
  };
  // a and b go in first, so a crossing at an end point is absorbed by that end point.
  place(a);
  place(b);
  for (Gk_Void_Node* n = loops.head(); n != nullptr; n = n->next()) {
    const std::vector<Gk_Pt> ring = ring_of(*static_cast<Gk_Loop*>(n->entity()));
    for (size_t i = 0; i < ring.size(); ++i) {
      Gk_Pt x;
      if (two_segments_intersection(a, b, ring[i], ring[(i + 1) % ring.size()], x)) place(x);
    }
  }
  // Consecutive sorted points become segments; e.g. a=(0,0) and b=(0,10) with crossings at y=3 and
  // y=7 give 0–3, 3–7 and 7–10. Pieces outside the loops are kept as well, and the return is false
  // in every case.
  for (size_t i = 0; i + 1 < pts.size(); ++i) out.add(new Gk_Segment(pts[i], pts[i + 1]));
  return false;
}

void cut_segments_by_loops(Gk_Void_List& loops, double angle, double spacing, Gk_Void_List& out) {
  if (loops.is_empty() || !(spacing > 0.0)) return;
  // Angles within resabs of π/4 or 3π/4 are moved by 0.00001 before the turn.
  if (std::fabs(angle - std::numbers::pi / 4.0) < resabs ||
      std::fabs(angle - 3.0 * std::numbers::pi / 4.0) < resabs) {
    angle += 0.00001;
  }
  // Rotating by π/2 − angle turns the hatch direction vertical, so every line is cut as a constant
  // x.
  const Gk_Tran turn(rotation(HALF_PI - angle, Gk_Vec(0.0, 0.0, 1.0)), Gk_Vec(0.0, 0.0, 0.0), 1.0,
                     true, false, false);
  // copies owns the turned loops, and copy_list only points at them.
  std::vector<std::unique_ptr<Gk_Loop>> copies;
  Gk_Void_List copy_list;
  for (Gk_Void_Node* n = loops.head(); n != nullptr; n = n->next()) {
    copies.push_back(std::make_unique<Gk_Loop>(*static_cast<Gk_Loop*>(n->entity())));
    copies.back()->translate(turn);
    copy_list.add(copies.back().get());
  }
  Gk_Pt lt, rb;
  if (!api_dw_get_loops_rect_pos(copy_list, lt, rb)) return;
  std::vector<Gk_Loop*> holes;
  // A copy whose edge midpoints all lie in or on another copy counts as a hole; a single loop has
  // no holes.
  if (copies.size() > 1) {
    for (auto& c : copies) {
      for (auto& d : copies) {
        if (c != d && c->is_in_loop(*d) == 1) {
          holes.push_back(c.get());
          break;
        }
      }
    }
  }
  // Gives trunc(width / spacing) + 1 lines from the left edge; e.g. width 10 and spacing 3 give
  // lines at offsets 0, 3, 6 and 9.
  const double lines = std::trunc((rb.x() - lt.x()) / spacing) + 1.0;
  Gk_Void_List parts;
  for (long i = 0; i < static_cast<long>(lines); ++i) {
    const double x = lt.x() + i * spacing;
    // Each line runs bottom to top across the whole box.
    cut_segment_by_loops(Gk_Pt(x, rb.y(), 0.0), Gk_Pt(x, lt.y(), 0.0), copy_list, parts);
  }
  Gk_Tran back = turn.inverse();  // lines move only through a non-const transform
  for (Gk_Void_Node* n = parts.head(); n != nullptr; n = n->next()) {
    auto* s = static_cast<Gk_Segment*>(n->entity());
    const Gk_Pt mid = s->middle_pos();
    // A piece is kept when its midpoint is in or on some copy and in or on no hole; holes pass the
    // first test and are removed by the second.
    bool keep = std::any_of(copies.begin(), copies.end(),
                            [&](const auto& c) { return c->is_pt_in_loop(mid) != 0; });
    for (Gk_Loop* hole : holes) {
      if (!keep) break;
      message_out("中点", mid, "", false);
      keep = hole->is_pt_in_loop(mid) == 0;
    }
    // Rejected pieces are deleted here; kept ones are turned back and passed to out.
    if (!keep) {
      delete s;
      continue;
    }
    s->translate(back);
    out.add(s);
  }
}
