/*
 * Turns input loops, point lists or point sets into segments, builds a graph from their crossings,
 * and walks it for closed contours. init must follow the segment conversion. It drops zero-length
 * segments, merges crossings within resabs into shared points, and removes crossings that are
 * alone on a segment. It then links each point to the adjacent points in each segment's intpos
 * list through relations sorted by angle, sorts the points by descending x, and flags start
 * relations. The searches start a walk at each point along each leftward relation and record
 * closed paths as Gk_Loop in result_list_. Relations whose state is 1 have been used and are
 * skipped. The searcher deletes its segments, points and result loops, and each point deletes its
 * relations.
 */
#include "geomkit/planar/contour_search.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "geomkit/lists/point_list.h"
#include "geomkit/lists/point_set.h"
#include "geomkit/planar/planar_algorithms.h"
#include "geomkit/planar/planar_helpers.h"
#include "geomkit/surface/draw_helpers.h"

namespace {

// Copies the entity pointers into a vector so that callers can delete entities or edit the list
// while they loop.
template <class T>
std::vector<T*> items_of(const Gk_Void_List& list) {
  std::vector<T*> out;
  out.reserve(static_cast<size_t>(list.count()));
  for (Gk_Void_Node* n = list.head(); n != nullptr; n = n->next()) {
    out.push_back(static_cast<T*>(n->entity()));
  }
  return out;
}

void refill(Gk_Void_List& list, const std::vector<Gk_Intersect_Point*>& items) {
  list.clear();
  for (auto* p : items) list.add(p);
}

// Straight left (π) qualifies, straight down (3π/2) does not.
bool in_start_range(double angle) {
  return angle >= HALF_PI && angle < THREE_HALF_PI;
}

// Finds points within resabs of a position among the points made so far:
// a grid of resabs cells, looking at the neighbouring cells too.
class PointIndex {
 public:
  // A point within resabs differs by at most one cell on each axis, so the 3×3 block covers it.
  // When several match, the earliest added wins, which keeps the result independent of hash order.
  Gk_Intersect_Point* find(const Gk_Pt& p) const {
    const long long cx = cell(p.x()), cy = cell(p.y());
    Gk_Intersect_Point* best = nullptr;
    size_t best_order = SIZE_MAX;
    for (long long dx = -1; dx <= 1; ++dx) {
      for (long long dy = -1; dy <= 1; ++dy) {
        const auto it = cells_.find(key(cx + dx, cy + dy));
        if (it == cells_.end()) continue;
        for (const auto& [order, q] : it->second) {
          if (order < best_order && same_point(q->point(), p, resabs)) {
            best = q;
            best_order = order;
          }
        }
      }
    }
    return best;
  }
  void add(Gk_Intersect_Point* q) {
    cells_[key(cell(q->point().x()), cell(q->point().y()))].emplace_back(next_++, q);
  }

 private:
  static long long cell(double v) { return static_cast<long long>(std::floor(v / resabs)); }
  // Colliding keys only put extra candidates in a bucket, and same_point filters them out.
  static long long key(long long x, long long y) { return x * 73856093LL ^ y * 19349663LL; }
  std::unordered_map<long long, std::vector<std::pair<size_t, Gk_Intersect_Point*>>> cells_;
  size_t next_ = 0;
};

}  // namespace

// --- points and relations --------------------------------------------------------------

Gk_Intersect_Point::Gk_Intersect_Point(double x, double y, Gk_Segment* first, Gk_Segment* second)
    : point_(x, y, 0.0) {
  if (first != nullptr) segments_.add(first);
  // A segment given twice is listed once.
  if (second != nullptr && second != first) segments_.add(second);
}

Gk_Intersect_Point::~Gk_Intersect_Point() {
  // Each point deletes the relations that leave it.
  for (auto* r : items_of<Gk_Intersect_Relation>(relations_)) delete r;
}

Gk_Intersect_Relation::Gk_Intersect_Relation(Gk_Intersect_Point* from, Gk_Intersect_Point* to)
    : from_(from), to_(to) {
  static const Gk_Uvec x_axis(1.0, 0.0, 0.0);
  static const Gk_Uvec z_axis(0.0, 0.0, 1.0);
  const Gk_Vec d = to->point() - from->point();
  angle_ = angle_between(x_axis, Gk_Vec(d.x(), d.y(), 0.0), z_axis);
  // An angle within 1e-6 of 2π is folded to 0, so a direction a hair below rightward sorts first
  // among the point's relations, not last.
  if (std::fabs(angle_ - TWO_PI) < 1e-6 || angle_ >= TWO_PI) angle_ = 0.0;
}

Gk_Intersect_Relation::~Gk_Intersect_Relation() = default;

Gk_Region::~Gk_Region() = default;

// --- input conversion -------------------------------------------------------------------

Gk_Search_Loops::~Gk_Search_Loops() {
  for (auto* s : items_of<Gk_Segment>(segment_list_)) delete s;
  for (auto* p : items_of<Gk_Intersect_Point>(intersect_list_)) delete p;
  for (auto* l : items_of<Gk_Loop>(result_list_)) delete l;
}

void Gk_Search_Loops::loop2segments() {
  for (auto* loop : items_of<Gk_Loop>(input_list_)) {
    if (loop == nullptr || loop->head() == nullptr) continue;
    Gk_Loop_Node* n = loop->head();
    // Makes count() segments, one from each node to its next.
    for (long i = 0; i < loop->count(); ++i, n = n->next()) {
      segment_list_.add(new Gk_Segment(n->point(), n->next()->point(), loop));
    }
  }
}

void Gk_Search_Loops::ptlist2segments() {
  for (auto* list : items_of<Gk_Pt_List>(input_list_)) {
    if (list == nullptr) continue;
    // An open list of n points gives n−1 segments and no closing edge.
    for (Gk_Pt_Node* n = list->head(); n != nullptr && n->next() != nullptr; n = n->next()) {
      segment_list_.add(new Gk_Segment(n->point(), n->next()->point(), list));
    }
  }
}

void Gk_Search_Loops::ptset2segments() {
  for (auto* set : items_of<Gk_Pt_Set>(input_list_)) {
    if (set == nullptr) continue;
    for (int i = 0; i + 1 < set->count(); ++i) {
      segment_list_.add(new Gk_Segment((*set)[i], (*set)[i + 1], set));
    }
  }
}

void Gk_Search_Loops::remove_error_segment() {
  for (Gk_Void_Node* n = segment_list_.head(); n != nullptr;) {
    auto* s = static_cast<Gk_Segment*>(n->entity());
    // Segments shorter than resabs are deleted before the crossing search.
    if (same_point(s->start(), s->end(), resabs)) {
      delete s;
      n = segment_list_.remove_node(n);
    } else {
      n = n->next();
    }
  }
}

int Gk_Search_Loops::init() {
  // Each step reads what the one before built, so the order is fixed.
  remove_error_segment();
  bulid_intersect();
  del_invalid_intersect();
  create_intersect_relation();
  order_add_remove_error_intersect_points();
  return 1;
}

// --- the graph --------------------------------------------------------------------------

Gk_Intersect_Point* Gk_Search_Loops::segment_lines_insertion(Gk_Segment* s, Gk_Segment* t) {
  Gk_Pt x;
  if (!two_segments_intersection(s->start(), s->end(), t->start(), t->end(), x)) return nullptr;
  return new Gk_Intersect_Point(x.x(), x.y(), s, t);
}

void Gk_Search_Loops::bulid_intersect() {
  const std::vector<Gk_Segment*> segs = items_of<Gk_Segment>(segment_list_);
  // Seeded with the points already in intersect_list_, so new crossings at those positions merge
  // into them.
  PointIndex index;
  for (auto* p : items_of<Gk_Intersect_Point>(intersect_list_)) index.add(p);
  // Pairs whose boxes meet, found by a sweep along x; each pair is tested
  // with its segments in list order, the earlier first.
  struct Box {
    double x0, x1, y0, y1;
  };
  std::vector<Box> boxes;
  boxes.reserve(segs.size());
  for (auto* s : segs) {
    // Boxes are grown by resabs so that segments meeting only within tolerance still form a pair.
    boxes.push_back({std::min(s->start().x(), s->end().x()) - resabs,
                     std::max(s->start().x(), s->end().x()) + resabs,
                     std::min(s->start().y(), s->end().y()) - resabs,
                     std::max(s->start().y(), s->end().y()) + resabs});
  }
  std::vector<size_t> by_x(segs.size());
  for (size_t i = 0; i < by_x.size(); ++i) by_x[i] = i;
  std::stable_sort(by_x.begin(), by_x.end(),
                   [&](size_t a, size_t b) { return boxes[a].x0 < boxes[b].x0; });
  std::vector<std::pair<size_t, size_t>> pairs;
  for (size_t k = 0; k < by_x.size(); ++k) {
    const Box& a = boxes[by_x[k]];
    // by_x is sorted on x0, so once a box starts right of a.x1 none of the later ones can overlap
    // a in x.
    for (size_t l = k + 1; l < by_x.size() && boxes[by_x[l]].x0 <= a.x1; ++l) {
      const Box& b = boxes[by_x[l]];
      if (b.y0 <= a.y1 && a.y0 <= b.y1) {
        // Storing pairs as (lower, higher) and sorting them makes crossings in list order whatever
        // the sweep order, so PointIndex's earliest-added rule does not depend on geometry.
        pairs.emplace_back(std::min(by_x[k], by_x[l]), std::max(by_x[k], by_x[l]));
      }
    }
  }
  std::sort(pairs.begin(), pairs.end());
  for (const auto& [i, j] : pairs) {
    Gk_Segment* s = segs[i];
    Gk_Segment* t = segs[j];
    Gk_Intersect_Point* x = segment_lines_insertion(s, t);
    if (x == nullptr) continue;
    // A crossing within resabs of an existing point merges into it. Three segments through one
    // spot thus give one point holding all three.
    if (Gk_Intersect_Point* p = index.find(x->point())) {
      p->segments().addIfAbsent(s);
      p->segments().addIfAbsent(t);
      s->add_order_intpos(p);
      t->add_order_intpos(p);
      delete x;
    } else {
      intersect_list_.add(x);
      index.add(x);
      s->add_order_intpos(x);
      t->add_order_intpos(x);
    }
  }
}

void Gk_Search_Loops::del_invalid_intersect() {
  // Each change removes a point from a segment, so the passes end.
  bool changed = true;
  while (changed) {
    changed = false;
    for (Gk_Void_Node* n = segment_list_.head(); n != nullptr; n = n->next()) {
      auto* s = static_cast<Gk_Segment*>(n->entity());
      // A segment with only one crossing cannot carry a path between two points, so that point is
      // taken off every segment. It stays in intersect_list_, but with no segments it never gets
      // relations.
      if (s->intpos_list().count() != 1) continue;
      auto* p = static_cast<Gk_Intersect_Point*>(s->intpos_list().first());
      for (auto* through : items_of<Gk_Segment>(p->segments())) {
        through->intpos_list().removeValue(p);
      }
      s->intpos_list().removeValue(p);
      p->segments().clear();
      changed = true;
    }
  }
}

void Gk_Search_Loops::create_intersect_relation() {
  for (auto* p : items_of<Gk_Intersect_Point>(intersect_list_)) {
    for (auto* s : items_of<Gk_Segment>(p->segments())) {
      // at is negative when p was taken off this segment.
      const int at = s->intpos_list().find(p);
      if (at < 0) continue;
      // Links to the adjacent entries of the intpos list on either side. get returns null past
      // either end.
      for (int k : {at - 1, at + 1}) {
        auto* q = static_cast<Gk_Intersect_Point*>(s->intpos_list().get(k));
        if (q == nullptr || q == p) continue;
        auto* r = new Gk_Intersect_Relation(p, q);
        Gk_Void_Node* before = nullptr;
        bool duplicate = false;
        for (Gk_Void_Node* n = p->relations().head(); n != nullptr; n = n->next()) {
          const double a = static_cast<Gk_Intersect_Relation*>(n->entity())->angle();
          // A second relation in the same direction, for example from overlapping collinear
          // segments, is dropped.
          if (std::fabs(a - r->angle()) < resabs) {
            duplicate = true;
            break;
          }
          // The new relation goes in front of the first one with a larger angle, or at the end, so
          // relations stay ascending by angle.
          if (before == nullptr && a > r->angle()) before = n;
        }
        if (duplicate) {
          delete r;
        } else if (before != nullptr) {
          p->relations().insert(r, before);
        } else {
          p->relations().add(r);
        }
      }
    }
  }
}

void Gk_Search_Loops::order_add_remove_error_intersect_points() {
  std::vector<Gk_Intersect_Point*> pts = items_of<Gk_Intersect_Point>(intersect_list_);
  std::stable_sort(pts.begin(), pts.end(), [](Gk_Intersect_Point* a, Gk_Intersect_Point* b) {
    // Orders by x descending, then by y descending, so walks begin at the rightmost points.
    if (a->point().x() != b->point().x()) return a->point().x() > b->point().x();
    return a->point().y() > b->point().y();
  });
  refill(intersect_list_, pts);
  for (auto* p : pts) {
    const auto rels = items_of<Gk_Intersect_Relation>(p->relations());
    for (size_t i = 0; i < rels.size(); ++i) {
      if (!in_start_range(rels[i]->angle())) continue;
      // The first leftward relation is marked −1 when it is the last relation or the next one is
      // also leftward. For angles 0.5, 2.0 and 2.5, the relation at 2.0 is marked.
      if (i + 1 == rels.size() || in_start_range(rels[i + 1]->angle())) rels[i]->state(-1);
      break;
    }
  }
}

// --- the walks ---------------------------------------------------------------------------

void Gk_Search_Loops::search_max_loops(int max_results) {
  // A max_results of 0 or less sets no limit.
  search_loops(Walk::kMax, max_results);
}

void Gk_Search_Loops::search_min_loops() {
  search_loops(Walk::kMin, 0);
}

void Gk_Search_Loops::search_min_loops(const std::function<bool(const Gk_Loop&)>& done) {
  search_loops(Walk::kMin, 0, &done);
}

void Gk_Search_Loops::search_loops(Walk kind, int max_results,
                                   const std::function<bool(const Gk_Loop&)>* done) {
  // Counting from here means the limit applies only to loops added by this call.
  const int before = result_list_.count();
  bool finished = false;
  for (auto* p : items_of<Gk_Intersect_Point>(intersect_list_)) {
    for (auto* r : items_of<Gk_Intersect_Relation>(p->relations())) {
      // A relation marked as no start still starts a walk while no loop
      // has used it: at the rightmost corner of a contour it is often the
      // only way round the outside.
      if (!in_start_range(r->angle()) || r->state() == 1) continue;
      const int had = result_list_.count();
      walk(p, r, kind);
      // A walk adds at most one loop, so an unchanged count means none was found.
      if (result_list_.count() == had) continue;
      // done sees only the loop just added.
      finished = (max_results > 0 && result_list_.count() - before >= max_results) ||
                 (done != nullptr && (*done)(*static_cast<Gk_Loop*>(result_list_.last())));
      if (finished) break;
    }
    if (finished) break;
  }
  // Cleared so the path lists hold no pointers from the last walk.
  path_points_.clear();
  path_relations_.clear();
}

namespace {

// The relation of q leading back to from, and the ones after and before it
// in q's angle order (wrapping); null when q has none leading back.
struct Turn {
  Gk_Intersect_Relation* next = nullptr;
  Gk_Intersect_Relation* previous = nullptr;
};

Turn turn_at(Gk_Intersect_Point* q, const Gk_Intersect_Point* from) {
  Gk_Void_List& rels = q->relations();
  for (Gk_Void_Node* n = rels.head(); n != nullptr; n = n->next()) {
    if (static_cast<Gk_Intersect_Relation*>(n->entity())->to() != from) continue;
    // Relations ascend by angle, so after is the next larger angle from the way back, wrapping to
    // the head.
    Gk_Void_Node* after = n->next() != nullptr ? n->next() : rels.head();
    Gk_Void_Node* before = n->previous() != nullptr ? n->previous() : rels.tail();
    return {static_cast<Gk_Intersect_Relation*>(after->entity()),
            static_cast<Gk_Intersect_Relation*>(before->entity())};
  }
  return {};
}

}  // namespace

bool Gk_Search_Loops::walk(Gk_Intersect_Point* p0, Gk_Intersect_Relation* r, Walk kind) {
  path_points_.clear();
  path_relations_.clear();
  path_points_.add(p0);
  path_relations_.add(r);
  // Maps each path point to its index in path_points_.
  std::unordered_map<const Gk_Intersect_Point*, int> at{{p0, 0}};
  // The next relation depends on the current one only: a relation met
  // twice means the walk circles without closing.
  std::unordered_set<const Gk_Intersect_Relation*> walked{r};
  // State 1 marks a relation used by an earlier loop, and the walk stops there.
  while (r != nullptr && r->state() != 1) {
    Gk_Intersect_Point* q = r->to();
    // Going right of the start aborts the walk, so a loop is only recorded from a start at its
    // greatest x.
    if (q->point().x() > p0->point().x()) return false;
    if (kind == Walk::kMax && q == p0) {
      // Only a return to p0 closes a max walk. Every relation of every path point is then marked
      // used, not just those on the path.
      if (path_points_.count() >= 3) {
        add_result(path_points_.head());
        for (auto* p : items_of<Gk_Intersect_Point>(path_points_)) {
          for (auto* rel : items_of<Gk_Intersect_Relation>(p->relations())) rel->state(1);
        }
      }
      return true;
    }
    if (kind == Walk::kMin) {
      const auto found = at.find(q);
      if (found != at.end()) {
        Gk_Void_Node* first = path_points_.head();
        for (int i = 0; i < found->second; ++i) first = first->next();
        // A min walk closes on any point already on the path, and only the tail from it forms the
        // loop. With path p0, a, b, c and q = a at index 1, 4 − 1 = 3 > 2, so the loop is a, b, c.
        if (path_points_.count() - found->second > 2) add_result(first);
        for (auto* rel : items_of<Gk_Intersect_Relation>(path_relations_)) rel->state(1);
        return true;
      }
    }
    const Gk_Intersect_Point* from = r->from();
    // emplace keeps the first index when a max walk passes a point twice.
    at.emplace(q, path_points_.count());
    path_points_.add(q);
    path_relations_.add(r);
    const Turn turn = turn_at(q, from);
    r = kind == Walk::kMax ? turn.next : turn.previous;
    // Seeing a relation a second time means the walk is looping without closing, so it gives up.
    if (r != nullptr && !walked.insert(r).second) return false;
  }
  return false;
}

void Gk_Search_Loops::add_result(Gk_Void_Node* first) {
  auto* loop = new Gk_Loop;
  // Copies from first to the end of the path. The first point is not repeated; closed marks the
  // ring.
  for (Gk_Void_Node* n = first; n != nullptr; n = n->next()) {
    loop->add(static_cast<Gk_Intersect_Point*>(n->entity())->point());
  }
  loop->closed(true);
  result_list_.add(loop);
}

void Gk_Search_Loops::order_result_list() {
  auto loops = items_of<Gk_Loop>(result_list_);
  std::vector<std::pair<double, Gk_Loop*>> keyed;
  for (auto* l : loops) {
    l->build_rect();
    Gk_Pt lt, rb;
    l->get_rect_pos(lt, rb);
    // The key is the x of the bounding box's centre. The stable sort keeps ties in the order they
    // were found.
    keyed.emplace_back((lt.x() + rb.x()) / 2.0, l);
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  result_list_.clear();
  for (const auto& k : keyed) result_list_.add(k.second);
}

void Gk_Search_Loops::draw_test(HDC dc, Gk_Tran& t) {
  for (auto* p : items_of<Gk_Intersect_Point>(intersect_list_)) {
    // Marks each crossing with a circle of radius 5 after applying t.
    api_dw_draw_circle(dc, p->point() * t, 5.0, 0);
  }
}
