#include "pathprep/leads/lead_interference.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "cadcore/curves/geom.h"
#include "cadcore/kernel/object.h"
#include "cadcore/kernel/object_list.h"
#include "geomkit/lists/point_list.h"
#include "lead_math.h"
#include "pathprep/leads/contour_leads.h"
#include "pathprep/leads/lead_settings.h"
#include "pathprep/leads/segment_crossing.h"

namespace {

constexpr double kKeepBefore = 1.0;  // mm: a trimmed lead stops this far before the crossing
constexpr double kShortest = 0.5;    // mm: a shorter trimmed lead is removed
constexpr double kSameX = 0.00001;   // mm: crossings this near P in x are told apart by y

struct LeadBox {
  double x0, y0, x1, y1;
};

LeadBox LeadBoxOf(const Gk_Pt& a, const Gk_Pt& b) {
  return {std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
          std::max(a.y(), b.y())};
}

LeadBox LeadBoxOf(const Gk_Rect& r) {
  return LeadBoxOf(r.lt(), r.rb());
}

bool LeadBoxesMeet(const LeadBox& a, const LeadBox& b) {
  return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

void CrossingsWithContour(const Gk_Pt& p, const Gk_Pt& s, Dw_Geom* contour,
                          std::vector<Gk_Pt>& out) {
  Gk_Pt_Set const& pts = contour->segment_set();
  Gk_Pt at;
  for (int i = 0; i + 1 < pts.count(); ++i)
    if (IntersectSegments(p, s, pts[i], pts[i + 1], at)) out.push_back(at);
}

// The curves of the list, and a grid over their extents that answers which
// of them a lead's box may meet. The answers are filtered by the exact box
// test and taken in list order, so they equal a walk over the whole list.
class CurveIndex {
 public:
  explicit CurveIndex(Dw_Object_List& entities) {
    for (Dw_Object* o = entities.get_head(); o != nullptr; o = o->next())
      if (o->object_type() == Dw_Object::kGeometry)
        if (auto* g = dynamic_cast<Dw_Geom*>(o)) {
          curves_.push_back(g);
          boxes_.push_back(LeadBoxOf(g->rect()));
        }
    stamp_.assign(curves_.size(), 0);
    BuildGrid();
  }

  std::vector<Dw_Geom*> const& curves() const { return curves_; }

  // Indices of the curves whose extents meet the box, ascending, with `self`.
  void Candidates(const LeadBox& b, int self, std::vector<int>& out) {
    out.clear();
    ++round_;
    auto take = [&](int i) {
      if (stamp_[static_cast<size_t>(i)] == round_) return;
      stamp_[static_cast<size_t>(i)] = round_;
      if (i == self || LeadBoxesMeet(b, boxes_[static_cast<size_t>(i)])) out.push_back(i);
    };
    take(self);
    for (int i : wide_) take(i);
    if (columns_ > 0) {
      int cx0, cy0, cx1, cy1;
      CellRange(b, cx0, cy0, cx1, cy1);
      for (int cy = cy0; cy <= cy1; ++cy)
        for (int cx = cx0; cx <= cx1; ++cx)
          for (int i : cells_[static_cast<size_t>(cy * columns_ + cx)]) take(i);
    }
    std::sort(out.begin(), out.end());
  }

 private:
  static constexpr int kMaxSide = 512;
  static constexpr int kMaxCellsPerCurve = 64;

  void BuildGrid() {
    if (curves_.empty()) return;
    LeadBox all = boxes_.front();
    for (LeadBox const& b : boxes_)
      all = {std::min(all.x0, b.x0), std::min(all.y0, b.y0), std::max(all.x1, b.x1),
             std::max(all.y1, b.y1)};
    double const w = all.x1 - all.x0, h = all.y1 - all.y0;
    if (!(w > 0.0) || !(h > 0.0) || !std::isfinite(w) || !std::isfinite(h)) {
      for (size_t i = 0; i < curves_.size(); ++i) wide_.push_back(static_cast<int>(i));
      return;
    }
    double const side = std::sqrt(static_cast<double>(curves_.size()));
    columns_ = std::clamp(static_cast<int>(side * w / std::max(w, h)) + 1, 1, kMaxSide);
    rows_ = std::clamp(static_cast<int>(side * h / std::max(w, h)) + 1, 1, kMaxSide);
    origin_x_ = all.x0;
    origin_y_ = all.y0;
    cell_w_ = w / columns_;
    cell_h_ = h / rows_;
    cells_.resize(static_cast<size_t>(columns_ * rows_));
    for (size_t i = 0; i < curves_.size(); ++i) {
      int cx0, cy0, cx1, cy1;
      CellRange(boxes_[i], cx0, cy0, cx1, cy1);
      if ((cx1 - cx0 + 1) * (cy1 - cy0 + 1) > kMaxCellsPerCurve) {
        wide_.push_back(static_cast<int>(i));
        continue;
      }
      for (int cy = cy0; cy <= cy1; ++cy)
        for (int cx = cx0; cx <= cx1; ++cx)
          cells_[static_cast<size_t>(cy * columns_ + cx)].push_back(static_cast<int>(i));
    }
  }

  // The cells a box covers, one more on every side so that rounding at a
  // cell border never loses a touching box.
  void CellRange(const LeadBox& b, int& cx0, int& cy0, int& cx1, int& cy1) const {
    auto cell = [](double v, double origin, double size, int count) {
      double const c = std::floor((v - origin) / size);
      if (!(c > -1.0)) return 0;
      if (c >= count - 1) return count - 1;
      return static_cast<int>(c);
    };
    cx0 = std::max(0, cell(b.x0, origin_x_, cell_w_, columns_) - 1);
    cy0 = std::max(0, cell(b.y0, origin_y_, cell_h_, rows_) - 1);
    cx1 = std::min(columns_ - 1, cell(b.x1, origin_x_, cell_w_, columns_) + 1);
    cy1 = std::min(rows_ - 1, cell(b.y1, origin_y_, cell_h_, rows_) + 1);
  }

  std::vector<Dw_Geom*> curves_;
  std::vector<LeadBox> boxes_;
  std::vector<std::uint32_t> stamp_;
  std::uint32_t round_ = 0;
  std::vector<int> wide_;  // curves too large for the cells, asked every time
  std::vector<std::vector<int>> cells_;
  int columns_ = 0, rows_ = 0;
  double origin_x_ = 0.0, origin_y_ = 0.0, cell_w_ = 1.0, cell_h_ = 1.0;
};

// The crossing nearest to p by x, by y when both lie level with p in x;
// only a strictly nearer one replaces the choice.
Gk_Pt NearestCrossing(const Gk_Pt& p, std::vector<Gk_Pt> const& crossings) {
  Gk_Pt best = crossings.front();
  for (size_t i = 1; i < crossings.size(); ++i) {
    Gk_Pt const& c = crossings[i];
    double const bx = std::fabs(best.x() - p.x()), cx = std::fabs(c.x() - p.x());
    bool const nearer = bx < kSameX && cx < kSameX
                            ? std::fabs(c.y() - p.y()) < std::fabs(best.y() - p.y())
                            : cx < bx;
    if (nearer) best = c;
  }
  return best;
}

// What is left of one lead: its touch point p and its other end; `crossed`
// tells whether anything crossed it. False when it goes.
bool TrimLead(CurveIndex& index, int self, const Gk_Pt& p, const Gk_Pt& s, Gk_Pt& end,
              bool& crossed, std::vector<int>& work) {
  std::vector<Gk_Pt> crossings;
  index.Candidates(LeadBoxOf(p, s), self, work);
  for (int i : work) {
    Dw_Geom* f = index.curves()[static_cast<size_t>(i)];
    if (i == self)
      CrossingsWithContour(p, s, f, crossings);
    else
      IntersectLeadWithContour(p, s, f, crossings);
  }
  crossed = !crossings.empty();
  if (!crossed) {
    end = s;
    return true;
  }
  Gk_Pt const c = NearestCrossing(p, crossings);
  if (lead_math::PlanarLength(p - c) <= kKeepBefore) return false;
  end = c + lead_math::PlanarUnit(p - c) * kKeepBefore;
  return lead_math::PlanarLength(end - p) > kShortest;
}

// Puts the trimmed leads in place of the old ones and rebuilds the path.
void ReplaceLeads(Dw_Geom* e, Gk_Pt_List const& lead_in, Gk_Pt_List const& lead_out) {
  Gk_Pt_Set const& path = e->edge_New();
  int const in_count = e->start_edge().count(), out_count = e->end_edge().count();
  // The contour part of the path, between the old leads. A lead that goes
  // leaves its touch point to the contour part, so nothing of the contour stays uncut.
  Gk_Pt_List kept;
  if (in_count > 0 && lead_in.count() == 0) kept.add_tail(e->start_edge()[in_count - 1]);
  for (int i = in_count; i <= path.count() - out_count - 1; ++i) kept.add_tail(path[i]);
  if (out_count > 0 && lead_out.count() == 0) kept.add_tail(e->end_edge()[0]);
  e->DeleteStartAndEndEdge(true, true);
  e->SetStartAndEndEdge(lead_in, lead_out);
  InstallLeadPath(e, g_leadSettings.endMode > 0, kept, lead_in, lead_out);
  e->build_draw();
}

}  // namespace

void IntersectLeadWithContour(const Gk_Pt& p, const Gk_Pt& s, Dw_Geom* other,
                              std::vector<Gk_Pt>& crossings) {
  if (same_point(p, s, resabs)) return;
  if (!LeadBoxesMeet(LeadBoxOf(p, s), LeadBoxOf(other->rect()))) return;
  CrossingsWithContour(p, s, other, crossings);
}

LeadCheckResult CheckLeadInterference(Dw_Object_List& entities) {
  CurveIndex index(entities);
  std::vector<int> work;
  LeadCheckResult result;
  for (size_t self = 0; self < index.curves().size(); ++self) {
    Dw_Geom* e = index.curves()[self];
    Gk_Pt_Set& in = e->start_edge();
    Gk_Pt_Set& out = e->end_edge();
    Gk_Pt_List lead_in, lead_out;
    bool in_crossed = false, out_crossed = false;
    // What became of a crossed lead: kept shorter, or gone.
    auto count = [&result](bool crossed, bool kept) {
      if (crossed) ++(kept ? result.shortened : result.removed);
    };
    if (in.count() > 0) {
      Gk_Pt const p = in[in.count() - 1];
      Gk_Pt end;
      const bool kept = TrimLead(index, static_cast<int>(self), p, in[0], end, in_crossed, work);
      if (kept) {
        lead_in.add_tail(end);
        lead_in.add_tail(p);
      }
      count(in_crossed, kept);
    }
    if (out.count() > 0) {
      Gk_Pt const p = out[0];
      Gk_Pt end;
      const bool kept =
          TrimLead(index, static_cast<int>(self), p, out[out.count() - 1], end, out_crossed, work);
      if (kept) {
        lead_out.add_tail(p);
        lead_out.add_tail(end);
      }
      count(out_crossed, kept);
    }
    if (!in_crossed && !out_crossed) continue;
    ReplaceLeads(e, lead_in, lead_out);
    ++result.curves;
  }
  return result;
}
