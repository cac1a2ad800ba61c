#pragma once
// Helpers of the scan-fill and pattern suites: loops and contours from point
// lists, the lines a fill made as plain vectors, and a sink that keeps what
// the fills report.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cadcore/annotation/scan_fill.h"
#include "cadcore/curves/geom.h"
#include "cadcore/entities/hatch_type.h"
#include "geomkit/lists/point_set.h"
#include "geomkit/lists/void_list.h"
#include "geomkit/planar/loop.h"

// Exact equality and printing of points for the expectations of these suites.
inline bool operator==(Gk_Pt const& a, Gk_Pt const& b) {
  return a.x() == b.x() && a.y() == b.y() && a.z() == b.z();
}
inline void PrintTo(Gk_Pt const& p, std::ostream* os) {
  *os << "(" << p.x() << ", " << p.y() << ", " << p.z() << ")";
}

namespace scan_test {

using Points = std::vector<Gk_Pt>;

// A curve entity with the given contour.
class Contour : public Dw_Geom {
 public:
  explicit Contour(Points const& pts) {
    segment_set().init(static_cast<int>(pts.size()), pts.data());
  }
  Dw_ID object_id() const override { return kLines; }
};

inline Points rectangle(double x0, double y0, double x1, double y1) {
  return {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
}

// Owned loops in a Gk_Void_List, as the fills take them.
class Loops {
 public:
  Loops() = default;
  Loops(std::initializer_list<Points> rings) {
    for (Points const& r : rings) add(r);
  }
  ~Loops() {
    for (Gk_Void_Node* n = list_.head(); n != nullptr; n = n->next())
      delete static_cast<Gk_Loop*>(n->entity());
  }
  Loops(Loops const&) = delete;
  Loops& operator=(Loops const&) = delete;
  Gk_Loop& add(Points const& ring) {
    auto* loop = new Gk_Loop(ring.data(), static_cast<int>(ring.size()));
    loop->build_rect();
    list_.add(loop);
    return *loop;
  }
  Gk_Void_List& list() { return list_; }

 private:
  Gk_Void_List list_;
};

// The lines of a fill, each as its points, and the sets deleted.
inline std::vector<Points> take_sets(Gk_Void_List& lines) {
  std::vector<Points> out;
  for (Gk_Void_Node* n = lines.head(); n != nullptr; n = n->next()) {
    auto* set = static_cast<Gk_Pt_Set*>(n->entity());
    out.emplace_back(set->points(), set->points() + set->count());
    delete set;
  }
  lines.clear();
  return out;
}

inline std::vector<Points> take_runs(Gk_Void_List& lines) {
  std::vector<Points> out;
  for (Gk_Void_Node* n = lines.head(); n != nullptr; n = n->next()) {
    auto* sets = static_cast<Gk_Pt_Sets*>(n->entity());
    out.emplace_back(sets->points(), sets->points() + sets->pts_count());
    delete sets;
  }
  lines.clear();
  return out;
}

// The loop fill of `loops` at the pattern's scale and angle.
inline std::vector<Points> loop_fill(Dw_Hatch_Type& pattern, Gk_Void_List& loops) {
  Gk_Void_List unused, lines;
  pattern.render_loops_to_ptsets_list_My(loops, unused, lines, 0);
  return take_runs(lines);
}

// Keeps the reports of the fills while it lives.
class Reports {
 public:
  Reports() {
    previous_ = dw_set_scan_fill_report([this](Dw_Scan_Fill_Fault f, char const* text) {
      faults.push_back(f);
      texts.emplace_back(text);
    });
  }
  ~Reports() { dw_set_scan_fill_report(std::move(previous_)); }
  Reports(Reports const&) = delete;
  Reports& operator=(Reports const&) = delete;

  std::vector<Dw_Scan_Fill_Fault> faults;
  std::vector<std::string> texts;

 private:
  Dw_Scan_Fill_Report previous_;
};

}  // namespace scan_test
