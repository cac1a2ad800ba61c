// Duplicate removal: retraced stretches of one polyline, then the stretches
// of a curve that lie on a curve earlier in the input.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "cadcore/curves/geom.h"
#include "cleanup/made_entities.h"
#include "cleanup/near_segment_index.h"
#include "cnc/cleanup/entity_passes.h"
#include "cnc/module/file_module.h"
#include "geomkit/lists/void_list.h"

namespace cleanup {

namespace {

constexpr double kLeastFilterTol = 0.0001;
constexpr double kSameVertexTol = 1e-6;  // vertex identity in the retrace test
constexpr double kClosedGap = 0.01;     // ends of a closed candidate
// A segment's id: its curve's number, its first vertex, and whether it
// runs backwards from that vertex (0, asked first) or forwards (1).
constexpr int kVertexBits = 32;
constexpr int kCurveShift = kVertexBits + 1;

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
  OverlapWalker(std::vector<WorkItem> work, double tol, OutputLists& out, CleanupBudget& budget)
      : work_(std::move(work)), tol_(tol), out_(out), budget_(budget), index_(tol) {}
  ~OverlapWalker() { budget_.Give(held_); }
  OverlapWalker(const OverlapWalker&) = delete;
  OverlapWalker& operator=(const OverlapWalker&) = delete;

  long run() {
    std::size_t i = take_in() ? 0 : work_.size();
    for (; i < work_.size() && !budget_.passed(); ++i) {
      // Only later curves are compared against.
      index_.drop_below(static_cast<std::int64_t>(i + 1) << kCurveShift);
      walk(i);
    }
    // Past the budget the curves not reached stay as they are, and what
    // the retrace made of them stands.
    for (std::size_t j = i; j < work_.size(); ++j)
      if (work_[j].temporary) out_.add(work_[j].entity);
    return count_;
  }

 private:
  struct Match {
    std::size_t curve;
    int vertex;  // the candidate's vertex that meets w's next one
    bool backwards;
  };

  // The curves' segments into the index, its room and the curves' notes
  // counted first (held until the walks end); false, with nothing
  // indexed, when the budget has not the room or the work.
  bool take_in() {
    std::size_t points = 0;
    for (const WorkItem& w : work_)
      points += static_cast<std::size_t>(piece_contour(w.entity).count());
    const std::size_t segments = 2 * points;
    const std::size_t room =
        PointsOfBytes(NearSegmentIndex::bytes_for(segments) +
                      work_.size() * (sizeof(Candidate) + sizeof(char) + sizeof(WorkItem)));
    if (!budget_.Work(points) || !budget_.Take(room)) return false;
    held_ = room;
    curves_.reserve(work_.size());
    compared_.assign(work_.size(), 0);
    for (const WorkItem& w : work_) {
      const Gk_Pt_Set& c = piece_contour(w.entity);
      const bool closed = c.count() > 2 && std::hypot(c[0].x() - c[c.count() - 1].x(),
                                                      c[0].y() - c[c.count() - 1].y()) < kClosedGap;
      curves_.push_back(Candidate{c.points(), c.count(), closed});
    }
    index_.reserve(segments);
    for (std::size_t i = 0; i < work_.size(); ++i) put(i);
    return true;
  }

  static std::int64_t segment_id(std::size_t curve, int vertex, bool forwards) {
    return (static_cast<std::int64_t>(curve) << kCurveShift) |
           (static_cast<std::int64_t>(vertex) << 1) | (forwards ? 1 : 0);
  }

  // Each vertex's segments to the vertex before and after it.
  void put(std::size_t i) {
    const Candidate& c = curves_[i];
    for (int v = 0; v < c.n; ++v) {
      if (const int back = c.before(v); back >= 0)
        index_.insert(c.p[v], c.p[back], segment_id(i, v, false));
      if (const int ahead = c.after(v); ahead >= 0)
        index_.insert(c.p[v], c.p[ahead], segment_id(i, v, true));
    }
  }

  // The first (candidate, vertex), in work-list and vertex order, that
  // meets p[d] and whose neighbour meets p[d + 1]: backwards first.
  bool find(const Gk_Pt* p, int d, Match& m) {
    const std::int64_t id = index_.first(p[d], p[d + 1], [&](std::int64_t key) {
      const auto i = static_cast<std::size_t>(key >> kCurveShift);
      const int v = static_cast<int>((key >> 1) & ((std::int64_t{1} << kVertexBits) - 1));
      const bool forwards = (key & 1) != 0;
      const Candidate& c = curves_[i];
      if (!near_square(p[d], c.p[v], tol_)) return false;
      // A candidate looked at has its closed mark set from its ends.
      if (compared_[i] == 0) {
        compared_[i] = 1;
        static_cast<Dw_Geom*>(work_[i].entity)->SetClosed();
      }
      const int next = forwards ? c.after(v) : c.before(v);
      if (!near_square(p[d + 1], c.p[next], tol_)) return false;
      m = Match{i, next, !forwards};
      return true;
    });
    budget_.Work(index_.take_looked());
    return id >= 0;
  }

  // A piece of w that stays, made now; false when the budget has not the
  // room for it.
  bool emit(std::vector<Gk_Pt>& run, Dw_Drawable* source, std::vector<Dw_Drawable*>& pieces) {
    const std::size_t n = run.size();
    const bool room = n < 2 || budget_.Take(n + kEntityPoints);
    if (n >= 2 && room) pieces.push_back(make_lines(run, source, Slots::kCopy));
    run.clear();
    return room;
  }

  void walk(std::size_t i) {
    const WorkItem& w = work_[i];
    const Candidate& self = curves_[i];
    const Gk_Pt* p = self.p;
    const int n = self.n;
    // The run in hand never holds more than the curve's points.
    if (!budget_.Work(static_cast<std::size_t>(n)) || !budget_.Take(static_cast<std::size_t>(n))) {
      if (w.temporary) out_.add(w.entity);
      return;
    }
    std::vector<Gk_Pt> run;
    run.reserve(static_cast<std::size_t>(n));
    std::vector<Dw_Drawable*> pieces;
    bool cut = false;
    bool room = true;
    long found = 0;
    int d = 0;
    while (room) {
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
      ++found;
      int k = d + 1;
      for (int at = m.vertex; k + 1 < n;) {
        const int next = m.backwards ? c.before(at) : c.after(at);
        if (next < 0 || !walk_near(p[k + 1], c.p[next], tol_)) break;
        ++found;
        ++k;
        at = next;
      }
      if (!budget_.Work(static_cast<std::size_t>(k - d))) room = false;
      if (!emit(run, w.entity, pieces)) room = false;
      cut = true;
      d = k;  // resume at the last coinciding vertex
    }
    if (cut && room) room = emit(run, w.entity, pieces);
    budget_.Give(static_cast<std::size_t>(n));
    if (!room) {
      // Past the budget the curve stays whole: the pieces made of it go.
      for (Dw_Drawable* piece : pieces) {
        budget_.Give(static_cast<std::size_t>(piece_contour(piece).count()) + kEntityPoints);
        delete piece;
      }
      if (w.temporary) out_.add(w.entity);
      return;
    }
    count_ += found;
    for (Dw_Drawable* piece : pieces) out_.add(piece);
    if (cut) {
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
  CleanupBudget& budget_;
  NearSegmentIndex index_;
  std::vector<Candidate> curves_;
  std::vector<char> compared_;
  std::size_t held_ = 0;  // the room of the index and the notes
  long count_ = 0;
};

}  // namespace

}  // namespace cleanup

long cleanup::filter_duplicates(CFileModule& module, const std::vector<Dw_Drawable*>& input,
                                PassOutput& result, CleanupBudget& budget) {
  if (input.empty()) return 0;
  if (!(module.m_dFilterTol >= kLeastFilterTol)) module.m_dFilterTol = kLeastFilterTol;
  OutputLists out;
  std::vector<WorkItem> work;
  for (Dw_Drawable* e : input) {
    const Gk_Pt_Set* c = filter_contour(e);
    if (c == nullptr) continue;
    int from = 0;
    int to = 0;
    if (budget.passed() || !retrace_cut(c->points(), c->count(), from, to)) {
      work.push_back(WorkItem{e, false});
      continue;
    }
    // A retrace the budget has not the room for stays as it is.
    if (!budget.Take(PointsWorth(1, static_cast<std::size_t>(to - from + 1)))) {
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
  const long cut = OverlapWalker(std::move(work), module.m_dFilterTol, out, budget).run();
  out.finish(result.added, result.removed);
  return cut;
}

long cleanup::filter_duplicates(CFileModule& module, const std::vector<Dw_Drawable*>& input,
                                PassOutput& result) {
  CleanupBudget unlimited;
  return filter_duplicates(module, input, result, unlimited);
}

long CFileModule::Clearselect(Gk_Void_List& input, Gk_Void_List& added, Gk_Void_List& removed) {
  long cut = 0;
  cleanup::run_on_lists(input, added, removed, [&](const auto& in, cleanup::PassOutput& out) {
    cut = cleanup::filter_duplicates(*this, in, out);
  });
  return cut;
}
