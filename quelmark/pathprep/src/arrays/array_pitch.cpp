/*
 * Works out how closely copies of a drawing can be packed on a sheet, and how many fit.
 * ComputeArrayPitch takes the outlines' box, opens block groups and drops nested outlines.
 * search_arrangements then measures nine plain, turned, mirrored or staggered arrangements, and
 * settings_of turns the winner's clearances into gaps, staggers and flip flags. FitCount counts
 * the rows and columns, and write_settings hands the result back. Without automatic nesting, only
 * the count is made, from the caller's gaps.
 */
#include "pathprep/arrays/array_pitch.h"

#include <algorithm>
#include <cmath>

#include "arrays/pitch_probes.h"
#include "cadcore/curves/geom.h"
#include "cadcore/entities/group.h"
#include "cadcore/kernel/drawable.h"

using arrays::Axis;
using arrays::Outline;
using arrays::Outlines;

namespace {

// A count beyond this is no grid anyone cuts; it also keeps the fit loops
// short when a sheet or a pitch is absurd.
constexpr double kCountCap = 1.0e6;

// Height of n rows (or width of n columns): the stagger, the pairs of gaps
// and the parts, without the gap after the last row when n is even.
double span_of(long long n, double part, double p, double q, double stagger) {
  // For n = 3 the gaps are p and q, giving stagger + (p + q) + 3*part. For n = 4 they are p, q and
  // p, so one q comes off.
  double s = stagger + (p + q) * static_cast<double>(n / 2) + part * static_cast<double>(n);
  if (n % 2 == 0) s -= q;
  return s;
}

unsigned fit_one_axis(double sheet, double part, double p, double q, double stagger) {
  double const pair = 2.0 * part + p + q;
  // A pair under 0.001 mm is raised to exactly 0.2 mm, with the shortfall split over p and q, so
  // the divisor below stays positive.
  if (pair < 0.001) {
    double const raise = (0.2 - pair) / 2.0;
    p += raise;
    q += raise;
  }
  // For even n the span is stagger + n*(part + (p + q)/2) - q, so this estimates the count at the
  // average pitch. For example, sheet 100, part 20, p = q = 5 and no stagger give trunc(105/25) =
  // 4. span_of(4) = 95 fits, but span_of(5) = 120 does not.
  double estimate = std::trunc((sheet - stagger + q) / (part + (p + q) / 2.0));
  if (!(estimate > 0.0)) estimate = 0.0;  // negative or not a number
  long long n = static_cast<long long>(std::min(estimate, kCountCap));
  // The loops move the estimate up or down to the largest count whose span fits, within 0 and
  // kCountCap.
  if (span_of(n, part, p, q, stagger) <= sheet) {
    while (n < static_cast<long long>(kCountCap) && span_of(n + 1, part, p, q, stagger) <= sheet)
      ++n;
  } else {
    // The estimate overshoots: fall back until the grid is inside the sheet.
    while (n > 0 && span_of(n, part, p, q, stagger) > sheet) --n;
  }
  return static_cast<unsigned>(n);
}

// Measured values go out truncated to 0.01 mm.
double hundredths(double v) {
  return std::trunc(v * 100.0) / 100.0;
}

struct Settings {
  ArrayGaps gaps;
  int rowFlipH = 0, rowFlipV = 0, colFlipH = 0, colFlipV = 0;
};

// What each arrangement measured; the settings table turns it into gaps.
struct Measures {
  double gy = 0, gx = 0;            // 1, 2
  double O = 0, N = 0, ey = 0;      // 3
  double Wm = 0, V = 0, fa = 0;     // 4
  double fC = 0;                    // 5
  double ad = 0, ac = 0;            // 6, 8
  double Y = 0, aa = 0;             // 7, 9
};

// Every arrangement starts from the plain grid, with G on each gap and no stagger; k = 0 and
// unknown k keep it. An arrangement takes its truncated clearances off its gaps: G = 2 with a
// clearance of 1.237 gives 0.77. Staggered arrangements shift odd rows or columns by half a pitch.
Settings settings_of(int k, Measures const& m, double G, double W, double H) {
  Settings s;
  s.gaps = {G, G, G, G, 0.0, 0.0};
  ArrayGaps& g = s.gaps;
  switch (k) {
    case 1: g.firstRowGap = g.secondRowGap = G - hundredths(m.gy); break;
    case 2: g.firstColGap = g.secondColGap = G - hundredths(m.gx); break;
    case 3:
      g.firstRowGap = g.secondRowGap = G - hundredths(m.ey);
      g.firstColGap = G - hundredths(m.O);
      g.secondColGap = G - hundredths(m.N);
      s.colFlipH = s.colFlipV = 1;
      break;
    case 4:
      g.firstRowGap = G - hundredths(m.Wm);
      g.secondRowGap = G - hundredths(m.V);
      g.firstColGap = g.secondColGap = G - hundredths(m.fa);
      s.rowFlipH = s.rowFlipV = 1;
      break;
    case 5:
      g.firstRowGap = g.secondRowGap = G - hundredths(m.fC);
      g.rowStagger = (W + G) / 2.0;
      break;
    case 6:
    case 8:
      g.firstRowGap = G - hundredths(m.ad);
      g.secondRowGap = G - hundredths(m.ac);
      g.rowStagger = (W + G) / 2.0;
      s.rowFlipH = 1;
      s.rowFlipV = k == 8 ? 1 : 0;
      break;
    case 7:
    case 9:
      g.firstColGap = G - hundredths(m.Y);
      g.secondColGap = G - hundredths(m.aa);
      g.colStagger = (H + G) / 2.0;
      s.colFlipV = 1;
      s.colFlipH = k == 9 ? 1 : 0;
      break;
    default: break;
  }
  return s;
}

// The far side of a pair: what is left of the limit, or 0 beyond it.
double rest_of(double limit, double far) {
  return far > limit ? 0.0 : limit - far;
}

// Opens block groups; false when anything but curves is met.
bool flatten_into(Gk_Void_List const& list, Gk_Void_List& out) {
  // Recurses into nested groups. On false, out may already hold the curves met before the failure.
  for (int i = 0; i < list.count(); ++i) {
    auto* d = static_cast<Dw_Drawable*>(list.get(i));
    if (d == nullptr) return false;
    if (d->object_type() == Dw_Object::kGeometry) {
      out.add(d);
    } else if (d->object_id() == Dw_Object::kBlockNew) {
      if (!flatten_into(static_cast<Dw_BlockNew*>(d)->object_list(), out)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// With three outlines or more, every outline inside another is dropped:
// only the outer edge decides how close copies may come.
void drop_contained(Gk_Void_List& list) {
  int const n = list.count();
  if (n <= 2) return;
  std::vector<Dw_Geom*> geoms(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) geoms[static_cast<size_t>(i)] = static_cast<Dw_Geom*>(list.get(i));
  std::vector<bool> kept(static_cast<size_t>(n), true);
  for (size_t i = 0; i < geoms.size(); ++i) {
    if (!kept[i]) continue;
    for (size_t j = i + 1; j < geoms.size(); ++j) {
      if (!kept[j]) continue;
      // A result of 1 drops j and goes on; 2 drops i and ends its inner loop. A dropped outline is
      // not compared again, and the kept ones return in their original order.
      int const r = arrays::OutlineContains(*geoms[i], *geoms[j]);
      if (r == 1) {
        kept[j] = false;
      } else if (r == 2) {
        kept[i] = false;
        break;
      }
    }
  }
  list.clear();
  for (size_t i = 0; i < geoms.size(); ++i)
    if (kept[i]) list.add(geoms[i]);
}

// Every entry is read as a Dw_Geom, and its segment points are copied.
Outlines outlines_of(Gk_Void_List const& list) {
  Outlines out;
  for (int i = 0; i < list.count(); ++i) {
    Gk_Pt_Set& s = static_cast<Dw_Geom*>(list.get(i))->segment_set();
    Outline o;
    o.pts.assign(s.points(), s.points() + s.count());
    o.fit_extents();
    out.push_back(std::move(o));
  }
  return out;
}

// best stays 0 (the plain grid) until a score exceeds 0. previous is the arrangement that was best
// before the last improvement.
struct Search {
  double E = 0.0;
  int best = 0;
  int previous = 0;
  void improve(int k, double score) {
    previous = best;
    best = k;
    E = score;
  }
};

// Arrangements 1 to 9 in turn; each one taken only when it saves more.
Search search_arrangements(Outlines const& ol, double G, double W, double H, Gk_Pt const& C,
                           bool mirrors, Measures& m) {
  Search s;
  m.gy = arrays::ShiftClearance(ol, Axis::Vertical, H);
  // The score is the clearance along one axis times the part's size across it.
  if (m.gy > 0 && m.gy * W > 0) s.improve(1, m.gy * W);
  m.gx = arrays::ShiftClearance(ol, Axis::Horizontal, W);
  if (m.gx > 0 && m.gx * H > s.E) s.improve(2, m.gx * H);

  // Arrangement 3 places a copy turned about C one width to the right. It measures how close that
  // copy can come (O), what is left of twice the width (N), and then how close rows of the
  // resulting group can come (ey). Arrangement 4 does the same upward.
  Outlines const R = arrays::Moved(arrays::Turned(ol, C), W, 0.0);
  double D = 0.0;
  m.O = arrays::PairClearance(R, ol, Axis::Horizontal, 2.0 * W, D);
  m.N = rest_of(2.0 * W, D);
  Outlines group = arrays::Moved(R, G - m.O, 0.0);
  arrays::Append(group, arrays::Moved(R, m.N - 2.0 * W - G, 0.0));
  arrays::Append(group, ol);
  m.ey = arrays::ShiftClearance(group, Axis::Vertical, H);
  double const score3 =
      std::fabs(m.O + m.N) * H / 2.0 + W * std::fabs(m.ey) - (m.O + m.N) * m.ey / 2.0;
  if (score3 > s.E) s.improve(3, score3);

  Outlines const Rup = arrays::Moved(R, -W, H);
  double Dm = 0.0;
  m.Wm = arrays::PairClearance(Rup, ol, Axis::Vertical, 2.0 * H, Dm);
  m.V = rest_of(2.0 * H, Dm);
  group = arrays::Moved(Rup, 0.0, G - m.Wm);
  arrays::Append(group, arrays::Moved(Rup, 0.0, m.V - 2.0 * H - G));
  arrays::Append(group, ol);
  m.fa = arrays::ShiftClearance(group, Axis::Horizontal, W);
  double const score4 =
      H * std::fabs(m.fa) + std::fabs(m.Wm + m.V) * W / 2.0 - (m.Wm + m.V) * m.fa / 2.0;
  if (score4 > s.E) s.improve(4, score4);

  // Arrangement 5 offsets the row above by half a pitch either way and measures how far it can
  // come down.
  double const half = (W + G) / 2.0;
  Outlines S = arrays::Moved(ol, half, H);
  arrays::Append(S, arrays::Moved(ol, -half, H));
  double far = 0.0;
  m.fC = arrays::PairClearance(S, ol, Axis::Vertical, 0.0, far);
  if (W * m.fC > s.E) s.improve(5, W * m.fC);

  Gk_Pt const sc = arrays::ExtentsCentre(S);
  // Arrangements 6 to 9 mirror the second row or column (6, 7) when mirrors are allowed and turn
  // it (8, 9) otherwise. To be taken, they must beat E by more than 1, yet E records their full
  // score.
  Outlines const rows2 = mirrors ? arrays::MirroredInHorizontal(S, sc.y()) : arrays::Turned(S, sc);
  m.ad = arrays::PairClearance(rows2, ol, Axis::Vertical, 2.0 * H, far);
  m.ac = rest_of(2.0 * H, far);
  double const score_rows = (m.ad + m.ac) * W / 2.0;
  if (score_rows - 1.0 > s.E) s.improve(mirrors ? 6 : 8, score_rows);

  double const up = (H + G) / 2.0;
  Outlines cols2;
  if (mirrors) {
    cols2 = arrays::Moved(arrays::MirroredInVertical(ol, C.x()), W, up);
  } else {
    Outlines const t = arrays::Turned(ol, C);
    cols2 = arrays::Moved(t, W, up);
    arrays::Append(cols2, arrays::Moved(t, W, -up));
  }
  m.Y = arrays::PairClearance(cols2, ol, Axis::Horizontal, 2.0 * W, far);
  m.aa = rest_of(2.0 * W, far);
  double const score_cols = (m.Y + m.aa) * H / 2.0;
  if (score_cols - 1.0 > s.E) s.improve(mirrors ? 7 : 9, score_cols);
  return s;
}

void write_settings(Settings const& s, double& firstRowGap, double& secondRowGap,
                    double& firstColGap, double& secondColGap, double& rowStagger,
                    double& colStagger, int& rowFlipH, int& rowFlipV, int& colFlipH,
                    int& colFlipV) {
  firstRowGap = s.gaps.firstRowGap;
  secondRowGap = s.gaps.secondRowGap;
  firstColGap = s.gaps.firstColGap;
  secondColGap = s.gaps.secondColGap;
  rowStagger = s.gaps.rowStagger;
  colStagger = s.gaps.colStagger;
  rowFlipH = s.rowFlipH;
  rowFlipV = s.rowFlipV;
  colFlipH = s.colFlipH;
  colFlipV = s.colFlipV;
}

}  // namespace

unsigned FitCount(double sheetWidth, double sheetHeight, double W, double H, ArrayGaps const& gaps,
                  unsigned& rows, unsigned& columns) {
  // A column stagger lengthens the grid in y, and a row stagger lengthens it in x, so each is
  // fitted on the other axis.
  rows = fit_one_axis(sheetHeight, H, gaps.firstRowGap, gaps.secondRowGap, gaps.colStagger);
  columns = fit_one_axis(sheetWidth, W, gaps.firstColGap, gaps.secondColGap, gaps.rowStagger);
  return rows * columns;
}

ArrayPitchCompactor::~ArrayPitchCompactor() = default;

bool ArrayPitchCompactor::ComputeArrayPitch(double minGap, double sheetWidth, double sheetHeight,
                                            double& firstRowGap, double& secondRowGap,
                                            double& firstColGap, double& secondColGap,
                                            double& rowStagger, double& colStagger, int& rowFlipH,
                                            int& rowFlipV, int& colFlipH, int& colFlipV,
                                            unsigned& rows, unsigned& columns) {
  Gk_Rect box;
  bool any = false;
  // W, H and C come from the box of every non-null entry, block groups included, measured before
  // any flattening.
  for (int i = 0; i < outlines.count(); ++i) {
    auto* d = static_cast<Dw_Drawable*>(outlines.get(i));
    if (d == nullptr) continue;
    if (any) {
      box.union_rect(d->rect());
    } else {
      box = d->rect();
      any = true;
    }
  }
  double const W = box.width();
  double const H = box.heigh();
  Gk_Pt const C = box.center();

  if (autoNest == 0) {
    FitCount(sheetWidth, sheetHeight, W, H,
             {firstRowGap, secondRowGap, firstColGap, secondColGap, rowStagger, colStagger}, rows,
             columns);
    return true;
  }
  Gk_Void_List flat;
  // Flattening fails on an entry that is neither a curve nor a block group, and the flattened list
  // is then emptied.
  if (!flatten_into(outlines, flat)) flat.clear();
  flat.copy(outlines);
  // Here minGap is used as given, while the search below clamps it at 0.
  if (outlines.is_empty()) {
    Settings fallback;
    fallback.gaps = {minGap, minGap, minGap, minGap, 0.0, 0.0};
    write_settings(fallback, firstRowGap, secondRowGap, firstColGap, secondColGap, rowStagger,
                   colStagger, rowFlipH, rowFlipV, colFlipH, colFlipV);
    rows = columns = 1;
    return false;
  }
  drop_contained(outlines);

  double const G = std::max(minGap, 0.0);
  Measures m;
  Search const s =
      search_arrangements(outlines_of(outlines), G, W, H, C, singleMirrorAllowed != 0, m);
  Settings chosen = settings_of(0, m, G, W, H);
  // A best score under 0.1 keeps the plain grid at G.
  if (s.E < 0.1) {
    FitCount(sheetWidth, sheetHeight, W, H, chosen.gaps, rows, columns);
  } else {
    chosen = settings_of(s.best, m, G, W, H);
    FitCount(sheetWidth, sheetHeight, W, H, chosen.gaps, rows, columns);
    // Only the arrangement that was best before the winner is counted again, and it is taken only
    // when strictly more copies fit.
    if (s.previous != s.best) {
      Settings const prev = settings_of(s.previous, m, G, W, H);
      unsigned prevRows = 0, prevColumns = 0;
      unsigned const nPrev = FitCount(sheetWidth, sheetHeight, W, H, prev.gaps, prevRows,
                                      prevColumns);
      if (rows * columns < nPrev) {
        chosen = prev;
        rows = prevRows;
        columns = prevColumns;
      }
    }
  }
  write_settings(chosen, firstRowGap, secondRowGap, firstColGap, secondColGap, rowStagger,
                 colStagger, rowFlipH, rowFlipV, colFlipH, colFlipV);
  return true;
}
