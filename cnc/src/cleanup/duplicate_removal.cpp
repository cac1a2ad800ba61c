// Duplicate removal: retraced stretches of one polyline, then the stretches
// of a curve that lie on a curve earlier in the input.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "cadcore/curves/geom.h"
#include "cleanup/made_entities.h"
#include "cleanup/near_point_index.h"
#include "cnc/module/file_module.h"
#include "geomkit/lists/void_list.h"

namespace cleanup {

namespace {

constexpr double kLeastFilterTol = 0.0001;
constexpr double kSameVertexTol = 1e-6;  // vertex identity in the retrace test
constexpr double kClosedGap = 0.01;     // ends of a closed candidate
constexpr int kVertexBits = 32;

bool same_vertex(const Gk_Pt& a, const Gk_Pt& b) {
  return near_square(a, b, kSameVertexTol);
}

// |dx| <= tol and |dy| <= tol: how far a walk along coinciding vertices goes.
bool walk_near(const Gk_Pt& a, const Gk_Pt& b, double tol) {
  return std::fabs(a.x() - b.x()) <= tol && std::fabs(a.y() - b.y()) <= tol;
}

// The vertices a there-and-back polyline keeps, [from, to]; false when it
// has none or the retrace does not reach one of its ends. Only the first
// tip counts.
bool retrace_cut(const Gk_Pt* p, int n, int& from, int& to) {
  if (n < 3) return false;
  int b = -1;
  for (int i = 1; i <= n - 2 && b < 0; ++i) {
    if (same_vertex(p[i - 1], p[i + 1]) && !same_vertex(p[i], p[i - 1])) b = i;
  }
  if (b < 0) return false;
  for (int k = 1;; ++k) {
    if (b + k == n - 1) {
      from = 0;
      to = b;
      return true;
    }
    if (b - k == 0) {
      from = b;
      to = n - 1;
      return true;
    }
    if (!same_vertex(p[b - k - 1], p[b + k + 1])) return false;
  }
}

// Curves with a contour: every other kind is skipped, whatever the caller
// passes.
Gk_Pt_Set* filter_contour(Dw_Drawable* e) {
  if (e == nullptr || e->object_id() == Dw_Object::kPoint) return nullptr;
  Gk_Pt_Set* c = curve_contour(e);
  return c != nullptr && c->count() >= 1 ? c : nullptr;
}

struct WorkItem {
  Dw_Drawable* entity;
  bool temporary;  // the retrace made it
};

// A curve of the work list as the walks compare against it.
struct Candidate {
  const Gk_Pt* p;
  int n;
  bool closed;
  // The vertex before (after) v along the curve, across the seam of a
  // closed curve (whose last vertex repeats the first); -1 past an end of
  // an open one.
  int before(int v) const { return v > 0 ? v - 1 : (closed ? n - 2 : -1); }
  int after(int v) const { return v < n - 1 ? v + 1 : (closed ? 1 : -1); }
};

class OverlapWalker {
 public:
  OverlapWalker(std::vector<WorkItem> work, double tol, OutputLists& out)
      : work_(std::move(work)), tol_(tol), out_(out), index_(tol, extent()) {
    for (const WorkItem& w : work_) {
      const Gk_Pt_Set& c = piece_contour(w.entity);
      const bool closed =
          c.count() > 2 && std::hypot(c[0].x() - c[c.count() - 1].x(),
                                      c[0].y() - c[c.count() - 1].y()) < kClosedGap;
      curves_.push_back(Candidate{c.points(), c.count(), closed});
      compared_.push_back(0);
    }
    std::size_t points = 0;
    for (const Candidate& c : curves_) points += static_cast<std::size_t>(c.n);
    index_.reserve(points);
    for (std::size_t i = 0; i < work_.size(); ++i) put(i);
  }

  long run() {
    for (std::size_t i = 0; i < work_.size(); ++i) {
      // Only later curves are compared against.
      index_.drop_below(static_cast<std::int64_t>(i + 1) << kVertexBits);
      walk(i);
    }
    return count_;
  }

 private:
  struct Match {
    std::size_t curve;
    int vertex;  // the candidate's vertex that meets w's next one
    bool backwards;
  };

  double extent() const {
    double e = 0.0;
    for (const WorkItem& w : work_) {
      const Gk_Pt_Set& c = piece_contour(w.entity);
      for (int i = 0; i < c.count(); ++i) {
        for (double v : {std::fabs(c[i].x()), std::fabs(c[i].y())}) {
          if (v > e) e = v;
        }
      }
    }
    return e;
  }

  void put(std::size_t i) {
    const Candidate& c = curves_[i];
    for (int v = 0; v < c.n; ++v) index_.insert(c.p[v], (static_cast<std::int64_t>(i) << kVertexBits) | v);
  }

  // The first (candidate, vertex), in work-list and vertex order, that
  // meets p[d] and whose neighbour meets p[d + 1]: backwards first.
  bool find(const Gk_Pt* p, int d, Match& m) {
    const std::int64_t id = index_.first(p[d], 0, [&](std::int64_t key) {
      const auto i = static_cast<std::size_t>(key >> kVertexBits);
      const int v = static_cast<int>(key & ((std::int64_t{1} << kVertexBits) - 1));
      const Candidate& c = curves_[i];
      if (compared_[i] == 0) {
        compared_[i] = 1;
        static_cast<Dw_Geom*>(work_[i].entity)->SetClosed();
      }
      const int back = c.before(v);
      if (back >= 0 && near_square(p[d + 1], c.p[back], tol_)) {
        m = Match{i, back, true};
        return true;
      }
      const int ahead = c.after(v);
      if (ahead >= 0 && near_square(p[d + 1], c.p[ahead], tol_)) {
        m = Match{i, ahead, false};
        return true;
      }
      return false;
    });
    return id >= 0;
  }

  void emit(std::vector<Gk_Pt>& run, Dw_Drawable* source) {
    if (run.size() >= 2) out_.add(make_lines(run, source, Slots::kCopy));
    run.clear();
  }

  void walk(std::size_t i) {
    const WorkItem& w = work_[i];
    const Candidate& self = curves_[i];
    const Gk_Pt* p = self.p;
    const int n = self.n;
    std::vector<Gk_Pt> run;
    bool cut = false;
    int d = 0;
    for (;;) {
      run.push_back(p[d]);
      if (d == n - 1) break;
      Match m{};
      if (!find(p, d, m)) {
        ++d;
        continue;
      }
      // The segments d, d + 1 coincide; follow the candidate as far as
      // w's vertices keep meeting its vertices.
      const Candidate& c = curves_[m.curve];
      ++count_;
      int k = d + 1;
      for (int at = m.vertex; k + 1 < n;) {
        const int next = m.backwards ? c.before(at) : c.after(at);
        if (next < 0 || !walk_near(p[k + 1], c.p[next], tol_)) break;
        ++count_;
        ++k;
        at = next;
      }
      emit(run, w.entity);
      cut = true;
      d = k;  // resume at the last coinciding vertex
    }
    if (cut) {
      emit(run, w.entity);
      if (w.temporary)
        out_.free_later(w.entity);
      else
        out_.remove(w.entity);
    } else if (w.temporary) {
      out_.add(w.entity);
    }
  }

  std::vector<WorkItem> work_;
  double tol_;
  OutputLists& out_;
  NearPointIndex index_;
  std::vector<Candidate> curves_;
  std::vector<char> compared_;
  long count_ = 0;
};

}  // namespace

}  // namespace cleanup

long CFileModule::Clearselect(Gk_Void_List& input, Gk_Void_List& added, Gk_Void_List& removed) {
  using namespace cleanup;
  if (input.is_empty()) return 0;
  if (!(m_dFilterTol >= kLeastFilterTol)) m_dFilterTol = kLeastFilterTol;
  OutputLists out;
  std::vector<WorkItem> work;
  for (Gk_Void_Node* node = input.head(); node != nullptr; node = node->next()) {
    auto* e = static_cast<Dw_Drawable*>(node->entity());
    const Gk_Pt_Set* c = filter_contour(e);
    if (c == nullptr) continue;
    int from = 0;
    int to = 0;
    if (!retrace_cut(c->points(), c->count(), from, to)) {
      work.push_back(WorkItem{e, false});
      continue;
    }
    Dw_Lines* kept = make_lines(c->points() + from, to - from + 1, e, Slots::kLeave);
    out.remove(e);
    work.push_back(WorkItem{kept, true});
  }
  // Each went to the front of the work list: later curves come first, so
  // of two overlapping curves the later one loses the shared stretch.
  std::reverse(work.begin(), work.end());
  const long cut = OverlapWalker(std::move(work), m_dFilterTol, out).run();
  out.finish(added, removed);
  return cut;
}
