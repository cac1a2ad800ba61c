// The die-cut order: a die is made mostly of straight horizontal and
// vertical rules, many on one line with small gaps. Collinear rules are
// chained into groups cut in one go; then the nearest start is taken, unless
// it is not close and something continues the line just cut.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "cadcore/curves/geom.h"
#include "pathorder/nest_index.h"
#include "pathorder/order_start.h"
#include "pathorder/path_edits.h"
#include "pathprep/pathorder/contour_nest.h"

namespace pathorder {
namespace {

enum class Rule { kNone, kHorizontal, kVertical };

// An open two-point path at least 2 mm long that runs along x or y.
Rule rule_of(Dw_Geom& g) {
  Gk_Pt_Set const& path = g.edge_New();
  if (g.IsClosed() || path.count() != 2) return Rule::kNone;
  double const dx = std::abs(path[1].x() - path[0].x());
  double const dy = std::abs(path[1].y() - path[0].y());
  if (dx >= 0.05 && dy < 0.05 && dx >= 2) return Rule::kHorizontal;
  if (dx < 0.05 && dy >= 2) return Rule::kVertical;
  return Rule::kNone;
}

// Turns a rule to run towards rising x (horizontal) or rising y.
void turn_rule(Dw_Geom& g, Rule kind) {
  Gk_Pt* p = g.edge_New().points();
  bool const back = kind == Rule::kHorizontal ? p[1].x() < p[0].x() : p[1].y() < p[0].y();
  if (back) std::swap(p[0], p[1]);
}

Gk_Pt rule_start(ContourNode const* n) {
  return n->contour->edge_New().start_pos();
}
Gk_Pt rule_end(ContourNode const* n) {
  return n->contour->edge_New().end_pos();
}

double along(LineGroup const& g, Gk_Pt const& p) {
  return g.horizontal ? p.x() : p.y();
}

// Sorts each group along its line and cuts it where a rule starts more than
// 11 mm past the end of the rule before; each run is a group of its own.
void split_groups(std::vector<std::unique_ptr<LineGroup>>& groups) {
  for (size_t gi = 0; gi < groups.size(); ++gi) {
    LineGroup& g = *groups[gi];
    int const count = static_cast<int>(g.segments.size());
    g.SortSegments(0, count - 1);
    g.start = rule_start(g.segments.front());
    Gk_Pt end = rule_end(g.segments.front());
    int s = 1;
    while (s < count &&
           along(g, rule_start(g.segments[static_cast<size_t>(s)])) <= along(g, end) + 11) {
      end = rule_end(g.segments[static_cast<size_t>(s)]);
      ++s;
    }
    g.end = end;
    if (s == count) continue;
    auto rest = std::make_unique<LineGroup>();
    rest->horizontal = g.horizontal;
    rest->segments.assign(g.segments.begin() + s, g.segments.end());
    g.segments.resize(static_cast<size_t>(s));
    groups.insert(groups.begin() + static_cast<std::ptrdiff_t>(gi) + 1, std::move(rest));
  }
}

}  // namespace
}  // namespace pathorder

void LineGroup::SortSegments(int first, int last) {
  if (first < 0 || last >= static_cast<int>(segments.size()) || first >= last) return;
  bool const h = horizontal;
  std::stable_sort(segments.begin() + first, segments.begin() + last + 1,
                   [h](ContourNode const* a, ContourNode const* b) {
                     Gk_Pt const sa = pathorder::rule_start(a);
                     Gk_Pt const sb = pathorder::rule_start(b);
                     return h ? sa.x() < sb.x() : sa.y() < sb.y();
                   });
}

void CContourNest::build_line_groups(std::vector<int> const& candidates,
                                     std::vector<std::unique_ptr<LineGroup>>& groups) {
  using pathorder::Rule;
  std::vector<char> handled(candidates.size(), 0);
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (handled[i] != 0) continue;
    handled[i] = 1;
    ContourNode& opener = *node(candidates[i]);
    Rule const kind = pathorder::rule_of(*opener.contour);
    if (kind == Rule::kNone) continue;
    pathorder::turn_rule(*opener.contour, kind);
    auto group = std::make_unique<LineGroup>();
    group->horizontal = kind == Rule::kHorizontal;
    group->start = pathorder::rule_start(&opener);
    group->segments.push_back(&opener);
    opener.taken = true;
    double const line = group->horizontal ? group->start.y() : group->start.x();
    for (size_t j = i + 1; j < candidates.size(); ++j) {
      if (handled[j] != 0) continue;
      ContourNode& other = *node(candidates[j]);
      if (pathorder::rule_of(*other.contour) != kind) continue;
      pathorder::turn_rule(*other.contour, kind);
      Gk_Pt const s = pathorder::rule_start(&other);
      if (std::abs((group->horizontal ? s.y() : s.x()) - line) >= 0.05) continue;
      group->segments.push_back(&other);
      other.taken = true;
      handled[j] = 1;
    }
    group->end = pathorder::rule_end(group->segments.back());
    groups.push_back(std::move(group));
  }
}

std::vector<Dw_Geom*>& CContourNest::OrderDieCut(Gk_Rect extents, PathSortParam options) {
  Gk_Pt c = pathorder::order_start(pathorder::box_of(extents), options, 0, start_point_);
  Gk_Pt previous = c;
  auto const candidates = [&] { return options.nBlock != 0 ? ReadyNodes() : OpenNodes(); };
  for (;;) {
    std::vector<int> cand = candidates();
    if (cand.empty()) break;
    std::vector<std::unique_ptr<LineGroup>> groups;
    build_line_groups(cand, groups);
    pathorder::split_groups(groups);
    cand = candidates();  // without the rules the groups took
    std::vector<int> picked;
    while (!cand.empty() || !groups.empty()) {
      size_t const from = picked.size();
      bool was_group = false;
      PickNearestStart(cand, groups, previous, c, picked, was_group);
      for (size_t i = from; i < picked.size(); ++i) {
        ContourNode& p = *node(picked[i]);
        p.visited = true;
        if (options.nBlock == 0 || p.parent <= 0) continue;
        ContourNode const& parent = *node(p.parent);
        if (!parent.visited && all_children_visited(parent) &&
            std::find(cand.begin(), cand.end(), parent.index) == cand.end())
          cand.push_back(parent.index);
      }
    }
    for (int i : picked) result_.push_back(node(i)->contour);
  }
  append_leftovers(c, options);
  return result_;
}

namespace pathorder {
namespace {

// What PickNearestStart may take: a candidate contour entered at a vertex or
// at its last point, or a line group entered at its start or its end.
struct DieCutChoice {
  enum Kind { kNone, kContour, kGroup } kind = kNone;
  size_t pos = 0;
  int vertex = 0;
  bool at_end = false;
};

// Takes a group: turned round when entered at its end, all its rules picked.
void take_group(std::vector<std::unique_ptr<LineGroup>>& groups, DieCutChoice const& ch,
                Gk_Pt& previous, Gk_Pt& c, std::vector<int>& picked) {
  std::unique_ptr<LineGroup> g = std::move(groups[ch.pos]);
  groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(ch.pos));
  if (ch.at_end) {
    for (ContourNode* s : g->segments) {
      Gk_Pt_Set& path = s->contour->edge_New();
      if (path.count() >= 2) std::swap(path.points()[0], path.points()[path.count() - 1]);
    }
    std::reverse(g->segments.begin(), g->segments.end());
    std::swap(g->start, g->end);
  }
  for (ContourNode* s : g->segments) picked.push_back(s->index);
  previous = g->start;
  c = g->end;
}

// Prepares a contour's path from c: a closed one without leads starts at the
// chosen vertex and gets its direction; an open one without leads starts at
// the chosen end. c goes to the end of the cut, previous to the point before.
void take_contour(Dw_Geom& g, DieCutChoice const& ch, Gk_Pt& previous, Gk_Pt& c) {
  Gk_Pt_Set& path = g.edge_New();
  int const n = path.count();
  if (n == 0) return;
  if (!has_leads(g)) {
    if (g.IsClosed()) {
      restart_closed_path(path, ch.vertex);
      choose_closed_direction(path, c);
    } else if (ch.at_end) {
      reverse_path(path);
    }
  }
  c = path[n - 1];
  previous = n >= 2 ? path[n - 2] : c;
}

}  // namespace
}  // namespace pathorder

void CContourNest::PickNearestStart(std::vector<int>& candidates,
                                    std::vector<std::unique_ptr<LineGroup>>& groups,
                                    Gk_Pt& previous, Gk_Pt& c, std::vector<int>& picked,
                                    bool& wasGroup) {
  using Choice = pathorder::DieCutChoice;
  using pathorder::dist;
  wasGroup = false;
  if (candidates.empty() && groups.empty()) return;
  bool const heading =
      !(std::abs(previous.x() - c.x()) < 0.05 && std::abs(previous.y() - c.y()) < 0.05);
  auto const on_line = [&](Gk_Pt const& p) {
    double const cross = (c.x() - previous.x()) * (p.y() - previous.y()) -
                         (c.y() - previous.y()) * (p.x() - previous.x());
    return std::abs(cross) < 0.005;
  };
  double best = 1e9;
  Choice nearest;
  double reach = 12.0;
  Choice next;
  auto const offer = [&](double d, Choice ch) {
    if (d < best) {
      best = d;
      nearest = ch;
    }
  };
  // An end that, with its neighbour, lies on the line just cut.
  auto const offer_continuation = [&](double d, Gk_Pt const& end, Gk_Pt const& neighbour,
                                      Choice ch) {
    if (heading && d < reach && on_line(end) && on_line(neighbour)) {
      reach = d;
      next = ch;
    }
  };
  for (size_t i = 0; i < candidates.size(); ++i) {
    Dw_Geom& g = *node(candidates[i])->contour;
    Gk_Pt_Set const& path = g.edge_New();
    int const n = path.count();
    if (n == 0) continue;
    bool const leads = pathorder::has_leads(g);
    Choice const first{Choice::kContour, i, 0, false};
    if (g.IsClosed() && !leads) {
      double d = 0.0;
      int const v = pathorder::nearest_vertex(path, c, d);
      offer(d, {Choice::kContour, i, v, false});
      continue;
    }
    double const d0 = dist(c, path[0]);
    offer(d0, first);
    if (g.IsClosed()) continue;
    if (n >= 2) offer_continuation(d0, path[0], path[1], first);
    if (leads) continue;
    Choice const last{Choice::kContour, i, 0, true};
    double const d1 = dist(c, path[n - 1]);
    offer(d1, last);
    if (n >= 2) offer_continuation(d1, path[n - 1], path[n - 2], last);
  }
  for (size_t i = 0; i < groups.size(); ++i) {
    LineGroup const& g = *groups[i];
    Choice const at_start{Choice::kGroup, i, 0, false};
    Choice const at_end{Choice::kGroup, i, 0, true};
    double const ds = dist(c, g.start);
    double const de = dist(c, g.end);
    offer(ds, at_start);
    offer(de, at_end);
    offer_continuation(ds, g.start, g.end, at_start);
    offer_continuation(de, g.end, g.start, at_end);
  }
  Choice ch = best > 0.5 && next.kind != Choice::kNone ? next : nearest;
  // Nothing measurable (no points, or coordinates that are not numbers):
  // take the first in list order, so the ordering always moves on.
  if (ch.kind == Choice::kNone)
    ch = candidates.empty() ? Choice{Choice::kGroup, 0, 0, false}
                            : Choice{Choice::kContour, 0, 0, false};

  if (ch.kind == Choice::kGroup) {
    pathorder::take_group(groups, ch, previous, c, picked);
    wasGroup = true;
    return;
  }
  int const idx = candidates[ch.pos];
  pathorder::take_contour(*node(idx)->contour, ch, previous, c);
  candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(ch.pos));
  picked.push_back(idx);
}
