// The scan-line fills: every fill and engraving job burns the lines these
// make, pair by pair, so the arithmetic is kept exactly as the jobs have
// always been cut (fixed point, truncation, single-precision sides).
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <type_traits>
#include <vector>

#include "annotation/scan_fill_detail.h"
#include "cadcore/annotation/scan_fill.h"
#include "cadcore/curves/geom.h"
#include "cadcore/entities/hatch_type.h"
#include "geomkit/lists/point_set.h"
#include "geomkit/planar/loop.h"

namespace {

using scan_fill_detail::truncate_fixed;

constexpr double kFixedOne = 10000.0;
constexpr std::int32_t kFixedFactor = 10000;

Dw_Scan_Fill_Report& report_sink() {
  static Dw_Scan_Fill_Report sink;
  return sink;
}

void report(Dw_Scan_Fill_Fault fault, char const* text) {
  if (Dw_Scan_Fill_Report const& sink = report_sink()) sink(fault, text);
}

// The working outlines of one call: the input's vertices in ring order,
// each point dropped that repeats the one before it (as Gk_Loop::add does).
using Outline = std::vector<Gk_Pt>;
using Outlines = std::vector<Outline>;

void add_point(Outline& outline, Gk_Pt const& p) {
  if (outline.empty() || !same_point(outline.back(), p, resabs)) outline.push_back(p);
}

struct Scan_Setup {
  std::int32_t degrees = 0;
  std::int32_t spacing = 0;  // fixed units
};

// The whole degrees and the spacing; false, reported, when the call has to
// be refused: a spacing under one fixed unit would divide by zero or lay
// lines without end, and an angle that is not a number turns nothing.
bool checked_setup(double scale, double angle, Scan_Setup& out) {
  double const spacing = scale * kFixedOne;
  if (!(spacing >= 1.0) || !(spacing < 2147483648.0)) {
    report(Dw_Scan_Fill_Fault::kBadSpacing, "扫描间距小于0.0001!");
    return false;
  }
  if (!std::isfinite(angle)) {
    report(Dw_Scan_Fill_Fault::kBadAngle, "扫描角度无效!");
    return false;
  }
  // Whole turns are dropped only where the degrees would not fit.
  double const turn = std::fabs(angle) < 2147483647.0 ? angle : std::fmod(angle, 360.0);
  out.degrees = static_cast<std::int32_t>(std::trunc(turn));
  out.spacing = static_cast<std::int32_t>(spacing);
  return true;
}

// The turn about `centre` by whole degrees, counter-clockwise. Quarter turns
// are exact: cos 90 degrees in floating point would tilt a side the turn
// makes horizontal by a fixed unit, and the scan would cut it as a slope.
Gk_Tran turn_about(Gk_Pt const& centre, std::int32_t degrees) {
  double c = 0.0, s = 0.0;
  switch (((degrees % 360) + 360) % 360) {
    case 0:
      c = 1.0;
      break;
    case 90:
      s = 1.0;
      break;
    case 180:
      c = -1.0;
      break;
    case 270:
      s = -1.0;
      break;
    default: {
      double const radians = degrees * std::numbers::pi / 180.0;
      c = std::cos(radians);
      s = std::sin(radians);
    }
  }
  // Rows are the images of the axes: +x turns towards +y.
  matrix const turn(Gk_Vec(c, s, 0.0), Gk_Vec(-s, c, 0.0), Gk_Vec(0.0, 0.0, 1.0));
  Gk_Vec const to_centre(centre.x(), centre.y(), centre.z());
  return translate_transf(-to_centre) *
         Gk_Tran(turn, Gk_Vec(0.0, 0.0, 0.0), 1.0, true, false, false) *
         translate_transf(to_centre);
}

// Union of the outlines' boxes (an empty outline's box is the origin, as an
// empty loop's is); false without outlines.
bool union_box(Outlines const& outlines, Gk_Pt& lt, Gk_Pt& rb) {
  if (outlines.empty()) return false;
  double min_x = 0, max_x = 0, min_y = 0, max_y = 0;
  bool first = true;
  for (Outline const& o : outlines) {
    double lo_x = 0, hi_x = 0, lo_y = 0, hi_y = 0;
    if (!o.empty()) {
      lo_x = hi_x = o[0].x();
      lo_y = hi_y = o[0].y();
      for (Gk_Pt const& p : o) {
        lo_x = std::min(lo_x, p.x());
        hi_x = std::max(hi_x, p.x());
        lo_y = std::min(lo_y, p.y());
        hi_y = std::max(hi_y, p.y());
      }
    }
    if (first) {
      min_x = lo_x, max_x = hi_x, min_y = lo_y, max_y = hi_y;
      first = false;
    } else {
      min_x = std::min(min_x, lo_x), max_x = std::max(max_x, hi_x);
      min_y = std::min(min_y, lo_y), max_y = std::max(max_y, hi_y);
    }
  }
  lt = Gk_Pt(min_x, max_y, 0.0);
  rb = Gk_Pt(max_x, min_y, 0.0);
  return true;
}

// Whether every vertex is a number within the fill's limits.
bool within_limits(Outlines const& outlines) {
  for (Outline const& o : outlines)
    for (Gk_Pt const& p : o)
      if (!(std::fabs(p.x()) <= kScanFillLimit) || !(std::fabs(p.y()) <= kScanFillLimit))
        return false;
  return true;
}

// A side the scan meets between its two y values (both included).
struct Live_Side {
  std::int64_t low, high;
  double k, c;
};

// The working arrays of a call. A ring of 10,000 vertices needs some
// hundred kilobytes of them; had every call its own, each would map fresh
// pages and fault them in again, more work than the scan itself. So a
// thread keeps one set and reuses it; a fill started while another runs on
// the same thread (from within a report) takes a set of its own.
struct Scan_Work {
  std::vector<MyPoint_X> points;
  std::vector<SIDE> table;
  std::vector<Live_Side> sides;  // by their lower y
  std::vector<Live_Side> live;
  std::vector<std::int64_t> crossings;
  std::vector<Gk_Pt> line;

  // What an unusually large fill grew is given back after it.
  void trim() {
    constexpr std::size_t kKeptBytes = std::size_t{4} << 20;
    auto drop = [](auto& v) {
      if (v.capacity() * sizeof(v[0]) > kKeptBytes)
        std::vector<std::decay_t<decltype(v[0])>>().swap(v);
    };
    drop(points), drop(table), drop(sides), drop(live), drop(crossings), drop(line);
  }
};

class Scan_Work_Lease {
 public:
  Scan_Work_Lease() {
    if (!kept_busy_) {
      kept_busy_ = true;
      work_ = &kept_;
    } else {
      own_ = std::make_unique<Scan_Work>();
      work_ = own_.get();
    }
  }
  ~Scan_Work_Lease() {
    if (work_ != &kept_) return;
    kept_.trim();
    kept_busy_ = false;
  }
  Scan_Work_Lease(Scan_Work_Lease const&) = delete;
  Scan_Work_Lease& operator=(Scan_Work_Lease const&) = delete;
  Scan_Work& work() { return *work_; }

 private:
  static thread_local Scan_Work kept_;
  static thread_local bool kept_busy_;
  std::unique_ptr<Scan_Work> own_;
  Scan_Work* work_ = nullptr;
};

thread_local Scan_Work Scan_Work_Lease::kept_;
thread_local bool Scan_Work_Lease::kept_busy_ = false;

// One call of a fill after its outlines are made: turns them, builds the
// side tables and lays the lines; `emit` takes the crossings of each line
// as drawing points, turned back.
class Scan_Fill {
 public:
  Scan_Fill(Outlines& outlines, Scan_Setup setup, Scan_Work& work)
      : outlines_(outlines), setup_(setup), work_(work) {}

  // Turns the outlines and builds their sides; false, reported, when they
  // reach too far or need too many lines.
  bool prepare(Dw_Hatch_Type& pattern);
  template <typename Emit>
  void run(Emit&& emit);
  bool turned() const { return setup_.degrees != 0; }
  Gk_Tran const& back() const { return back_; }

 private:
  void build_sides(Dw_Hatch_Type& pattern);

  Outlines& outlines_;
  Scan_Setup setup_;
  Scan_Work& work_;
  Gk_Tran back_;
  std::int64_t bottom_ = 0;
  std::int64_t line_count_ = 0;
};

bool Scan_Fill::prepare(Dw_Hatch_Type& pattern) {
  Gk_Pt lt, rb;
  if (turned() && union_box(outlines_, lt, rb)) {
    Gk_Pt const centre((lt.x() + rb.x()) / 2.0, (lt.y() + rb.y()) / 2.0, 0.0);
    Gk_Tran const forward = turn_about(centre, setup_.degrees);
    for (Outline& o : outlines_)
      for (Gk_Pt& p : o) p = p * forward;
    back_ = turn_about(centre, -setup_.degrees);
  }
  if (!within_limits(outlines_)) {
    report(Dw_Scan_Fill_Fault::kOutOfRange, "坐标超出范围!");
    return false;
  }
  if (!union_box(outlines_, lt, rb)) return true;  // no outline at all: no line
  bottom_ = static_cast<std::int64_t>(rb.y() * kFixedOne);
  std::int64_t const top = static_cast<std::int64_t>(lt.y() * kFixedOne);
  line_count_ = (top - bottom_) / setup_.spacing + 1;
  if (line_count_ > kMostScanLines) {
    report(Dw_Scan_Fill_Fault::kTooManyLines, "扫描线太多!");
    line_count_ = 0;
    return false;
  }
  build_sides(pattern);
  return true;
}

void Scan_Fill::build_sides(Dw_Hatch_Type& pattern) {
  std::vector<MyPoint_X>& points = work_.points;
  std::vector<Live_Side>& sides = work_.sides;
  std::size_t total = 0;
  for (Outline const& o : outlines_) total += o.size();
  sides.clear();
  sides.reserve(total);
  for (Outline const& o : outlines_) {
    if (o.size() < 3) continue;
    points.clear();
    for (Gk_Pt const& p : o)
      points.push_back({static_cast<std::int64_t>(p.x() * kFixedOne),
                        static_cast<std::int64_t>(p.y() * kFixedOne)});
    SIDE_TABLE table;
    int const count = static_cast<int>(points.size());
    pattern.GetRect(table.left, table.top, table.right, table.bottom, points.data(), count);
    // GetSides' records, written into the kept array instead of a new one.
    table.count = scan_fill_detail::count_sides(points.data(), count);
    work_.table.resize(static_cast<std::size_t>(table.count));
    table.sides = work_.table.data();
    scan_fill_detail::fill_sides(points.data(), count, table.sides);
    // Every side lies within its table's rows, so the sides of all tables
    // are scanned together, ordered by their lower y: each line sees the
    // sides it meets and no others, the same crossings in the same sort.
    for (int i = 0; i < table.count; ++i) {
      SIDE const& s = table.sides[i];
      sides.push_back({std::min(s.start_y, s.end_y), std::max(s.start_y, s.end_y),
                       static_cast<double>(s.k), static_cast<double>(s.c)});
    }
  }
  std::sort(sides.begin(), sides.end(),
            [](Live_Side const& a, Live_Side const& b) { return a.low < b.low; });
}

template <typename Emit>
void Scan_Fill::run(Emit&& emit) {
  std::vector<Live_Side> const& sides = work_.sides;
  std::vector<Live_Side>& live = work_.live;
  std::vector<std::int64_t>& crossings = work_.crossings;
  std::vector<Gk_Pt>& points = work_.line;
  live.clear();
  std::size_t next = 0;
  bool odd_reported = false;
  for (std::int64_t i = 0; i < line_count_; ++i) {
    std::int64_t const y = bottom_ + i * setup_.spacing;
    for (; next < sides.size() && sides[next].low <= y; ++next) live.push_back(sides[next]);
    std::erase_if(live, [y](Live_Side const& s) { return s.high < y; });
    crossings.clear();
    for (Live_Side const& s : live)
      crossings.push_back(truncate_fixed(static_cast<double>(y) * s.k + s.c));
    if (crossings.size() < 2) continue;
    std::sort(crossings.begin(), crossings.end());
    if (crossings.size() % 2 != 0 && !odd_reported) {
      report(Dw_Scan_Fill_Fault::kOddCrossings, "有奇数点个数!");
      odd_reported = true;
    }
    points.clear();
    for (std::int64_t x : crossings)
      points.emplace_back(static_cast<double>(x) / kFixedOne, static_cast<double>(y) / kFixedOne,
                          0.0);
    emit(points);
  }
}

// The fill steps both engines share once their outlines are made.
template <typename Emit>
void fill_outlines(Dw_Hatch_Type& pattern, Outlines& outlines, Scan_Setup setup, Emit&& emit) {
  Dw_Hatch_Type::Fill_Values& values = pattern.fill_values();
  values.turned = setup.degrees != 0 ? 1 : 0;
  values.fixed_one = kFixedFactor;
  values.fixed_scale = setup.spacing;
  values.degrees = setup.degrees;
  Scan_Work_Lease lease;
  Scan_Fill fill(outlines, setup, lease.work());
  if (!fill.prepare(pattern)) return;
  fill.run([&](std::vector<Gk_Pt>& points) { emit(points, fill.turned(), fill.back()); });
}

}  // namespace

Dw_Scan_Fill_Report dw_set_scan_fill_report(Dw_Scan_Fill_Report sink) {
  Dw_Scan_Fill_Report previous = std::move(report_sink());
  report_sink() = std::move(sink);
  return previous;
}

bool Dw_Hatch_Type::render_GeomObj_to_ptsets_list_My(Gk_Void_List& entities, Gk_Void_List&,
                                                     Gk_Void_List& lines, int) {
  if (entities.is_empty()) return false;
  Scan_Setup setup;
  if (!checked_setup(scale(), angle(), setup)) return true;
  Outlines outlines;
  for (Gk_Void_Node* node = entities.head(); node != nullptr; node = node->next()) {
    auto* geom = dynamic_cast<Dw_Geom*>(static_cast<Dw_Object*>(node->entity()));
    if (geom == nullptr) continue;
    // The closed flag follows the contour's ends; an open contour is filled
    // as if a straight side closed it.
    Gk_Pt_Set const& contour = geom->segment_set();
    int const n = contour.count();
    int const take = geom->SetClosed() ? n - 1 : n;
    Outline& outline = outlines.emplace_back();
    outline.reserve(static_cast<std::size_t>(std::max(take, 0)));
    for (int i = 0; i < take; ++i) add_point(outline, contour[i]);
  }
  fill_outlines(*this, outlines, setup,
                [&](std::vector<Gk_Pt>& points, bool turned, Gk_Tran const& back) {
                  if (turned)
                    for (Gk_Pt& p : points) p = p * back;
                  lines.add(new Gk_Pt_Set(static_cast<int>(points.size()), points.data()));
                });
  return true;
}

bool Dw_Hatch_Type::render_loops_to_ptsets_list_My(Gk_Void_List& input, Gk_Void_List&,
                                                   Gk_Void_List& lines, int) {
  if (input.is_empty()) return false;
  Scan_Setup setup;
  if (!checked_setup(scale(), angle(), setup)) return true;
  Outlines outlines;
  for (Gk_Void_Node* node = input.head(); node != nullptr; node = node->next()) {
    auto const* source = static_cast<Gk_Loop const*>(node->entity());
    Outline& outline = outlines.emplace_back();
    if (source == nullptr) continue;
    outline.reserve(static_cast<std::size_t>(source->count()));
    Gk_Loop_Node* n = source->head();
    for (long i = 0; n != nullptr && i < source->count(); ++i, n = n->next())
      add_point(outline, n->point());
  }
  fill_outlines(*this, outlines, setup,
                [&](std::vector<Gk_Pt>& points, bool turned, Gk_Tran const& back) {
                  unsigned long const count = points.size();
                  auto* run = new Gk_Pt_Sets(1, &count, points.data());
                  if (turned) run->translate(back);
                  lines.add(run);
                });
  return true;
}
