// Cutting a contour at vertical lines.
#include "jobstream/heads/line_cut.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The contour with its meetings with every line inserted, and which of its
// points lie on a line.
struct CutContour {
  std::vector<Gk_Pt> points;
  std::vector<bool> on_line;
};

bool OnAnyLine(const Gk_Pt& p, const std::vector<double>& xs) {
  return std::any_of(xs.begin(), xs.end(),
                     [&](double x) { return std::fabs(p.x() - x) <= kOnCutLine; });
}

// Only a strict crossing, with ends beyond tolerance on opposite sides, adds a point; a point
// already within tolerance of a line is flagged instead. Crossings are sorted by t, so a segment
// from x 0 to 10 meets lines at 7 and 4 as t 0.4 then 0.7.
CutContour InsertCrossings(const Gk_Pt_Set& contour, const std::vector<double>& xs) {
  CutContour c;
  for (int i = 0; i < contour.count(); ++i) {
    const Gk_Pt b = contour[i];
    if (i > 0) {
      const Gk_Pt a = contour[i - 1];
      // The meetings of this segment in the order it runs.
      std::vector<std::pair<double, double>> meetings;  // (t, x)
      for (double x : xs) {
        const bool across = (a.x() < x - kOnCutLine && b.x() > x + kOnCutLine) ||
                            (a.x() > x + kOnCutLine && b.x() < x - kOnCutLine);
        if (across) meetings.emplace_back((x - a.x()) / (b.x() - a.x()), x);
      }
      std::sort(meetings.begin(), meetings.end());
      for (const auto& [t, x] : meetings) {
        c.points.push_back(Gk_Pt(x, a.y() + t * (b.y() - a.y()), 0.0));
        c.on_line.push_back(true);
      }
    }
    c.points.push_back(b);
    c.on_line.push_back(OnAnyLine(b, xs));
  }
  return c;
}

// For a closed contour, rotates the start to the first on-line point so the piece through the old
// start is not split in two: the closing duplicate is dropped and points 0 to k are appended. Open
// contours, fewer than three points, a first point already on a line or no on-line point before
// the last leave it unchanged.
void RestartAtCrossing(CutContour& c) {
  const std::size_t n = c.points.size();
  if (n < 3) return;
  const Gk_Pt first = c.points.front();
  const Gk_Pt last = c.points.back();
  if (std::fabs(first.x() - last.x()) > kOnCutLine || std::fabs(first.y() - last.y()) > kOnCutLine)
    return;
  std::size_t k = 0;
  while (k + 1 < n && !c.on_line[k]) ++k;
  if (k == 0 || k + 1 >= n) return;
  CutContour r;
  for (std::size_t i = k; i + 1 < n; ++i) {
    r.points.push_back(c.points[i]);
    r.on_line.push_back(c.on_line[i]);
  }
  for (std::size_t i = 0; i <= k; ++i) {
    r.points.push_back(c.points[i]);
    r.on_line.push_back(c.on_line[i]);
  }
  c = std::move(r);
}

// Splits at every on-line point except the first and last, the cut point shared by both pieces;
// pieces of one point are dropped.
std::vector<std::vector<Gk_Pt>> Fragments(const CutContour& c) {
  std::vector<std::vector<Gk_Pt>> fragments;
  std::vector<Gk_Pt> cur;
  for (std::size_t i = 0; i < c.points.size(); ++i) {
    cur.push_back(c.points[i]);
    if (c.on_line[i] && i > 0 && i + 1 < c.points.size()) {
      if (cur.size() >= 2) fragments.push_back(cur);
      cur.assign(1, c.points[i]);
    }
  }
  if (cur.size() >= 2) fragments.push_back(cur);
  return fragments;
}

}  // namespace

std::vector<std::vector<Gk_Pt>> CutAtLines(const Gk_Pt_Set& contour, const std::vector<double>& xs) {
  CutContour c = InsertCrossings(contour, xs);
  RestartAtCrossing(c);
  return Fragments(c);
}
