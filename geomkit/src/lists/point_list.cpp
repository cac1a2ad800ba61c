/*
 * Implements a doubly linked list of owned point nodes. link_tail, unlink_and_delete and kill_all
 * keep head_, tail_ and count_ in step, while insert and insert_merge_Pt relink neighbours
 * themselves and bump count_. Methods that rebuild the list (reverse, filter_same_points) or read
 * a source that may be this same list first take a points_of snapshot. Point equality is
 * same_point within resabs.
 */
#include "geomkit/lists/point_list.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "geomkit/lists/point_set.h"
#include "geomkit/planar/planar_algorithms.h"
#include "platform/gdi/gdi.h"

namespace {

// Snapshot of a list's points; used wherever the source may be the list
// being changed.
std::vector<Gk_Pt> points_of(const Gk_Pt_List& list) {
  // Copies every point in order, with count() clamped at zero for the reserve; the copy stays
  // valid while the list is cleared or rebuilt.
  std::vector<Gk_Pt> pts;
  pts.reserve(static_cast<size_t>(std::max(list.count(), 0)));
  for (const Gk_Pt_Node* n = list.head(); n != nullptr; n = n->next()) pts.push_back(n->point());
  return pts;
}

// True when p lies in the axis-aligned box spanned by a and b, edges included; only x and y are
// compared.
bool in_closed_box(const Gk_Pt& p, const Gk_Pt& a, const Gk_Pt& b) {
  return p.x() >= std::min(a.x(), b.x()) && p.x() <= std::max(a.x(), b.x()) &&
         p.y() >= std::min(a.y(), b.y()) && p.y() <= std::max(a.y(), b.y());
}

}  // namespace

// Copies only the points: each node is made afresh by add_tail, so node flags are not carried
// over, unlike copy_to.
Gk_Pt_List::Gk_Pt_List(const Gk_Pt_List& src) {
  for (const Gk_Pt_Node* n = src.head_; n != nullptr; n = n->next()) add_tail(n->point());
}

// Self-assignment is skipped because kill_all would empty the source before it is read.
Gk_Pt_List& Gk_Pt_List::operator=(const Gk_Pt_List& src) {
  if (this != &src) {
    kill_all();
    for (const Gk_Pt_Node* n = src.head_; n != nullptr; n = n->next()) add_tail(n->point());
  }
  return *this;
}

Gk_Pt_List::~Gk_Pt_List() {
  kill_all();
}

// Appends a node not linked into any list and takes ownership of it; on an empty list it becomes
// the head as well.
void Gk_Pt_List::link_tail(Gk_Pt_Node* node) {
  node->set_next(nullptr);
  node->set_prev(tail_);
  if (tail_ != nullptr)
    tail_->set_next(node);
  else
    head_ = node;
  tail_ = node;
  ++count_;
}

// node must belong to this list; its neighbours, or head_ and tail_ when it sits at an end, are
// relinked before it is freed.
void Gk_Pt_List::unlink_and_delete(Gk_Pt_Node* node) {
  Gk_Pt_Node* prev = node->prev();
  Gk_Pt_Node* next = node->next();
  if (prev != nullptr)
    prev->set_next(next);
  else
    head_ = next;
  if (next != nullptr)
    next->set_prev(prev);
  else
    tail_ = prev;
  delete node;
  --count_;
}

// Replaces the contents with n points from pts; pts must not point into this list's nodes, so
// callers pass a snapshot.
void Gk_Pt_List::rebuild_from(const Gk_Pt* pts, int n) {
  kill_all();
  for (int i = 0; i < n; ++i) add_tail(pts[i]);
}

void Gk_Pt_List::add_tail(const Gk_Pt& p) {
  link_tail(new Gk_Pt_Node(p));
}

// A null node is ignored; otherwise the list takes ownership.
void Gk_Pt_List::add_tail(Gk_Pt_Node* node) {
  if (node != nullptr) link_tail(node);
}

// Goes through find, so a point within resabs of any existing one is not added; the scan is linear
// in the list's length.
void Gk_Pt_List::add_if_absent(const Gk_Pt& p) {
  if (find(p, 0.0) < 0) add_tail(p);
}

// Checks only the last point, so repeats elsewhere in the list are still added.
void Gk_Pt_List::add_compare_last(const Gk_Pt& p) {
  if (tail_ == nullptr || !same_point(tail_->point(), p, resabs)) add_tail(p);
}

// Adds src's points not yet present, each also checked against points added from src just before
// it; the snapshot lets src be this list.
void Gk_Pt_List::add_list(const Gk_Pt_List& src) {
  for (const Gk_Pt& p : points_of(src)) add_if_absent(p);
}

void Gk_Pt_List::add_ptset(const Gk_Pt_Set& src) {
  for (int i = 0; i < src.count(); ++i) add_if_absent(src.points()[i]);
}

// Appends all of src's points unfiltered.
void Gk_Pt_List::add_list0(const Gk_Pt_List& src) {
  for (const Gk_Pt& p : points_of(src)) add_tail(p);
}

void Gk_Pt_List::add_ptset0(const Gk_Pt_Set& src) {
  for (int i = 0; i < src.count(); ++i) add_tail(src.points()[i]);
}

// Inserts p before node i; i must name an existing node, so i == count() (an append) is refused
// and nothing happens.
void Gk_Pt_List::insert(const Gk_Pt& p, int i) {
  Gk_Pt_Node* at = get(i);
  if (at == nullptr) return;
  auto* node = new Gk_Pt_Node(p);
  node->set_next(at);
  node->set_prev(at->prev());
  if (at->prev() != nullptr)
    at->prev()->set_next(node);
  else
    head_ = node;
  at->set_prev(node);
  ++count_;
}

// Puts p between the first pair of neighbours whose closed box holds it and whose cross product
// with it is under 1e-5, then stops; e.g. between (0,0) and (10,0) the point (5,0.0000005) gives
// 5e-6 and is inserted. The result is true whether or not p was placed.
bool Gk_Pt_List::insert_merge_Pt(const Gk_Pt& p, int flag) {
  for (Gk_Pt_Node* a = head_; a != nullptr && a != tail_; a = a->next()) {
    Gk_Pt_Node* b = a->next();
    if (b == nullptr) break;
    const Gk_Pt& pa = a->point();
    const Gk_Pt& pb = b->point();
    if (!in_closed_box(p, pa, pb)) continue;
    // Absolute bound on the cross product, not scaled by the segment length.
    double cross = (pb.y() - pa.y()) * (p.x() - pa.x()) - (p.y() - pa.y()) * (pb.x() - pa.x());
    if (std::fabs(cross) >= 0.00001) continue;
    auto* node = new Gk_Pt_Node(p);
    node->flag(flag);
    node->set_prev(a);
    node->set_next(b);
    a->set_next(node);
    b->set_prev(node);
    ++count_;
    break;
  }
  return true;
}

// Appends src at whichever ends meet within resabs, reversing either list in place so the shared
// end lies in the middle; src is left reversed but not emptied. Returns false when this list is
// empty or no ends meet, true at once when src is empty.
bool Gk_Pt_List::merge_list(Gk_Pt_List& src) {
  if (is_empty()) return false;
  if (src.is_empty()) return true;
  // E.g. this A..B and src B..C meet tail to head and give A..B,B..C: the shared point is appended
  // again, so the joint appears twice.
  const Gk_Pt this_head = head_->point();
  const Gk_Pt this_tail = tail_->point();
  const Gk_Pt src_head = src.head_->point();
  const Gk_Pt src_tail = src.tail_->point();
  if (same_point(this_head, src_head, resabs)) {
    reverse();
  } else if (same_point(this_head, src_tail, resabs)) {
    reverse();
    src.reverse();
  } else if (same_point(this_tail, src_head, resabs)) {
    // joined as they stand
  } else if (same_point(this_tail, src_tail, resabs)) {
    src.reverse();
  } else {
    return false;
  }
  // src may be this very list: take its points before appending.
  for (const Gk_Pt& p : points_of(src)) add_tail(p);
  return true;
}

// Rebuilds from a reversed snapshot with new nodes: pointers to the old nodes no longer hold and
// node flags are not kept.
void Gk_Pt_List::reverse() {
  std::vector<Gk_Pt> pts = points_of(*this);
  std::reverse(pts.begin(), pts.end());
  rebuild_from(pts.data(), static_cast<int>(pts.size()));
}

// Drops each point within resabs of the last kept one, so only runs of neighbours collapse; e.g.
// A,A,B,A becomes A,B,A.
void Gk_Pt_List::filter_same_points() {
  std::vector<Gk_Pt> kept;
  for (const Gk_Pt& p : points_of(*this)) {
    if (kept.empty() || !same_point(kept.back(), p, resabs)) kept.push_back(p);
  }
  rebuild_from(kept.data(), static_cast<int>(kept.size()));
}

void Gk_Pt_List::translate(const Gk_Tran& t) {
  for (Gk_Pt_Node* n = head_; n != nullptr; n = n->next()) n->point() = n->point() * t;
}

// Walks from the head, so reaching node i takes i steps; an out-of-range i gives null.
Gk_Pt_Node* Gk_Pt_List::get(int i) const {
  if (i < 0 || i >= count_) return nullptr;
  Gk_Pt_Node* n = head_;
  for (int k = 0; k < i && n != nullptr; ++k) n = n->next();
  return n;
}

// Index of the first node within resabs of p, or -1; matching uses resabs alone.
int Gk_Pt_List::find(const Gk_Pt& p, double) const {
  int i = 0;
  for (const Gk_Pt_Node* n = head_; n != nullptr; n = n->next(), ++i) {
    if (same_point(n->point(), p, resabs)) return i;
  }
  return -1;
}

Gk_Pt_Node* Gk_Pt_List::find_flag(int f) const {
  for (Gk_Pt_Node* n = head_; n != nullptr; n = n->next()) {
    if (n->flag() == f) return n;
  }
  return nullptr;
}

// lt gets (min x, max y) and rb (max x, min y), both with z 0, e.g. points (1,5) and (3,2) give lt
// (1,5) and rb (3,2); an empty list gives two default points.
void Gk_Pt_List::get_rect(Gk_Pt& lt, Gk_Pt& rb) const {
  if (head_ == nullptr) {
    lt = Gk_Pt();
    rb = Gk_Pt();
    return;
  }
  double min_x = head_->point().x(), max_x = min_x;
  double min_y = head_->point().y(), max_y = min_y;
  for (const Gk_Pt_Node* n = head_->next(); n != nullptr; n = n->next()) {
    min_x = std::min(min_x, n->point().x());
    max_x = std::max(max_x, n->point().x());
    min_y = std::min(min_y, n->point().y());
    max_y = std::max(max_y, n->point().y());
  }
  lt = Gk_Pt(min_x, max_y, 0.0);
  rb = Gk_Pt(max_x, min_y, 0.0);
}

double Gk_Pt_List::length() const {
  std::vector<Gk_Pt> pts = points_of(*this);
  // The perimeter helper reads the first point even for an empty array.
  if (pts.empty()) return 0.0;
  return cal_perimeter(pts.data(), static_cast<int>(pts.size()));
}

double Gk_Pt_List::area() const {
  std::vector<Gk_Pt> pts = points_of(*this);
  return cal_pts_area(pts.data(), static_cast<int>(pts.size()));
}

// Each transformed coordinate is truncated toward zero to a LONG before Polyline draws the open
// path.
void Gk_Pt_List::draw(HDC dc, const Gk_Tran& t) const {
  if (count_ == 0) return;
  std::vector<POINT> screen;
  screen.reserve(static_cast<size_t>(count_));
  for (const Gk_Pt_Node* n = head_; n != nullptr; n = n->next()) {
    Gk_Pt q = n->point() * t;
    screen.push_back({static_cast<LONG>(q.x()), static_cast<LONG>(q.y())});
  }
  ::Polyline(dc, screen.data(), static_cast<int>(screen.size()));
}

void Gk_Pt_List::kill_head() {
  if (head_ != nullptr) unlink_and_delete(head_);
}

void Gk_Pt_List::kill_tail() {
  if (tail_ != nullptr) unlink_and_delete(tail_);
}

// Removes the last node; a one-node list is emptied through kill_all.
void Gk_Pt_List::remove_tail() {
  if (tail_ == nullptr) return;
  if (tail_->prev() == nullptr)
    kill_all();
  else
    unlink_and_delete(tail_);
}

bool Gk_Pt_List::kill_ptnode(int i) {
  Gk_Pt_Node* n = get(i);
  if (n == nullptr) return false;
  unlink_and_delete(n);
  return true;
}

// Frees every node and resets head_, tail_ and count_ so the list can be reused.
void Gk_Pt_List::kill_all() {
  Gk_Pt_Node* n = head_;
  while (n != nullptr) {
    Gk_Pt_Node* next = n->next();
    delete n;
    n = next;
  }
  head_ = tail_ = nullptr;
  count_ = 0;
}

// Appends copies of every node, flags included, to dest; the count taken first stops the walk at
// the original nodes when dest is this list, which doubles it. Always returns 1.
int Gk_Pt_List::copy_to(Gk_Pt_List& dest) const {
  const int n = count_;  // dest may be this list
  const Gk_Pt_Node* node = head_;
  for (int i = 0; i < n && node != nullptr; ++i, node = node->next()) {
    auto* copy = new Gk_Pt_Node(node->point());
    copy->flag(node->flag());
    dest.link_tail(copy);
  }
  return 1;
}

// For a two-point list, adds to dest the segment moved by d along the direction p0-p1 turned a
// quarter turn about z, and returns 2. Returns 0 when the list is empty, d is 0 or the points are
// under 0.0001 apart; any other count returns 1 with dest untouched.
int Gk_Pt_List::offset(Gk_Pt_List& dest, double d, int) const {
  if (count_ == 0 || d == 0.0) return 0;
  if (count_ != 2) return 1;
  const Gk_Pt p0 = head_->point();
  const Gk_Pt p1 = tail_->point();
  if ((p0 - p1).len() < 0.0001) return 0;
  Gk_Uvec n = normalise(p0 - p1);
  n = n * rotate_transf(std::numbers::pi / 2.0, Gk_Vec(0.0, 0.0, 1.0));
  dest.add_tail(p0 + d * n);
  dest.add_tail(p1 + d * n);
  return 2;
}
