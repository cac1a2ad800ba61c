/*
 * Keeps a planar loop as a circular doubly linked ring of Gk_Loop_Node values reached through
 * head_, with count_ holding the node total. add, insert and the kill methods keep the ring
 * closed, so head_->prev() is the last node. Measures, transforms and tests walk the ring with
 * for_each_node or flatten it with ring_points. The point tests share one code: 0 outside, 1
 * inside, 2 on an edge, and RingIndex serves many tests against one ring. Drawing maps each vertex
 * through a transform and passes the pixel polyline to GDI.
 */
#include "geomkit/planar/loop.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "geomkit/lists/point_list.h"
#include "geomkit/lists/void_list.h"
#include "geomkit/planar/planar_algorithms.h"
#include "geomkit/planar/planar_helpers.h"
#include "geomkit/planar/polyline_offset.h"
#include "planar_math.h"
#include "platform/gdi/gdi.h"

namespace {

// Calls f(node) for every node of the ring from head, stopping when the walk
// comes back to head or meets a missing link.
template <class F>
void for_each_node(Gk_Loop_Node* head, F&& f) {
  // The loop stops on reaching head again, and this still works after f has deleted head, because
  // only the pointer values are compared.
  for (Gk_Loop_Node* n = head; n != nullptr;) {
    Gk_Loop_Node* next = n->next();  // f may delete n
    f(n);
    if (next == head) {
      break;
    }
    n = next;
  }
}

// An empty list gives two default points, so api_dw_get_rect_pos is never called with no points.
void extent(const std::vector<Gk_Pt>& pts, Gk_Pt& lt, Gk_Pt& rb) {
  if (pts.empty()) {
    lt = Gk_Pt();
    rb = Gk_Pt();
    return;
  }
  api_dw_get_rect_pos(static_cast<int>(pts.size()), pts.data(), lt, rb);
}

// Point-in-loop on the closed ring points (n + 1 of them) whose extent is
// lt–rb.
int classify(const Gk_Pt& p, const std::vector<Gk_Pt>& closed_ring, const Gk_Pt& lt,
             const Gk_Pt& rb) {
  if (closed_ring.empty()) {
    return 0;
  }
  // lt is the top-left corner (largest y) and rb the bottom-right, so points outside the box are
  // rejected before any edge work.
  if (p.x() < lt.x() || p.x() > rb.x() || p.y() < rb.y() || p.y() > lt.y()) {
    return 0;
  }
  const int n = static_cast<int>(closed_ring.size());
  // The on-edge test runs first, so a boundary point returns 2 even where the inside test would
  // also accept it.
  if (is_pos_on_region(p, closed_ring.data(), n)) {
    return 2;
  }
  return is_pos_in_region(p, closed_ring.data(), n) ? 1 : 0;
}

int classify(const Gk_Pt& p, const std::vector<Gk_Pt>& closed_ring) {
  Gk_Pt lt, rb;
  extent(closed_ring, lt, rb);
  return classify(p, closed_ring, lt, rb);
}

// The edges of a closed ring bucketed by their y range, for many point
// tests against one ring. Answers exactly as classify: the on-edge test only
// concerns edges whose box holds the point and the crossing parity only
// edges whose y range holds it, and both are found in the point's bucket.
class RingIndex {
 public:
  // There is one bucket per edge (at least one), each h_ tall from the bottom y, and every edge
  // joins all buckets its y range covers; e.g. bottom 0, top 10 and 5 edges give h_=2, and an edge
  // from y=3 to y=7 joins buckets 1, 2 and 3.
  RingIndex(const std::vector<Gk_Pt>& closed_ring, const Gk_Pt& lt, const Gk_Pt& rb)
      : ring_(closed_ring), lt_(lt), rb_(rb) {
    const size_t edges = ring_.size() > 1 ? ring_.size() - 1 : 0;
    buckets_.resize(std::max<size_t>(edges, 1));
    y0_ = rb.y();
    h_ = (lt.y() - rb.y()) / static_cast<double>(buckets_.size());
    for (size_t i = 0; i < edges; ++i) {
      const double lo = std::min(ring_[i].y(), ring_[i + 1].y());
      const double hi = std::max(ring_[i].y(), ring_[i + 1].y());
      for (size_t b = bucket(lo); b <= bucket(hi); ++b) buckets_[b].push_back(i);
    }
  }

  int classify(const Gk_Pt& p) const {
    if (ring_.empty()) return 0;
    if (p.x() < lt_.x() || p.x() > rb_.x() || p.y() < rb_.y() || p.y() > lt_.y()) return 0;
    bool inside = false;
    for (size_t i : buckets_[bucket(p.y())]) {
      const Gk_Pt& a = ring_[i];
      const Gk_Pt& b = ring_[i + 1];
      if (gk_planar::on_segment_xy(p, a, b)) return 2;
      // Half-open crossing test: an edge counts only when exactly one end is above p.y, so a
      // vertex shared by two edges is counted once and a horizontal edge never counts.
      if ((a.y() > p.y()) != (b.y() > p.y())) {
        const double x = a.x() + (p.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
        if (p.x() < x) inside = !inside;
      }
    }
    return inside ? 1 : 0;
  }

 private:
  // A ring with no positive height keeps everything in bucket 0, and a y outside the extent is
  // clamped to the end buckets.
  size_t bucket(double y) const {
    if (!(h_ > 0.0)) return 0;
    const double k = std::floor((y - y0_) / h_);
    return static_cast<size_t>(std::clamp(k, 0.0, static_cast<double>(buckets_.size() - 1)));
  }

  // The ring is held by reference, so the vector passed in must outlive the index.
  const std::vector<Gk_Pt>& ring_;
  Gk_Pt lt_, rb_;
  double y0_ = 0.0;
  double h_ = 0.0;
  std::vector<std::vector<size_t>> buckets_;
};

// A mapped coordinate truncated towards zero, kept inside the int range.
int to_pixel(double v) {
  // NaN maps to 0, and values beyond the int range are held at INT_MIN or INT_MAX before the cast
  // drops the fraction.
  if (std::isnan(v)) {
    return 0;
  }
  return static_cast<int>(
      std::clamp(v, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

}  // namespace

// --- Gk_Loop_Node ----------------------------------------------------------

void Gk_Loop_Node::insert_before(const Gk_Pt& p, int flag) {
  auto* node = new Gk_Loop_Node(p);
  node->flag(flag);
  // An unlinked node becomes its own predecessor, so the two nodes form a ring of two.
  Gk_Loop_Node* pred = prev_ != nullptr ? prev_ : this;
  node->prev(pred);
  node->next(this);
  pred->next(node);
  prev_ = node;
}

void Gk_Loop_Node::insert_after(const Gk_Pt& p, int flag) {
  auto* node = new Gk_Loop_Node(p);
  node->flag(flag);
  Gk_Loop_Node* succ = next_ != nullptr ? next_ : this;
  node->next(succ);
  node->prev(this);
  succ->prev(node);
  next_ = node;
}

// --- Gk_Loop: construction and ring editing -----------------------------------

Gk_Loop::Gk_Loop(const Gk_Pt* points, int n) {
  // A null array gives an empty loop; add drops consecutive repeats, so count can end up below n.
  for (int i = 0; points != nullptr && i < n; ++i) {
    add(points[i]);
  }
}

// Only the points are copied: the base is default-built, and closed_ and rect_ keep their
// defaults, unlike in operator=.
Gk_Loop::Gk_Loop(const Gk_Loop& src) : Gk_Edge() {
  for (const Gk_Pt& p : src.ring_points(false)) {
    add(p);
  }
}

Gk_Loop& Gk_Loop::operator=(const Gk_Loop& src) {
  if (this == &src) {
    return *this;
  }
  kill_all();
  for (const Gk_Pt& p : src.ring_points(false)) {
    add(p);
  }
  closed_ = src.closed_;
  Gk_Edge::operator=(src);
  // The bounding rectangle is deep-copied, or cleared when src has none.
  rect_ = src.rect_ ? std::make_unique<Gk_Rect>(*src.rect_) : nullptr;
  return *this;
}

Gk_Loop::~Gk_Loop() {
  kill_all();
}

void Gk_Loop::copy_to(Gk_Loop*& target) const {
  if (target == this) {
    return;
  }
  if (target == nullptr) {
    target = new Gk_Loop;
  } else {
    target->kill_all();
  }
  for (const Gk_Pt& p : ring_points(false)) {
    target->add(p);
  }
}

void Gk_Loop::add(const Gk_Pt& p) {
  // Only a repeat of the last node (head_->prev()) within resabs is dropped; a point equal to the
  // head or to an earlier node is still added.
  if (head_ != nullptr && head_->prev() != nullptr &&
      same_point(head_->prev()->point(), p, resabs)) {
    return;
  }
  add(new Gk_Loop_Node(p));
}

void Gk_Loop::add(Gk_Loop_Node* node) {
  if (node == nullptr) {
    return;
  }
  if (head_ == nullptr) {
    node->next(node);
    node->prev(node);
    head_ = node;
  } else {
    // Linking before head_ puts the node at the end of the ring, since head_ stays first.
    link_before(node, head_);
  }
  ++count_;
}

void Gk_Loop::insert(Gk_Loop_Node* node, Gk_Loop_Node* before) {
  if (node == nullptr) {
    return;
  }
  if (before == nullptr) {
    // Nothing to go in front of: an empty loop gets its only node, a
    // non-empty one keeps its ring and gets node at the end.
    add(node);
    return;
  }
  link_before(node, before);
  // A node placed in front of the head becomes the new head, so it comes first in every walk.
  if (before == head_) {
    head_ = node;
  }
  ++count_;
}

void Gk_Loop::link_before(Gk_Loop_Node* node, Gk_Loop_Node* before) {
  // A lone unlinked node serves as its own predecessor.
  Gk_Loop_Node* pred = before->prev() != nullptr ? before->prev() : before;
  node->prev(pred);
  node->next(before);
  pred->next(node);
  before->prev(node);
}

void Gk_Loop::kill_head() {
  if (head_ == nullptr) {
    return;
  }
  Gk_Loop_Node* old = head_;
  Gk_Loop_Node* next = old->next();
  // A single node (next is null or itself) leaves the loop empty.
  if (next == nullptr || next == old) {
    head_ = nullptr;
  } else {
    Gk_Loop_Node* prev = old->prev() != nullptr ? old->prev() : next;
    prev->next(next);
    next->prev(prev);
    head_ = next;
  }
  delete old;
  --count_;
}

void Gk_Loop::kill_all() {
  for_each_node(head_, [](Gk_Loop_Node* n) { delete n; });
  head_ = nullptr;
  count_ = 0;
}

// index gets the position of the first match counted from head, or -1 when nothing matches; an
// empty loop returns null and leaves index at 0.
Gk_Loop_Node* Gk_Loop::find_point(const Gk_Pt& p, int& index) const {
  index = 0;
  if (head_ == nullptr) {
    return nullptr;
  }
  Gk_Loop_Node* found = nullptr;
  int i = 0;
  for_each_node(head_, [&](Gk_Loop_Node* n) {
    if (found == nullptr) {
      if (same_point(n->point(), p, resabs)) {
        found = n;
        index = i;
      }
      ++i;
    }
  });
  if (found == nullptr) {
    index = -1;
  }
  return found;
}

std::vector<Gk_Pt> Gk_Loop::ring_points(bool close) const {
  std::vector<Gk_Pt> pts;
  // close appends the head again, so callers can treat the vector as a closed polygon of count + 1
  // points.
  pts.reserve(static_cast<size_t>(std::max(count_, 0L)) + 1);
  for_each_node(head_, [&](Gk_Loop_Node* n) { pts.push_back(n->point()); });
  if (close && head_ != nullptr) {
    pts.push_back(head_->point());
  }
  return pts;
}

// --- Extent, measures, transforms ----------------------------------------------

void Gk_Loop::get_rect_pos(Gk_Pt& lt, Gk_Pt& rb) const {
  extent(ring_points(false), lt, rb);
}

void Gk_Loop::build_rect() {
  Gk_Pt lt, rb;
  get_rect_pos(lt, rb);
  rect_ = std::make_unique<Gk_Rect>(lt, rb);
}

void Gk_Loop::rect(const Gk_Rect& r) {
  rect_ = std::make_unique<Gk_Rect>(r.lt(), r.rb());
}

double Gk_Loop::length() const {
  const std::vector<Gk_Pt> pts = ring_points(true);
  return cal_perimeter(pts.data(), static_cast<int>(pts.size()));
}

double Gk_Loop::area() const {
  const std::vector<Gk_Pt> pts = ring_points(true);
  return cal_pts_area(pts.data(), static_cast<int>(pts.size()));
}

void Gk_Loop::translate(const Gk_Tran& t) {
  for_each_node(head_, [&](Gk_Loop_Node* n) { n->set_point(n->point() * t); });
}

void Gk_Loop::draw(HDC dc, const Gk_Tran& t) const {
  if (dc == nullptr) {
    return;
  }
  std::vector<Gk_Pt> ring = ring_points(false);
  // An empty loop still draws: a default point serves as both its vertex and its closing point,
  // giving a two-point polyline.
  const Gk_Pt closing = ring.empty() ? Gk_Pt() : ring.front();
  if (ring.empty()) {
    ring.push_back(closing);
  }
  std::vector<POINT> vertices;
  vertices.reserve(ring.size() + 1);
  for (size_t i = 0; i < ring.size(); ++i) {
    const Gk_Pt m = ring[i] * t;
    // Points less than a pixel from the last vertex add nothing.
    if (i == 0 || std::fabs(m.x() - vertices.back().x) >= 1.0 ||
        std::fabs(m.y() - vertices.back().y) >= 1.0) {
      vertices.push_back(POINT{to_pixel(m.x()), to_pixel(m.y())});
    }
  }
  // The closing vertex skips the pixel test, so the outline always returns to its first point.
  const Gk_Pt m = closing * t;
  vertices.push_back(POINT{to_pixel(m.x()), to_pixel(m.y())});
  Polyline(dc, vertices.data(), static_cast<int>(vertices.size()));
}

// --- Point and loop tests ------------------------------------------------------

int Gk_Loop::is_pt_in_loop(const Gk_Pt& p) const {
  return classify(p, ring_points(true));
}

int Gk_Loop::is_in_loop(const Gk_Loop& other) const {
  if (head_ == nullptr) {
    return 0;
  }
  const std::vector<Gk_Pt> others = other.ring_points(true);
  Gk_Pt lt, rb;
  extent(others, lt, rb);
  const RingIndex index(others, lt, rb);
  bool all_in = true;
  // Tests the midpoint of each edge against other, including the closing edge from the last node
  // to head; one midpoint outside makes the result 0, and midpoints on other's edges still count
  // as in.
  for_each_node(head_, [&](Gk_Loop_Node* n) {
    const Gk_Loop_Node* next = n->next() != nullptr ? n->next() : head_;
    const Gk_Pt mid = n->point() + (next->point() - n->point()) / 2.0;
    all_in = all_in && index.classify(mid) != 0;
  });
  return all_in ? 1 : 0;
}

bool Gk_Loop::is_intersection(const Gk_Loop& other) const {
  Gk_Pt lt, rb, other_lt, other_rb;
  get_rect_pos(lt, rb);
  other.get_rect_pos(other_lt, other_rb);
  if (!(rb.x() > other_lt.x() && lt.y() > other_rb.y())) {
    return false;
  }
  const std::vector<Gk_Pt> mine = ring_points(true);
  const std::vector<Gk_Pt> theirs = other.ring_points(true);
  // First looks for any vertex of other strictly inside this, then the reverse; points on an edge
  // (code 2) are left to the edge tests below, and i + 1 < size skips the repeated closing point.
  for (size_t i = 0; i + 1 < theirs.size(); ++i) {
    if (classify(theirs[i], mine) == 1) {
      return true;
    }
  }
  for (size_t i = 0; i + 1 < mine.size(); ++i) {
    if (classify(mine[i], theirs) == 1) {
      return true;
    }
  }
  // Every edge of one against every edge of the other (the closing edges
  // are the last pairs of the closed rings).
  for (size_t i = 0; i + 1 < mine.size(); ++i) {
    for (size_t j = 0; j + 1 < theirs.size(); ++j) {
      Gk_Pt x;
      if (two_segments_intersection(mine[i], mine[i + 1], theirs[j], theirs[j + 1], x)) {
        return true;
      }
    }
  }
  return false;
}

bool Gk_Loop::interact(const Gk_Pt* pts, int n, Gk_Pt_List& out, bool closed) const {
  // With closed false, the edge from the last node back to head is left out; hits are appended to
  // out, and the return is true whatever they are.
  const std::vector<Gk_Pt> ring = ring_points(closed);
  api_dw_lines_intersection(pts, n, ring.data(), static_cast<int>(ring.size()), out);
  return true;
}

bool Gk_Loop::offset(double d, Gk_Loop& out) const {
  if (head_ == nullptr) {
    return false;
  }
  const std::vector<Gk_Pt> pts = ring_points(true);
  std::vector<Gk_Pt> moved(pts.size());
  int count = 0;
  api_dw_offset_pts(pts.data(), static_cast<int>(pts.size()), moved.data(), count, d);
  // Fewer than three offset points cannot make a loop; out is added to, not cleared, and add drops
  // repeats.
  if (count <= 2) {
    return false;
  }
  for (int i = 0; i < count; ++i) {
    out.add(moved[static_cast<size_t>(i)]);
  }
  return true;
}

bool api_dw_get_loops_rect_pos(const Gk_Void_List& loops, Gk_Pt& lt, Gk_Pt& rb) {
  bool any = false;
  for (const Gk_Void_Node* node = loops.head(); node != nullptr; node = node->next()) {
    // Null entries are skipped. The first real loop sets the box and later ones widen it, with lt
    // keeping the smaller x and the larger y.
    const auto* loop = static_cast<const Gk_Loop*>(node->entity());
    if (loop == nullptr) {
      continue;
    }
    Gk_Pt l, r;
    loop->get_rect_pos(l, r);
    if (!any) {
      lt = l;
      rb = r;
      any = true;
      continue;
    }
    lt = Gk_Pt(std::min(lt.x(), l.x()), std::max(lt.y(), l.y()), 0.0);
    rb = Gk_Pt(std::max(rb.x(), r.x()), std::min(rb.y(), r.y()), 0.0);
  }
  return any;
}
