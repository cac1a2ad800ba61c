#include "crossing_graph.h"

#include <algorithm>
#include <cmath>

#include "contour_rules.h"
#include "geomkit/planar/planar_helpers.h"
#include "planar_math.h"
#include "segment_index.h"

namespace gk_planar {

namespace {

// Squared distance from p to the segment a–b in the plane.
double segment_distance_sq(const Gk_Pt& p, const Gk_Pt& a, const Gk_Pt& b) {
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double len_sq = dx * dx + dy * dy;
  double t = len_sq > 0.0 ? ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / len_sq : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = a.x() + t * dx - p.x(), ey = a.y() + t * dy - p.y();
  return ex * ex + ey * ey;
}

// The order in which a segment of the search keeps the points on it (by
// x, then by y among points less than resabs apart in x).
bool comes_before(const Gk_Pt& a, const Gk_Pt& b) {
  return a.x() < b.x() || (std::fabs(a.x() - b.x()) < resabs && a.y() < b.y());
}

// Whether that order sorts pts as they lie along their segment, one way or
// the other (it need not, for steep segments and points close in x).
bool kept_in_order(const std::vector<Gk_Pt>& pts) {
  bool forwards = true, backwards = true;
  for (size_t i = 0; i < pts.size(); ++i) {
    for (size_t j = i + 1; j < pts.size(); ++j) {
      const bool ij = comes_before(pts[i], pts[j]), ji = comes_before(pts[j], pts[i]);
      forwards = forwards && ij && !ji;
      backwards = backwards && ji && !ij;
    }
  }
  return forwards || backwards;
}

// Turns closer than this (radians) count as overlapping: the search would
// merge relations within resabs of each other.
constexpr double kAngleGap = 10.0 * 1e-6;

}  // namespace

bool CrossingGraph::build() {
  const double margin = box_margin(rings_.scale());
  return check_rings(margin) && find_crossings(margin) && crossings_apart(margin) && mark_rings() &&
         order_crossing_relations();
}

bool CrossingGraph::check_rings(double margin) const {
  const double margin_sq = margin * margin;
  for (int r = 0; r < rings_.ring_count(); ++r) {
    const int n = rings_.end(r) - rings_.begin(r);
    if (n == 1 || n == 2) return false;
    for (int v = rings_.begin(r); v < rings_.end(r); ++v) {
      const Gk_Pt& before = rings_.point(rings_.prev(v));
      const Gk_Pt& a = rings_.point(v);
      const Gk_Pt& b = rings_.point(rings_.next(v));
      if (a.z() != 0.0) return false;
      // Repeated points and vertices on a neighbouring segment.
      if (std::fmax(std::fabs(b.x() - a.x()), std::fabs(b.y() - a.y())) <= margin) return false;
      // At a turn of less than a right angle, a neighbour near the other
      // segment, or both relations of the vertex in one direction.
      const Gk_Vec u = before - a, w = b - a;
      const double dot = u.x() * w.x() + u.y() * w.y();
      if (dot > 0.0 &&
          (segment_distance_sq(before, a, b) <= margin_sq ||
           segment_distance_sq(b, before, a) <= margin_sq ||
           std::fabs(cross_z(u, w)) <= kAngleGap * std::sqrt(xy_len_sq(u) * xy_len_sq(w)))) {
        return false;
      }
    }
  }
  return true;
}

bool CrossingGraph::find_crossings(double margin) {
  const double margin_sq = margin * margin;
  crossings_.clear();
  near_.clear();
  // A midpoint of a segment on the other one, with room to spare.
  const double slack = margin;
  auto near_on = [&](int seg, int other) {
    const Gk_Pt& a = rings_.point(seg);
    const Gk_Pt& b = rings_.point(rings_.next(seg));
    const Gk_Pt& c = rings_.point(other);
    const Gk_Pt& d = rings_.point(rings_.next(other));
    for (const Gk_Pt& m : {a + (b - a) / 2.0, b + (a - b) / 2.0}) {
      if (in_box(m, c, d, slack) &&
          std::fabs((m.x() - c.x()) * (d.y() - c.y()) - (m.y() - c.y()) * (d.x() - c.x())) <
              2.0 * kOnLineCross) {
        return true;
      }
    }
    return false;
  };
  const bool found = rings_.for_each_near_pair(margin, [&](int s, int t) {
    const Gk_Pt& a1 = rings_.point(s);
    const Gk_Pt& a2 = rings_.point(rings_.next(s));
    const Gk_Pt& b1 = rings_.point(t);
    const Gk_Pt& b2 = rings_.point(rings_.next(t));
    // A vertex on or near the other segment: the search would find points
    // there that merge.
    if (segment_distance_sq(a1, b1, b2) <= margin_sq ||
        segment_distance_sq(a2, b1, b2) <= margin_sq ||
        segment_distance_sq(b1, a1, a2) <= margin_sq ||
        segment_distance_sq(b2, a1, a2) <= margin_sq) {
      return false;
    }
    Gk_Pt x;
    if (two_segments_intersection(a1, a2, b1, b2, x)) {
      crossings_.push_back({s, t, Gk_Pt(x.x(), x.y(), 0.0)});
    }
    const int rs = rings_.ring_of(s), rt = rings_.ring_of(t);
    if (rs != rt && near_on(s, t)) near_.emplace_back(s, rt);
    if (rs != rt && near_on(t, s)) near_.emplace_back(t, rs);
    return true;
  });
  std::sort(near_.begin(), near_.end());
  return found;
}

bool CrossingGraph::midpoint_near(int seg, int ring) const {
  return !near_.empty() &&
         std::binary_search(near_.begin(), near_.end(), std::make_pair(seg, ring));
}

int CrossingGraph::chain_of(int rel) const {
  const int e = rel % 2 == 0 ? rel / 2 : prev_position(rel / 2);
  const int r = ring_of_position(e);
  const auto begin = crossing_positions_.begin();
  auto at = std::upper_bound(begin, crossing_positions_.end(), e);
  if (at != begin && *(at - 1) >= ring_pos_[r]) return static_cast<int>(at - 1 - begin);
  // Before the ring's first crossing: the run from its last one, round.
  at = std::lower_bound(begin, crossing_positions_.end(), ring_pos_[r + 1]);
  if (at != begin && *(at - 1) >= ring_pos_[r]) return static_cast<int>(at - 1 - begin);
  return static_cast<int>(crossing_positions_.size()) + r;
}

bool CrossingGraph::crossings_apart(double margin) const {
  std::vector<int> by_x(crossings_.size());
  for (size_t i = 0; i < by_x.size(); ++i) by_x[i] = static_cast<int>(i);
  std::sort(by_x.begin(), by_x.end(),
            [&](int a, int b) { return crossings_[a].at.x() < crossings_[b].at.x(); });
  for (size_t i = 0; i < by_x.size(); ++i) {
    const Gk_Pt& p = crossings_[by_x[i]].at;
    for (size_t j = i + 1; j < by_x.size() && crossings_[by_x[j]].at.x() - p.x() <= margin; ++j) {
      if (std::fabs(crossings_[by_x[j]].at.y() - p.y()) <= margin) return false;
    }
  }
  return true;
}

bool CrossingGraph::mark_rings() {
  const int vertices = rings_.size();
  const int k = static_cast<int>(crossings_.size());
  // The crossings on each segment, in order along it.
  std::vector<std::pair<int, int>> on;  // segment, crossing
  on.reserve(2 * crossings_.size());
  for (int c = 0; c < k; ++c) {
    on.emplace_back(crossings_[c].s, c);
    on.emplace_back(crossings_[c].t, c);
  }
  auto along = [&](int seg, int c) {
    const Gk_Pt& a = rings_.point(seg);
    const Gk_Vec d = rings_.point(rings_.next(seg)) - a;
    return (crossings_[c].at.x() - a.x()) * d.x() + (crossings_[c].at.y() - a.y()) * d.y();
  };
  std::sort(on.begin(), on.end(), [&](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first
                              : along(a.first, a.second) < along(b.first, b.second);
  });
  std::vector<Gk_Pt> line;
  for (size_t i = 0; i < on.size();) {
    const int seg = on[i].first;
    line.assign(1, rings_.point(seg));
    for (; i < on.size() && on[i].first == seg; ++i) line.push_back(crossings_[on[i].second].at);
    line.push_back(rings_.point(rings_.next(seg)));
    if (!kept_in_order(line)) return false;
  }
  seq_.clear();
  seq_.reserve(static_cast<size_t>(vertices + 2 * k));
  pos_ring_.clear();
  pos_ring_.reserve(static_cast<size_t>(vertices + 2 * k));
  on_segment_.clear();
  crossing_positions_.clear();
  ring_pos_.assign(1, 0);
  size_t at = 0;
  for (int r = 0; r < rings_.ring_count(); ++r) {
    for (int v = rings_.begin(r); v < rings_.end(r); ++v) {
      seq_.push_back(v);
      pos_ring_.push_back(r);
      for (; at < on.size() && on[at].first == v; ++at) {
        Crossing& c = crossings_[on[at].second];
        const int i = c.pos[0] < 0 ? 0 : 1;
        c.pos[i] = static_cast<int>(seq_.size());
        c.seg[i] = v;
        c.ring[i] = r;
        on_segment_.push_back(v);
        crossing_positions_.push_back(static_cast<int>(seq_.size()));
        seq_.push_back(vertices + on[at].second);
        pos_ring_.push_back(r);
      }
    }
    ring_pos_.push_back(static_cast<int>(seq_.size()));
  }
  return true;
}

int CrossingGraph::vertex_position(int v) const {
  return v + static_cast<int>(std::lower_bound(on_segment_.begin(), on_segment_.end(), v) -
                              on_segment_.begin());
}

int CrossingGraph::segment_of(int rel) const {
  const int p = rel % 2 == 0 ? rel / 2 : prev_position(rel / 2);
  const int node = seq_[p];
  if (!is_crossing(node)) return node;
  const Crossing& c = crossings_[node - rings_.size()];
  return p == c.pos[0] ? c.seg[0] : c.seg[1];
}

bool CrossingGraph::order_crossing_relations() {
  for (Crossing& c : crossings_) {
    std::pair<double, int> rels[4];
    int n = 0;
    for (int rel : {2 * c.pos[0], 2 * c.pos[0] + 1, 2 * c.pos[1], 2 * c.pos[1] + 1}) {
      rels[n++] = {relation_angle(c.at, node_point(to_node(rel))), rel};
    }
    std::sort(rels, rels + 4);
    for (int i = 0; i < 4; ++i) {
      if (i > 0 && rels[i].first - rels[i - 1].first < kAngleGap) return false;
      c.angles[i] = rels[i].first;
      c.rels[i] = rels[i].second;
    }
  }
  return true;
}

int CrossingGraph::relations_of(int node, int pos, int* rels, double* angles) const {
  if (is_crossing(node)) {
    const Crossing& c = crossings_[node - rings_.size()];
    std::copy_n(c.rels, 4, rels);
    std::copy_n(c.angles, 4, angles);
    return 4;
  }
  const Gk_Pt& p = node_point(node);
  const double forwards = relation_angle(p, node_point(to_node(2 * pos)));
  const double backwards = relation_angle(p, node_point(to_node(2 * pos + 1)));
  const bool forwards_first = forwards < backwards;
  rels[0] = forwards_first ? 2 * pos : 2 * pos + 1;
  rels[1] = forwards_first ? 2 * pos + 1 : 2 * pos;
  angles[0] = forwards_first ? forwards : backwards;
  angles[1] = forwards_first ? backwards : forwards;
  return 2;
}

Gk_Loop* CrossingGraph::make_loop(const std::vector<int>& nodes) const {
  auto* loop = new Gk_Loop;
  for (int n : nodes) loop->add(node_point(n));
  loop->closed(true);
  return loop;
}

namespace {

// The points of a crossing graph from the right, the upper first at equal
// x: the chains of the rings (strictly monotone in x) and the crossings,
// merged.
class RightToLeft {
 public:
  explicit RightToLeft(const CrossingGraph& graph) : graph_(graph) {
    const LoopRings& rings = graph.rings();
    for (const LoopRings::Chain& c : rings.chains()) {
      const bool rising = rings.point(c.first).x() < rings.point(c.last).x();
      add(rising ? c.last : c.first, rising ? -1 : 1, rising ? c.first - 1 : c.last + 1, false);
    }
    for (int n = rings.size(); n < graph.node_count(); ++n) crossings_.push_back(n);
    std::sort(crossings_.begin(), crossings_.end(),
              [&](int a, int b) { return later(graph.node_point(b), graph.node_point(a)); });
    if (!crossings_.empty()) add(0, 1, static_cast<int>(crossings_.size()), true);
    std::make_heap(heads_.begin(), heads_.end(), Later{});
  }
  bool next(int& node) {
    if (heads_.empty()) return false;
    // The head taken last stays out of the heap while it comes first.
    if (!out_) {
      std::pop_heap(heads_.begin(), heads_.end(), Later{});
      out_ = true;
    }
    Head& h = heads_.back();
    node = node_at(h, h.at);
    h.at += h.step;
    if (h.at == h.end) {
      heads_.pop_back();
      out_ = false;
    } else {
      h.p = &graph_.node_point(node_at(h, h.at));
      if (heads_.size() > 1 && later(*h.p, *heads_.front().p)) {
        std::push_heap(heads_.begin(), heads_.end(), Later{});
        out_ = false;
      }
    }
    return true;
  }

 private:
  struct Head {
    const Gk_Pt* p;
    int at, step, end;
    bool of_crossings;
  };
  // a after b: further left, or as far and lower.
  static bool later(const Gk_Pt& a, const Gk_Pt& b) {
    return a.x() != b.x() ? a.x() < b.x() : a.y() < b.y();
  }
  struct Later {
    bool operator()(const Head& a, const Head& b) const { return later(*a.p, *b.p); }
  };
  int node_at(const Head& h, int at) const { return h.of_crossings ? crossings_[at] : at; }
  void add(int at, int step, int end, bool of_crossings) {
    Head h{nullptr, at, step, end, of_crossings};
    h.p = &graph_.node_point(node_at(h, at));
    heads_.push_back(h);
  }

  const CrossingGraph& graph_;
  std::vector<int> crossings_;
  std::vector<Head> heads_;  // a heap, but for the last one while out_
  bool out_ = false;
};

}  // namespace

void CrossingGraph::search(Walk kind, const std::function<bool(const Face&)>& found) {
  const int k = static_cast<int>(crossings_.size());
  used_.assign(static_cast<size_t>(relation_count()), 0);
  crossing_index_.assign(static_cast<size_t>(2 * k), 0);  // walk, index
  crossing_walked_.assign(static_cast<size_t>(4 * k), 0);
  walk_id_ = 0;
  path_nodes_.reserve(seq_.size() + 1);
  path_rels_.reserve(seq_.size() + 1);
  RightToLeft order(*this);
  bool stop = false;
  int p = 0;
  while (!stop && order.next(p)) {
    const int pos = is_crossing(p) ? -1 : vertex_position(p);
    if (pos >= 0 && used_[2 * pos] && used_[2 * pos + 1]) continue;
    int rels[4];
    double angles[4];
    const int n = relations_of(p, pos, rels, angles);
    for (int i = 0; i < n && !stop; ++i) {
      if (!in_start_range(angles[i]) || used_[rels[i]]) continue;
      walk(kind, p, rels[i], found, stop);
    }
  }
}

void CrossingGraph::use_all_relations(int pos) {
  const int node = seq_[pos];
  if (is_crossing(node)) {
    for (int rel : crossings_[node - rings_.size()].rels) used_[rel] = 1;
  } else {
    used_[2 * pos] = used_[2 * pos + 1] = 1;
  }
}

// One walk of the contour search from relation r0 of p0. The search
// remembers every point and relation on the way; here only the crossings
// need it: a walk that closes or turns back into itself does so first at a
// crossing or at p0, as a vertex has one way on.
bool CrossingGraph::walk(Walk kind, int p0, int r0, const std::function<bool(const Face&)>& found,
                         bool& stop) {
  const int id = ++walk_id_;
  auto seen = [&](int node) {  // the index of a crossing on the path, or −1
    const int c = node - rings_.size();
    return c >= 0 && crossing_index_[2 * c] == id ? crossing_index_[2 * c + 1] : -1;
  };
  auto mark = [&](int node, int index) {
    const int c = node - rings_.size();
    if (c >= 0 && crossing_index_[2 * c] != id) {
      crossing_index_[2 * c] = id;
      crossing_index_[2 * c + 1] = index;
    }
  };
  path_nodes_.assign(1, r0 / 2);  // positions
  path_rels_.assign(1, r0);
  mark(p0, 0);
  auto walked = [&](int node, int slot) {  // true when taken before
    int& w = crossing_walked_[4 * (node - rings_.size()) + slot];
    const bool before = w == id;
    w = id;
    return before;
  };
  if (is_crossing(p0)) {
    const int* rels = crossings_[p0 - rings_.size()].rels;
    walked(p0, static_cast<int>(std::find(rels, rels + 4, r0) - rels));
  }
  const double x0 = node_point(p0).x();
  int r = r0;
  while (!used_[r]) {
    const int tp = target(r);
    const int q = seq_[tp];
    if (node_point(q).x() > x0) return false;
    if (kind == Walk::kMax && q == p0) {
      if (path_nodes_.size() >= 3) {
        face_nodes_.clear();
        for (int pos : path_nodes_) face_nodes_.push_back(seq_[pos]);
        face_rels_.assign(path_rels_.begin() + 1, path_rels_.end());
        face_rels_.push_back(r);
        stop = found(Face{face_nodes_, face_rels_});
        for (int pos : path_nodes_) use_all_relations(pos);
      }
      return true;
    }
    const int f = q == p0 ? 0 : seen(q);
    if (kind == Walk::kMin && f >= 0) {
      if (static_cast<int>(path_nodes_.size()) - f > 2) {
        face_nodes_.clear();
        for (size_t i = static_cast<size_t>(f); i < path_nodes_.size(); ++i) {
          face_nodes_.push_back(seq_[path_nodes_[i]]);
        }
        face_rels_.assign(path_rels_.begin() + f + 1, path_rels_.end());
        face_rels_.push_back(r);
        stop = found(Face{face_nodes_, face_rels_});
      }
      for (int rel : path_rels_) used_[rel] = 1;
      return true;
    }
    mark(q, static_cast<int>(path_nodes_.size()));
    path_nodes_.push_back(tp);
    path_rels_.push_back(r);
    if (!is_crossing(q)) {
      r = 2 * tp + r % 2;  // a vertex has one way on
      continue;
    }
    const int* rels = crossings_[q - rings_.size()].rels;
    const int i = static_cast<int>(std::find(rels, rels + 4, 2 * tp + 1 - r % 2) - rels);
    const int slot = kind == Walk::kMax ? (i + 1) % 4 : (i + 3) % 4;
    r = rels[slot];
    if (walked(q, slot)) return false;
  }
  return false;
}

}  // namespace gk_planar
