/*
 * Holds points in two forms: Gk_Pt_Set, one vector of points, and Gk_Pt_Sets, several runs stored
 * back to back in one array with a count per run. Each init replaces the contents from raw arrays,
 * vectors, point lists or void lists, and Gk_Pt_Sets::init refills its arrays in place when the
 * run counts match. Gk_Pt_Sets::init clears filled_, which only assignment and init_by_ptlists
 * carry over.
 */
#include "geomkit/lists/point_set.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "geomkit/lists/point_list.h"
#include "geomkit/lists/void_list.h"

// n of zero or less leaves the set empty; otherwise it holds n default points.
Gk_Pt_Set::Gk_Pt_Set(int n) {
  init(n);
}

Gk_Pt_Set::Gk_Pt_Set(int n, const Gk_Pt* pts) {
  init(n, pts);
}

Gk_Pt_Set::Gk_Pt_Set(const Gk_Pt_Set& src) : points_(src.points_) {}

Gk_Pt_Set& Gk_Pt_Set::operator=(const Gk_Pt_Set& src) {
  if (this == &src) return *this;
  // The old points go before the new ones are made: a set copied over a
  // large one never holds both.
  if (points_.capacity() < src.points_.size()) std::vector<Gk_Pt>().swap(points_);
  points_ = src.points_;
  return *this;
}

Gk_Pt_Set::~Gk_Pt_Set() = default;

// Frees the old storage first, so a smaller n also gives back capacity.
void Gk_Pt_Set::init(int n) {
  free();
  if (n <= 0) return;
  points_.resize(static_cast<std::size_t>(n));
}

// A null pts gives n default points, as init(n) does.
void Gk_Pt_Set::init(int n, const Gk_Pt* pts) {
  if (n <= 0) {
    free();
    return;
  }
  if (pts == nullptr) {
    init(n);
    return;
  }
  // pts may point into this set's own array: copy before freeing.
  std::vector<Gk_Pt> fresh(pts, pts + n);
  points_.swap(fresh);
}

// Takes the vector's storage; the clear leaves the caller's vector empty whatever state the move
// left it in.
void Gk_Pt_Set::init(std::vector<Gk_Pt>&& pts) {
  points_ = std::move(pts);
  pts.clear();
}

// Hands the points to the caller and leaves the set empty.
std::vector<Gk_Pt> Gk_Pt_Set::release() {
  std::vector<Gk_Pt> out;
  out.swap(points_);
  return out;
}

// An empty source returns early and leaves the current points as they are rather than emptying the
// set.
void Gk_Pt_Set::init(const Gk_Pt_List& src) {
  if (src.is_empty()) return;
  std::vector<Gk_Pt> pts;
  for (const Gk_Pt_Node* n = src.head(); n != nullptr; n = n->next()) pts.push_back(n->point());
  init(std::move(pts));
}

// Each node's entity must point at a Gk_Pt; an empty list likewise changes nothing.
void Gk_Pt_Set::init(const Gk_Void_List& src) {
  if (src.is_empty()) return;
  std::vector<Gk_Pt> pts;
  for (const Gk_Void_Node* n = src.head(); n != nullptr; n = n->next())
    pts.push_back(*static_cast<const Gk_Pt*>(n->entity()));
  init(std::move(pts));
}

// Swapping with an empty vector gives back the capacity too, which clear would keep.
void Gk_Pt_Set::free() {
  std::vector<Gk_Pt>().swap(points_);
}

bool Gk_Pt_Set::add_point(const Gk_Pt& p) {
  points_.push_back(p);
  return true;
}

// Index of the first point within resabs of p, or -1.
int Gk_Pt_Set::find_point(const Gk_Pt& p) const {
  for (std::size_t i = 0; i < points_.size(); ++i) {
    if (same_point(points_[i], p, resabs)) return static_cast<int>(i);
  }
  return -1;
}

// An empty set gives a default point rather than failing.
Gk_Pt Gk_Pt_Set::start_pos() const {
  return points_.empty() ? Gk_Pt() : points_.front();
}

Gk_Pt Gk_Pt_Set::end_pos() const {
  return points_.empty() ? Gk_Pt() : points_.back();
}

void Gk_Pt_Set::translate(const Gk_Tran& t) {
  for (Gk_Pt& p : points_) p = p * t;
}

// ---------------------------------------------------------------------------

Gk_Pt_Sets::Gk_Pt_Sets(unsigned long n, const unsigned long* counts, const Gk_Pt* pts) {
  init(n, counts, pts);
}

// init clears filled_, so a copy starts with it cleared; operator= instead copies it.
Gk_Pt_Sets::Gk_Pt_Sets(const Gk_Pt_Sets& src) {
  init(src.run_count_, src.counts_.get(), src.points_.get());
}

Gk_Pt_Sets& Gk_Pt_Sets::operator=(const Gk_Pt_Sets& src) {
  if (this != &src) {
    init(src.run_count_, src.counts_.get(), src.points_.get());
    filled_ = src.filled_;
  }
  return *this;
}

Gk_Pt_Sets::~Gk_Pt_Sets() = default;

// Total over all runs; each run's points start right after the previous run's in points_.
unsigned long Gk_Pt_Sets::pts_count() const {
  unsigned long total = 0;
  for (unsigned long r = 0; r < run_count_; ++r) total += counts_[r];
  return total;
}

void Gk_Pt_Sets::init(unsigned long n, const unsigned long* counts, const Gk_Pt* pts) {
  // The same shape again (a rebuild of the same text or curve): the arrays
  // are refilled where they are, which spares large ones being made anew.
  if (n != 0 && n == run_count_ && counts != nullptr && pts != nullptr &&
      std::equal(counts, counts + n, counts_.get())) {
    // Refills in place only when the incoming points lie wholly outside this array or are this
    // very array; e.g. pts starting one point into it with a total of 5 overlaps, so it falls
    // through to fresh arrays.
    const unsigned long total = pts_count();
    const Gk_Pt* own = points_.get();
    const std::less<const Gk_Pt*> before;
    if (!before(pts, own + total) || !before(own, pts + total) || pts == own) {
      std::copy(pts, pts + total, points_.get());
      filled_ = false;
      return;
    }
  }
  // The new arrays are built from counts and pts before free(), so either may point into this
  // object's own arrays.
  std::unique_ptr<unsigned long[]> new_counts;
  std::unique_ptr<Gk_Pt[]> new_points;
  // n of 0 or a null counts leaves the set empty; a null pts with counts gives value-initialized
  // points.
  if (n != 0 && counts != nullptr) {
    new_counts = std::make_unique<unsigned long[]>(n);
    std::copy(counts, counts + n, new_counts.get());
    unsigned long total = 0;
    for (unsigned long r = 0; r < n; ++r) total += counts[r];
    new_points = std::make_unique<Gk_Pt[]>(total);
    if (pts != nullptr) std::copy(pts, pts + total, new_points.get());
  }
  free();
  filled_ = false;
  if (new_counts == nullptr) return;
  counts_ = std::move(new_counts);
  points_ = std::move(new_points);
  run_count_ = n;
  filled_ = false;
}

// One run of n points.
void Gk_Pt_Sets::init(unsigned long n, const Gk_Pt* pts) {
  const unsigned long counts[1] = {n};
  init(1, counts, pts);
}

// Each entity must point at a Gk_Pt_List; an empty lists returns false and keeps the current
// contents.
bool Gk_Pt_Sets::init_by_ptlists(const Gk_Void_List& lists) {
  if (lists.is_empty()) return false;
  std::vector<unsigned long> counts;
  std::vector<Gk_Pt> pts;
  for (const Gk_Void_Node* n = lists.head(); n != nullptr; n = n->next()) {
    const auto* list = static_cast<const Gk_Pt_List*>(n->entity());
    counts.push_back(static_cast<unsigned long>(list->count()));
    for (const Gk_Pt_Node* p = list->head(); p != nullptr; p = p->next()) pts.push_back(p->point());
  }
  // init clears filled_, so it is saved and restored to survive the rebuild.
  const bool keep_filled = filled_;
  init(static_cast<unsigned long>(counts.size()), counts.data(), pts.data());
  filled_ = keep_filled;
  return true;
}

// filled_ is left as it is here.
void Gk_Pt_Sets::free() {
  points_.reset();
  counts_.reset();
  run_count_ = 0;
}

// Applies t in place to every point of every run.
void Gk_Pt_Sets::translate(const Gk_Tran& t) {
  const unsigned long total = pts_count();
  for (unsigned long i = 0; i < total; ++i) points_[i] = points_[i] * t;
}

// Sums the counts of the runs before run to find its start; neither run nor i is range-checked,
// e.g. counts 3 and 2 with run 1 and i 1 read points_[4].
Gk_Pt Gk_Pt_Sets::get_point(int run, int i) const {
  unsigned long start = 0;
  for (int r = 0; r < run; ++r) start += counts_[r];
  return points_[start + static_cast<unsigned long>(i)];
}

// Each run becomes a new list of points under t, appended to out; this object's points are
// unchanged.
void Gk_Pt_Sets::set_to_list(Gk_Void_List& out, const Gk_Tran& t) const {
  unsigned long start = 0;
  for (unsigned long r = 0; r < run_count_; ++r) {
    auto list = std::make_unique<Gk_Pt_List>();
    for (unsigned long i = 0; i < counts_[r]; ++i) list->add_tail(points_[start + i] * t);
    start += counts_[r];
    out.add(list.release());  // the caller owns the lists
  }
}
