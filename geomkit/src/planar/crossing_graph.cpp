#include "crossing_graph.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "contour_rules.h"
#include "geomkit/planar_helpers.h"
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
  return check_rings(margin) && find_crossings(margin) && crossings_apart(margin) &&
         mark_rings() && order_crossing_relations();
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
      if (segment_distance_sq(before, a, b) <= margin_sq ||
          segment_distance_sq(b, before, a) <= margin_sq) {
        return false;
      }
      // A turn back on itself: both relations of the vertex in one direction.
      const Gk_Vec u = before - a, w = b - a;
      const double dot = u.x() * w.x() + u.y() * w.y();
      if (dot > 0.0 && std::fabs(cross_z(u, w)) <= kAngleGap * std::sqrt(xy_len_sq(u) * xy_len_sq(w))) {
        return false;
      }
    }
  }
  return true;
}

bool CrossingGraph::find_crossings(double margin) {
  const double margin_sq = margin * margin;
  crossings_.clear();
  return rings_.for_each_near_pair(margin, [&](int s, int t) {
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
    return true;
  });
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
  node_pts_.clear();
  node_pts_.reserve(static_cast<size_t>(vertices + k));
  for (int v = 0; v < vertices; ++v) {
    node_pts_.emplace_back(rings_.point(v).x(), rings_.point(v).y(), 0.0);
  }
  for (const Crossing& c : crossings_) node_pts_.push_back(c.at);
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
    return ((crossings_[c].at.x() - a.x()) * d.x() + (crossings_[c].at.y() - a.y()) * d.y());
  };
  std::sort(on.begin(), on.end(), [&](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : along(a.first, a.second) < along(b.first, b.second);
  });
  std::vector<Gk_Pt> line;
  for (size_t i = 0; i < on.size();) {
    size_t j = i;
    line.assign(1, node_pts_[on[i].first]);
    for (; j < on.size() && on[j].first == on[i].first; ++j) line.push_back(node_pts_[vertices + on[j].second]);
    line.push_back(node_pts_[rings_.next(on[i].first)]);
    if (!kept_in_order(line)) return false;
    i = j;
  }
  const size_t positions = static_cast<size_t>(vertices + 2 * k);
  seq_.clear();
  seq_.reserve(positions);
  seg_of_pos_.clear();
  seg_of_pos_.reserve(positions);
  next_.resize(positions);
  prev_.resize(positions);
  node_pos_.assign(static_cast<size_t>(vertices + k), -1);
  crossing_pos2_.assign(static_cast<size_t>(k), -1);
  size_t at = 0;
  for (int r = 0; r < rings_.ring_count(); ++r) {
    const int first = static_cast<int>(seq_.size());
    for (int v = rings_.begin(r); v < rings_.end(r); ++v) {
      node_pos_[v] = static_cast<int>(seq_.size());
      seq_.push_back(v);
      seg_of_pos_.push_back(v);
      for (; at < on.size() && on[at].first == v; ++at) {
        const int node = vertices + on[at].second;
        (node_pos_[node] < 0 ? node_pos_[node] : crossing_pos2_[on[at].second]) =
            static_cast<int>(seq_.size());
        seq_.push_back(node);
        seg_of_pos_.push_back(v);
      }
    }
    const int last = static_cast<int>(seq_.size()) - 1;
    for (int p = first; p <= last; ++p) {
      next_[p] = p < last ? p + 1 : first;
      prev_[p] = p > first ? p - 1 : last;
    }
  }
  return true;
}

bool CrossingGraph::order_crossing_relations() {
  const int k = static_cast<int>(crossings_.size());
  crossing_rels_.resize(static_cast<size_t>(4 * k));
  crossing_angles_.resize(static_cast<size_t>(4 * k));
  for (int c = 0; c < k; ++c) {
    const int node = rings_.size() + c;
    const int p1 = node_pos_[node], p2 = crossing_pos2_[c];
    std::pair<double, int> rels[4];
    int n = 0;
    for (int rel : {2 * p1, 2 * p1 + 1, 2 * p2, 2 * p2 + 1}) {
      rels[n++] = {relation_angle(node_pts_[node], node_pts_[to_node(rel)]), rel};
    }
    std::sort(rels, rels + 4);
    for (int i = 0; i < 4; ++i) {
      if (i > 0 && rels[i].first - rels[i - 1].first < kAngleGap) return false;
      crossing_angles_[4 * c + i] = rels[i].first;
      crossing_rels_[4 * c + i] = rels[i].second;
    }
  }
  vertex_angles_.assign(static_cast<size_t>(2 * rings_.size()),
                        std::numeric_limits<double>::quiet_NaN());
  return true;
}

int CrossingGraph::relations_of(int node, int* rels) {
  if (is_crossing(node)) {
    std::copy_n(&crossing_rels_[4 * (node - rings_.size())], 4, rels);
    return 4;
  }
  double* angle = &vertex_angles_[2 * node];
  const int p = node_pos_[node];
  if (std::isnan(angle[0])) {
    angle[0] = relation_angle(node_pts_[node], node_pts_[to_node(2 * p)]);
    angle[1] = relation_angle(node_pts_[node], node_pts_[to_node(2 * p + 1)]);
  }
  const bool forwards_first = angle[0] < angle[1];
  rels[0] = forwards_first ? 2 * p : 2 * p + 1;
  rels[1] = forwards_first ? 2 * p + 1 : 2 * p;
  return 2;
}

Gk_Loop* CrossingGraph::make_loop(const std::vector<int>& nodes) const {
  auto* loop = new Gk_Loop;
  for (int n : nodes) loop->add(node_pts_[n]);
  loop->closed(true);
  return loop;
}

void CrossingGraph::search(Walk kind, const std::function<bool(const Face&)>& found) {
  const int nodes = static_cast<int>(node_pts_.size());
  used_.assign(static_cast<size_t>(relation_count()), 0);
  node_stamp_.assign(static_cast<size_t>(nodes), 0);
  node_index_.assign(static_cast<size_t>(nodes), 0);
  rel_stamp_.assign(static_cast<size_t>(relation_count()), 0);
  stamp_ = 0;
  // The points from the right, top first at equal x, as the search
  // orders them; taken one by one, as most searches end early.
  struct Start {
    double x, y;
    int node;
  };
  std::vector<Start> heap;
  heap.reserve(static_cast<size_t>(nodes));
  for (int n = 0; n < nodes; ++n) heap.push_back({node_pts_[n].x(), node_pts_[n].y(), n});
  auto lower = [](const Start& a, const Start& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; };
  std::make_heap(heap.begin(), heap.end(), lower);
  bool stop = false;
  while (!heap.empty() && !stop) {
    std::pop_heap(heap.begin(), heap.end(), lower);
    const int p = heap.back().node;
    heap.pop_back();
    if (!is_crossing(p) && used_[2 * node_pos_[p]] && used_[2 * node_pos_[p] + 1]) continue;
    int rels[4];
    const int n = relations_of(p, rels);
    for (int i = 0; i < n && !stop; ++i) {
      const double angle = is_crossing(p) ? crossing_angles_[4 * (p - rings_.size()) + i]
                                          : vertex_angles_[2 * p + rels[i] % 2];
      if (!in_start_range(angle) || used_[rels[i]]) continue;
      walk(kind, p, rels[i], found, stop);
    }
  }
}

bool CrossingGraph::walk(Walk kind, int p0, int r0, const std::function<bool(const Face&)>& found,
                         bool& stop) {
  ++stamp_;
  path_nodes_.assign(1, p0);
  path_rels_.assign(1, r0);
  node_stamp_[p0] = stamp_;
  node_index_[p0] = 0;
  rel_stamp_[r0] = stamp_;
  const double x0 = node_pts_[p0].x();
  int r = r0;
  while (!used_[r]) {
    const int tp = target(r);
    const int q = seq_[tp];
    if (node_pts_[q].x() > x0) return false;
    if (kind == Walk::kMax && q == p0) {
      if (path_nodes_.size() >= 3) {
        face_rels_.assign(path_rels_.begin() + 1, path_rels_.end());
        face_rels_.push_back(r);
        stop = found(Face{path_nodes_, face_rels_});
        // Every relation of every point on the outline.
        for (int node : path_nodes_) {
          if (is_crossing(node)) {
            for (int i = 0; i < 4; ++i) used_[crossing_rels_[4 * (node - rings_.size()) + i]] = 1;
          } else {
            used_[2 * node_pos_[node]] = used_[2 * node_pos_[node] + 1] = 1;
          }
        }
      }
      return true;
    }
    if (kind == Walk::kMin && node_stamp_[q] == stamp_) {
      const int f = node_index_[q];
      if (static_cast<int>(path_nodes_.size()) - f > 2) {
        face_nodes_.assign(path_nodes_.begin() + f, path_nodes_.end());
        face_rels_.assign(path_rels_.begin() + f + 1, path_rels_.end());
        face_rels_.push_back(r);
        stop = found(Face{face_nodes_, face_rels_});
      }
      for (int rel : path_rels_) used_[rel] = 1;
      return true;
    }
    if (node_stamp_[q] != stamp_) {
      node_stamp_[q] = stamp_;
      node_index_[q] = static_cast<int>(path_nodes_.size());
    }
    path_nodes_.push_back(q);
    path_rels_.push_back(r);
    if (is_crossing(q)) {
      const int* rels = &crossing_rels_[4 * (q - rings_.size())];
      const int back = 2 * tp + 1 - r % 2;
      const int i = static_cast<int>(std::find(rels, rels + 4, back) - rels);
      r = kind == Walk::kMax ? rels[(i + 1) % 4] : rels[(i + 3) % 4];
    } else {
      r = 2 * tp + r % 2;  // a vertex has one way on
    }
    if (rel_stamp_[r] == stamp_) return false;
    rel_stamp_[r] = stamp_;
  }
  return false;
}

}  // namespace gk_planar
