#include "geomkit/planar/loop.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "geomkit/lists/point_list.h"
#include "geomkit/lists/void_list.h"
#include "geomkit/planar/planar_algorithms.h"
#include "geomkit/planar/planar_helpers.h"
#include "geomkit/planar/polyline_offset.h"
#include "loop_rings.h"
#include "planar_math.h"
#include "platform/gdi/gdi.h"
#include "ring_index.h"
#include "segment_index.h"

namespace {

// Calls f(node) for every node of the ring from head, stopping when the walk
// comes back to head or meets a missing link.
template <class F>
void for_each_node(Gk_Loop_Node* head, F&& f) {
  Gk_Intrusive_List<Gk_Loop_Node, Gk_List_Shape::kRing, long>(head).for_each(
      [&](Gk_Loop_Node& n) { f(&n); });
}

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
  if (p.x() < lt.x() || p.x() > rb.x() || p.y() < rb.y() || p.y() > lt.y()) {
    return 0;
  }
  const int n = static_cast<int>(closed_ring.size());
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

// A mapped coordinate truncated towards zero, kept inside the int range.
int to_pixel(double v) {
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
  for (int i = 0; points != nullptr && i < n; ++i) {
    add(points[i]);
  }
}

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
  if (head_ != nullptr && head_->prev() != nullptr &&
      same_point(head_->prev()->point(), p, resabs)) {
    return;
  }
  add(new Gk_Loop_Node(p));
}

void Gk_Loop::add(Gk_Loop_Node* node) {
  if (node != nullptr) ring().push_back(node);
}

void Gk_Loop::insert(Gk_Loop_Node* node, Gk_Loop_Node* before) {
  // Without a node to go in front of, an empty loop gets its only node and
  // a non-empty one gets node at the end.
  if (node != nullptr) ring().insert_before(node, before);
}

void Gk_Loop::kill_head() {
  if (Gk_Loop_Node* old = head_) {
    ring().unlink(old);
    delete old;
  }
}

void Gk_Loop::kill_all() {
  ring().delete_all();
}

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
  const gk_planar::RingIndex index(others, lt, rb);
  bool all_in = true;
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
  // An edge of one meeting an edge of the other (the closing edges
  // included), else a vertex of one strictly inside the other: the answer
  // is the same in either order, and crossing loops are told by their
  // edges soonest. The rings' monotone chains find the pairs of edges that
  // come near each other and the edges that matter for each point.
  const gk_planar::LoopRings rings({this, &other});
  auto meet = [&](int s, int t) {
    Gk_Pt x;
    return two_segments_intersection(rings.point(s), rings.point(rings.next(s)), rings.point(t),
                                     rings.point(rings.next(t)), x);
  };
  if (rings.end(0) - rings.begin(0) < 3 || rings.end(1) - rings.begin(1) < 3) {
    // Rings this short have no chains: every pair.
    for (int s = rings.begin(0); s < rings.end(0); ++s) {
      for (int t = rings.begin(1); t < rings.end(1); ++t) {
        if (meet(s, t)) {
          return true;
        }
      }
    }
  } else if (!rings.for_each_near_pair(gk_planar::box_margin(rings.scale()), [&](int s, int t) {
               return rings.ring_of(s) == rings.ring_of(t) || !meet(s, t);
             })) {
    return true;
  }
  for (int v = rings.begin(1); v < rings.end(1); ++v) {
    if (rings.classify(0, rings.point(v)) == 1) {
      return true;
    }
  }
  for (int v = rings.begin(0); v < rings.end(0); ++v) {
    if (rings.classify(1, rings.point(v)) == 1) {
      return true;
    }
  }
  return false;
}

bool Gk_Loop::interact(const Gk_Pt* pts, int n, Gk_Pt_List& out, bool closed) const {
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
