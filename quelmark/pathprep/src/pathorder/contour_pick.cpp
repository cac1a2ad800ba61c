// Picking the next contour from a list: its start vertex, its direction and
// where the head is after it.
#include <cstddef>

#include "cadcore/curves/geom.h"
#include "pathorder/path_edits.h"
#include "pathprep/pathorder/contour_nest.h"

namespace pathorder {
namespace {

// A closed contour without leads may start at any vertex.
bool free_start(Dw_Geom const& g) {
  return g.IsClosed() && !has_leads(g);
}

// The vertex the head enters a closed contour at, with the search asked for.
int entry_vertex(Gk_Pt_Set const& path, Gk_Pt const& c, bool farthest, double& d) {
  return farthest ? farthest_vertex(path, c, d) : nearest_vertex(path, c, d);
}

// Restarts, turns or reverses the chosen path and moves c to where the head
// is taken to be after it: the start of a closed contour, the end of an open one.
void prepare_path(Dw_Geom& g, int vertex, bool from_end, bool stDir, Gk_Pt& c) {
  Gk_Pt_Set& path = g.edge_New();
  int const n = path.count();
  if (n == 0) return;
  Gk_Pt const from = c;
  if (g.IsClosed()) {
    restart_closed_path(path, vertex);
    c = path[0];
    if (stDir && !has_leads(g)) choose_closed_direction(path, from);
    return;
  }
  if (from_end) reverse_path(path);
  c = path[n - 1];
}

}  // namespace
}  // namespace pathorder

void CContourNest::PickNext(std::vector<int>& candidates, Gk_Pt& c, std::vector<int>& picked,
                            bool stDir, bool start) {
  if (candidates.empty()) return;
  if (candidates.size() == 1)
    pick_single(candidates, c, picked, stDir, start);
  else
    pick_nearest(candidates, c, picked, stDir, start);
}

void CContourNest::pick_nearest(std::vector<int>& candidates, Gk_Pt& c, std::vector<int>& picked,
                                bool stDir, bool start) {
  bool const gap = Bjianxi != 0;
  double best = 1e9;
  size_t chosen = 0;  // nothing measurable: the first candidate
  int vertex = 0;
  bool from_end = false;
  auto const offer = [&](double d, size_t i, int v, bool end) {
    if (d < best) {
      best = d;
      chosen = i;
      vertex = v;
      from_end = end;
    }
  };
  for (size_t i = 0; i < candidates.size(); ++i) {
    Dw_Geom& g = *node(candidates[i])->contour;
    Gk_Pt_Set const& path = g.edge_New();
    int const n = path.count();
    if (n == 0) continue;
    if (pathorder::free_start(g) && (start || gap)) {
      double d = 0.0;
      int const v = pathorder::entry_vertex(path, c, gap, d);
      offer(d, i, v, false);
    } else if (g.IsClosed() || !stDir || pathorder::has_leads(g)) {
      offer(pathorder::dist(c, path[0]), i, 0, false);
    } else {
      offer(pathorder::dist(c, path[0]), i, 0, false);
      offer(pathorder::dist(c, path[n - 1]), i, 0, true);
    }
  }
  int const idx = candidates[chosen];
  pathorder::prepare_path(*node(idx)->contour, vertex, from_end, stDir, c);
  candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(chosen));
  picked.push_back(idx);
}

void CContourNest::pick_single(std::vector<int>& candidates, Gk_Pt& c, std::vector<int>& picked,
                               bool stDir, bool start) {
  int const idx = candidates.front();
  Dw_Geom& g = *node(idx)->contour;
  Gk_Pt_Set const& path = g.edge_New();
  int const n = path.count();
  bool const gap = Bjianxi != 0;
  int vertex = 0;
  bool from_end = false;
  if (n > 0 && pathorder::free_start(g) && n < 10000 && (gap || start)) {
    double d = 0.0;
    vertex = pathorder::entry_vertex(path, c, gap, d);
  } else if (n > 0 && !g.IsClosed() && stDir && !pathorder::has_leads(g)) {
    from_end = pathorder::dist(c, path[n - 1]) < pathorder::dist(c, path[0]);
  }
  pathorder::prepare_path(g, vertex, from_end, stDir, c);
  candidates.clear();
  picked.push_back(idx);
}

void CContourNest::OrderSubtree(ContourNode* node, Gk_Pt& c, std::vector<ContourNode*>& out,
                                PathSortParam const& options) {
  if (node == nullptr) return;
  // Depth first without recursion: a nest may be as deep as it has contours.
  struct Frame {
    ContourNode* node;
    std::vector<int> order;  // the children, in the order they are cut
    size_t next = 0;
  };
  std::vector<Frame> stack;
  auto const enter = [&](ContourNode* n) {
    Frame f{n, {}, 0};
    std::vector<int> rest = n->children;
    Gk_Pt const saved = c;  // choosing the order does not move the head
    while (!rest.empty()) PickNext(rest, c, f.order, options.StDir, options.Start);
    c = saved;
    stack.push_back(std::move(f));
  };
  enter(node);
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next < top.order.size()) {
      enter(this->node(top.order[top.next++]));
      continue;
    }
    ContourNode* const n = top.node;
    stack.pop_back();
    if (n->visited) continue;
    std::vector<int> one{n->index};
    std::vector<int> taken;
    PickNext(one, c, taken, options.StDir, options.Start);
    out.push_back(n);
  }
}

void CContourNest::append_leftovers(Gk_Pt& c, PathSortParam const& options) {
  std::vector<int> rest;
  for (auto const& n : nodes_)
    if (n->parent != -2 && !n->visited) rest.push_back(n->index);
  std::vector<int> picked;
  while (!rest.empty()) PickNext(rest, c, picked, options.StDir, options.Start);
  for (int i : picked) {
    node(i)->visited = true;
    result_.push_back(node(i)->contour);
  }
}
