// Picking the next contour from a list: its start vertex, its direction and
// where the head is after it.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "cadcore/curves/geom.h"
#include "pathorder/path_edits.h"
#include "pathorder/pick_list.h"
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

// Nothing nearer than this is measurable; with no candidate below it the
// first one is taken.
constexpr double kFarthest = 1e9;

// How the head would enter a candidate from c: the distance, and the vertex
// or end it would start at. The first of equal ways counts; a path without
// points cannot be entered (d stays infinite).
struct Way {
  double d = std::numeric_limits<double>::infinity();
  int vertex = 0;
  bool from_end = false;
};

Way way_into(Dw_Geom& g, Gk_Pt const& c, bool stDir, bool start, bool gap) {
  Way w;
  Gk_Pt_Set const& path = g.edge_New();
  int const n = path.count();
  if (n == 0) return w;
  auto const offer = [&w](double d, int v, bool end) {
    if (d < w.d) w = {d, v, end};
  };
  if (free_start(g) && (start || gap)) {
    double d = 0.0;
    int const v = entry_vertex(path, c, gap, d);
    offer(d, v, false);
  } else if (g.IsClosed() || !stDir || has_leads(g)) {
    offer(dist(c, path[0]), 0, false);
  } else {
    offer(dist(c, path[0]), 0, false);
    offer(dist(c, path[n - 1]), 0, true);
  }
  return w;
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
  double best = pathorder::kFarthest;
  size_t chosen = 0;  // nothing measurable: the first candidate
  pathorder::Way way;
  for (size_t i = 0; i < candidates.size(); ++i) {
    pathorder::Way const w = pathorder::way_into(*node(candidates[i])->contour, c, stDir, start, gap);
    if (w.d < best) {
      best = w.d;
      chosen = i;
      way = w;
    }
  }
  int const idx = candidates[chosen];
  pathorder::prepare_path(*node(idx)->contour, way.vertex, way.from_end, stDir, c);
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
  std::vector<int>& one = subtree_one_;
  std::vector<int>& taken = subtree_taken_;
  auto const cut = [&](ContourNode* n) {
    if (n->visited) return;
    one.assign(1, n->index);
    taken.clear();
    PickNext(one, c, taken, options.StDir, options.Start);
    out.push_back(n);
  };
  // Most parts are a single contour: nothing to walk.
  if (node->children.empty()) {
    cut(node);
    return;
  }
  // Depth first without recursion: a nest may be as deep as it has contours.
  struct Frame {
    ContourNode* node;
    std::vector<int> order;  // the children, in the order they are cut
    size_t next = 0;
  };
  std::vector<Frame> stack;
  auto const enter = [&](ContourNode* n) {
    Frame f{n, {}, 0};
    PickList rest(*this, n->children, options.StDir, options.Start);
    Gk_Pt const saved = c;  // choosing the order does not move the head
    while (!rest.empty()) rest.pick(c, f.order);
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
    cut(n);
  }
}

void CContourNest::append_leftovers(Gk_Pt& c, PathSortParam const& options) {
  std::vector<int> rest;
  for (ContourNode const& n : nodes_)
    if (n.parent != -2 && !n.visited) rest.push_back(n.index);
  std::vector<int> picked;
  PickList list(*this, std::move(rest), options.StDir, options.Start);
  while (!list.empty()) list.pick(c, picked);
  for (int i : picked) {
    node(i)->visited = true;
    result_.push_back(node(i)->contour);
  }
}

CContourNest::PickList::PickList(CContourNest& nest, std::vector<int> candidates, bool stDir,
                                 bool start, pathorder::ContourFactsCache* facts)
    : nest_(nest), st_dir_(stDir), start_(start), facts_(facts), ids_(std::move(candidates)) {
  in_.assign(ids_.size(), 1);
  left_ = ids_.size();
  if (ids_.size() >= kTreeFrom) build_tree();
}

bool CContourNest::PickList::holds(int node) const {
  if (!use_tree_) {
    for (size_t e = first_; e < ids_.size(); ++e)
      if (in_[e] != 0 && ids_[e] == node) return true;
    return false;
  }
  // Made on the first question: most runs never ask.
  if (entry_of_.empty())
    for (size_t e = 0; e < ids_.size(); ++e) entry_of_[ids_[e]] = e;
  auto const it = entry_of_.find(node);
  return it != entry_of_.end() && in_[it->second] != 0;
}

void CContourNest::PickList::push_back(int node) {
  ids_.push_back(node);
  in_.push_back(1);
  ++left_;
  if (use_tree_) {
    if (!entry_of_.empty()) entry_of_[node] = ids_.size() - 1;
    // Joiners are measured in full until they are as many as the tree holds.
    if (ids_.size() - in_tree_ > std::max(kTreeFrom, tree_left_)) build_tree();
  } else if (ids_.size() >= next_try_) {
    build_tree();
  }
}

void CContourNest::PickList::build_tree() {
  // Entries that left go; the order of the rest stays.
  size_t kept = 0;
  for (size_t e = 0; e < ids_.size(); ++e) {
    if (in_[e] == 0) continue;
    ids_[kept++] = ids_[e];
  }
  ids_.resize(kept);
  in_.assign(kept, 1);
  first_ = 0;
  next_try_ = std::max(kTreeFrom, 2 * kept);
  entry_of_.clear();
  in_tree_ = 0;
  tree_left_ = 0;
  use_tree_ = false;
  if (kept < kTreeFrom) return;
  // Without a start vertex or direction to choose, every way in begins at
  // a path's first point: the tree holds those points, whose distances are
  // the ways' own.
  starts_only_ = !start_ && !st_dir_ && Bjianxi == 0;
  firsts_.assign(kept, Gk_Pt(std::nan(""), std::nan(""), 0.0));
  // A path with a point that is not a number would spoil the bounds of its
  // node; such a list is measured in full.
  std::vector<pathorder::Box> boxes(kept);
  std::vector<size_t> empty;
  for (size_t e = 0; e < kept; ++e) {
    Dw_Geom& g = *nest_.node(ids_[e])->contour;
    // With facts kept, a path's box is read only where it is used: it
    // lies in the facts' second cache line.
    pathorder::ContourFacts const* cf = nullptr;
    pathorder::PathFacts f;
    Gk_Pt first;
    if (facts_ != nullptr) {
      cf = &facts_->of(ids_[e], g);
      f.count = cf->count;
      f.finite = cf->finite;
      first = cf->start();
    } else {
      Gk_Pt_Set const& path = g.edge_New();
      f = pathorder::path_facts(path);
      first = path.start_pos();
    }
    if (!f.finite) return;
    if (f.count == 0) empty.push_back(e);
    if (!starts_only_ || f.count == 0) {
      boxes[e] = cf != nullptr ? cf->box : f.box;
      continue;
    }
    firsts_[e] = first;
    boxes[e] = {first.x(), first.y(), first.x(), first.y()};
  }
  use_tree_ = true;
  in_tree_ = kept;
  tree_left_ = kept;
  last_ = pathorder::NearestIndex::kNone;
  // A path without points cannot be entered; it is only ever taken first.
  if (starts_only_) {
    std::vector<double> xs(kept);
    std::vector<double> ys(kept);
    std::vector<char> present(kept, 1);
    for (size_t e = 0; e < kept; ++e) {
      xs[e] = firsts_[e].x();
      ys[e] = firsts_[e].y();
    }
    for (size_t e : empty) present[e] = 0;
    grid_.build(xs, ys, present);
    tree_left_ -= empty.size();
    return;
  }
  tree_.build(boxes);
  for (size_t e : empty)
    if (tree_.remove(e)) --tree_left_;
}

void CContourNest::PickList::pick_by_first_points(Gk_Pt& c, std::vector<int>& picked) {
  // PickNext on the plain list when every way in starts at a path's first
  // point: the distances to those points, read from the facts rather than
  // from the paths, the first of equal ones, the first entry when nothing
  // is measurable, and the path entered at its first point.
  double best = pathorder::kFarthest;
  size_t chosen = first_left();
  for (size_t e = chosen; e < ids_.size(); ++e) {
    if (in_[e] == 0) continue;
    Dw_Geom& g = *nest_.node(ids_[e])->contour;
    pathorder::ContourFacts const& f = facts_->of(ids_[e], g);
    double d = std::numeric_limits<double>::infinity();
    if (!f.finite)
      d = pathorder::way_into(g, c, false, false, false).d;
    else if (f.count > 0)
      d = pathorder::dist(c, f.start());
    if (d < best) {
      best = d;
      chosen = e;
    }
  }
  // The facts were read as the entry joined, and its path has not changed
  // since: only a cut changes it.
  pathorder::enter_at_first_point(facts_->of(ids_[chosen], *nest_.node(ids_[chosen])->contour), c);
  take(chosen);
  picked.push_back(ids_[chosen]);
}

size_t CContourNest::PickList::first_left() {
  while (in_[first_] == 0) ++first_;
  return first_;
}

void CContourNest::PickList::take(size_t entry) {
  in_[entry] = 0;
  --left_;
  if (entry < in_tree_ && (starts_only_ ? grid_.remove(entry) : tree_.remove(entry))) --tree_left_;
}

void CContourNest::PickList::pick(Gk_Pt& c, std::vector<int>& picked) {
  if (left_ == 0) return;
  if (!use_tree_ && facts_ != nullptr && !start_ && !st_dir_ && Bjianxi == 0) {
    pick_by_first_points(c, picked);
    return;
  }
  if (!use_tree_ || left_ == 1) {
    // The plain list, as PickNext has it; the entry taken is where what is
    // left first differs from it.
    plain_.clear();
    entries_.clear();
    for (size_t e = first_left(); e < ids_.size(); ++e) {
      if (in_[e] == 0) continue;
      plain_.push_back(ids_[e]);
      entries_.push_back(e);
    }
    rest_.assign(plain_.begin(), plain_.end());
    nest_.PickNext(rest_, c, picked, st_dir_, start_);
    size_t k = 0;
    while (k < rest_.size() && rest_[k] == plain_[k]) ++k;
    take(entries_[k]);
    return;
  }
  bool const gap = Bjianxi != 0;
  auto const measure = [&](size_t e) {
    if (starts_only_ && e < in_tree_) return pathorder::dist(c, firsts_[e]);
    return pathorder::way_into(*nest_.node(ids_[e])->contour, c, st_dir_, start_, gap).d;
  };
  size_t chosen = starts_only_ ? grid_.nearest(c.x(), c.y(), pathorder::kFarthest, measure)
                               : tree_.nearest(c.x(), c.y(), pathorder::kFarthest, last_, measure);
  static_assert(pathorder::PointGrid::kNone == pathorder::NearestIndex::kNone);
  double best = chosen == pathorder::NearestIndex::kNone ? pathorder::kFarthest : measure(chosen);
  // Joiners come after every entry of the tree: only a nearer one wins.
  for (size_t e = in_tree_; e < ids_.size(); ++e) {
    if (in_[e] == 0) continue;
    double const d = measure(e);
    if (d < best) {
      best = d;
      chosen = e;
    }
  }
  bool const measured = chosen != pathorder::NearestIndex::kNone;
  if (!measured) chosen = first_left();
  Dw_Geom& g = *nest_.node(ids_[chosen])->contour;
  if (starts_only_ && facts_ != nullptr) {
    // Every way in starts at the first point: the facts tell where the
    // head goes without the contour, which is far away in a large job.
    pathorder::enter_at_first_point(facts_->of(ids_[chosen], g), c);
  } else {
    pathorder::Way way;
    if (measured) way = pathorder::way_into(g, c, st_dir_, start_, gap);
    pathorder::prepare_path(g, way.vertex, way.from_end, st_dir_, c);
  }
  take(chosen);
  last_ = chosen;
  picked.push_back(ids_[chosen]);
}
