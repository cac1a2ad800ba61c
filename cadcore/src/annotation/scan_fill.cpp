// The scan-line fills: every fill and engraving job burns the lines these
// make, pair by pair, so the arithmetic is kept exactly as the jobs have
// always been cut (fixed point, truncation, single-precision sides).
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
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

using Loops = std::vector<std::unique_ptr<Gk_Loop>>;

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
    case 0: c = 1.0; break;
    case 90: s = 1.0; break;
    case 180: c = -1.0; break;
    case 270: s = -1.0; break;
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

// Union of the loops' boxes; false when no loop has one.
bool union_box(Loops const& loops, Gk_Pt& lt, Gk_Pt& rb) {
  bool any = false;
  for (auto const& loop : loops) {
    Gk_Rect const* r = loop->rect();
    if (r == nullptr) continue;
    if (!any) {
      lt = r->lt();
      rb = r->rb();
      any = true;
      continue;
    }
    lt = Gk_Pt(std::min(lt.x(), r->lt().x()), std::max(lt.y(), r->lt().y()), 0.0);
    rb = Gk_Pt(std::max(rb.x(), r->rb().x()), std::min(rb.y(), r->rb().y()), 0.0);
  }
  return any;
}

// Whether every vertex is a number within the fill's limits.
bool within_limits(Loops const& loops) {
  for (auto const& loop : loops) {
    Gk_Loop_Node* n = loop->head();
    for (long i = 0; n != nullptr && i < loop->count(); ++i, n = n->next())
      if (!(std::fabs(n->point().x()) <= kScanFillLimit) ||
          !(std::fabs(n->point().y()) <= kScanFillLimit))
        return false;
  }
  return true;
}

// A side the scan meets between its two y values (both included).
struct Live_Side {
  std::int64_t low, high;
  double k, c;
};

// One call of a fill after its outlines are made: turns them, builds the
// side tables and lays the lines; `emit` takes the crossings of each line
// as drawing points, turned back.
class Scan_Fill {
 public:
  Scan_Fill(Loops& loops, Scan_Setup setup) : loops_(loops), setup_(setup) {}

  // Turns the outlines and builds their sides; false, reported, when they
  // reach too far or need too many lines.
  bool prepare(Dw_Hatch_Type& pattern);
  template <typename Emit>
  void run(Emit&& emit);
  bool turned() const { return setup_.degrees != 0; }
  Gk_Tran const& back() const { return back_; }

 private:
  void build_sides(Dw_Hatch_Type& pattern);

  Loops& loops_;
  Scan_Setup setup_;
  Gk_Tran back_;
  std::int64_t bottom_ = 0;
  std::int64_t line_count_ = 0;
  std::vector<Live_Side> sides_;  // by their lower y
};

bool Scan_Fill::prepare(Dw_Hatch_Type& pattern) {
  Gk_Pt lt, rb;
  if (turned() && union_box(loops_, lt, rb)) {
    Gk_Pt const centre((lt.x() + rb.x()) / 2.0, (lt.y() + rb.y()) / 2.0, (lt.z() + rb.z()) / 2.0);
    Gk_Tran const forward = turn_about(centre, setup_.degrees);
    for (auto& loop : loops_) {
      loop->translate(forward);
      loop->build_rect();
    }
    back_ = turn_about(centre, -setup_.degrees);
  }
  if (!within_limits(loops_)) {
    report(Dw_Scan_Fill_Fault::kOutOfRange, "坐标超出范围!");
    return false;
  }
  if (!union_box(loops_, lt, rb)) return true;  // no outline at all: no line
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
  std::vector<MyPoint_X> points;
  for (auto const& loop : loops_) {
    if (loop->count() < 3) continue;
    points.clear();
    Gk_Loop_Node* n = loop->head();
    for (long i = 0; n != nullptr && i < loop->count(); ++i, n = n->next())
      points.push_back({static_cast<std::int64_t>(n->point().x() * kFixedOne),
                        static_cast<std::int64_t>(n->point().y() * kFixedOne)});
    SIDE_TABLE table;
    int const count = static_cast<int>(points.size());
    pattern.GetRect(table.left, table.top, table.right, table.bottom, points.data(), count);
    int sides = 0;
    pattern.GetSides(points.data(), count, table.sides, sides);
    table.count = sides;
    std::unique_ptr<SIDE[]> const owned(table.sides);
    // Every side lies within its table's rows, so the sides of all tables
    // are scanned together, ordered by their lower y: each line sees the
    // sides it meets and no others, the same crossings in the same sort.
    for (int i = 0; i < table.count; ++i) {
      SIDE const& s = table.sides[i];
      sides_.push_back({std::min(s.start_y, s.end_y), std::max(s.start_y, s.end_y),
                        static_cast<double>(s.k), static_cast<double>(s.c)});
    }
  }
  std::sort(sides_.begin(), sides_.end(),
            [](Live_Side const& a, Live_Side const& b) { return a.low < b.low; });
}

template <typename Emit>
void Scan_Fill::run(Emit&& emit) {
  std::vector<Live_Side> live;
  std::vector<std::int64_t> crossings;
  std::vector<Gk_Pt> points;
  std::size_t next = 0;
  bool odd_reported = false;
  for (std::int64_t i = 0; i < line_count_; ++i) {
    std::int64_t const y = bottom_ + i * setup_.spacing;
    for (; next < sides_.size() && sides_[next].low <= y; ++next) live.push_back(sides_[next]);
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
void fill_outlines(Dw_Hatch_Type& pattern, Loops& loops, Scan_Setup setup, Emit&& emit) {
  Dw_Hatch_Type::Fill_Values& values = pattern.fill_values();
  values.turned = setup.degrees != 0 ? 1 : 0;
  values.fixed_one = kFixedFactor;
  values.fixed_scale = setup.spacing;
  values.degrees = setup.degrees;
  Scan_Fill fill(loops, setup);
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
  Loops loops;
  for (Gk_Void_Node* node = entities.head(); node != nullptr; node = node->next()) {
    auto* geom = dynamic_cast<Dw_Geom*>(static_cast<Dw_Object*>(node->entity()));
    if (geom == nullptr) continue;
    // The closed flag follows the contour's ends; an open contour is filled
    // as if a straight side closed it.
    Gk_Pt_Set const& contour = geom->segment_set();
    int const n = contour.count();
    int const take = geom->SetClosed() ? n - 1 : n;
    auto loop = std::make_unique<Gk_Loop>();
    for (int i = 0; i < take; ++i) loop->add(contour[i]);
    loop->build_rect();
    loops.push_back(std::move(loop));
  }
  fill_outlines(*this, loops, setup, [&](std::vector<Gk_Pt>& points, bool turned, Gk_Tran const& back) {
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
  Loops loops;
  for (Gk_Void_Node* node = input.head(); node != nullptr; node = node->next()) {
    auto const* source = static_cast<Gk_Loop const*>(node->entity());
    auto loop = std::make_unique<Gk_Loop>();
    Gk_Loop_Node* n = source != nullptr ? source->head() : nullptr;
    for (long i = 0; n != nullptr && i < source->count(); ++i, n = n->next()) loop->add(n->point());
    loop->build_rect();
    loops.push_back(std::move(loop));
  }
  fill_outlines(*this, loops, setup, [&](std::vector<Gk_Pt>& points, bool turned, Gk_Tran const& back) {
    unsigned long const count = points.size();
    auto* run = new Gk_Pt_Sets(1, &count, points.data());
    if (turned) run->translate(back);
    lines.add(run);
  });
  return true;
}
