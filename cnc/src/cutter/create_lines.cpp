/*
 * Turns one run of raw points in format units into a drawable: a marker for a single distinct
 * point, otherwise a polyline. Coordinates are divided by units_per_mm and consecutive
 * near-repeats dropped. A nearly closed run of three or more points is closed, then the transform
 * is applied. The run is emptied in every non-empty case, so the caller can fill it again for the
 * next run.
 */
#include <cmath>

#include "cadcore/curves/lines.h"
#include "cadcore/curves/point_entity.h"
#include "cadcore/kernel/object.h"
#include "cnc/module/detached_entities.h"
#include "cnc/module/file_module.h"
#include "geomkit/values/transform.h"

namespace {

// Raw points closer than this in both coordinates count as one.
constexpr double kSamePoint = 1e-7;
// A lone point is shown as a circle marker of this size.
constexpr unsigned short kPointMarkerStyle = 1;
constexpr double kPointMarkerSize = 2.0;

// Either coordinate kSamePoint or more apart is enough, so points 1e-7 apart in x alone already
// differ.
bool Differ(double ax, double ay, double bx, double by) {
  return std::fabs(ax - bx) >= kSamePoint || std::fabs(ay - by) >= kSamePoint;
}

Dw_Point* MakePoint(const Gk_Pt& at, const Gk_Tran& transform) {
  auto* point = new Dw_Point(at);
  point->point_type(kPointMarkerStyle);
  point->size(kPointMarkerSize);
  point->translate(transform, 1);
  point->build_draw();
  return point;
}

}  // namespace

long CFileModule::CreateLines(std::vector<dpoint2D>& run, int layer, const Gk_Tran& transform,
                              double units_per_mm, DetachedEntities& out) {
  if (run.empty()) return 1;
  const double u = units_per_mm;
  if (run.size() == 1) {
    // A lone point keeps its layer but not the layer's colour.
    Dw_Point* point = MakePoint(Gk_Pt(run[0].x / u, run[0].y / u, 0.0), transform);
    point->SetColor(layer, true);
    out.Add(point);
    run.clear();
    return 1;
  }
  std::vector<Gk_Pt> kept;
  kept.reserve(run.size() + 1);
  dpoint2D last = run[0];
  kept.emplace_back(last.x / u, last.y / u, 0.0);
  for (std::size_t i = 1; i < run.size(); ++i) {
    // Measured against the last point kept, not the previous one, so steps each under kSamePoint
    // still add up to a kept point once their drift reaches it.
    if (!Differ(run[i].x, run[i].y, last.x, last.y)) continue;
    last = run[i];
    kept.emplace_back(last.x / u, last.y / u, 0.0);
  }
  run.clear();
  // Every point repeated the first, so the run becomes a marker, coloured through SetColor_one
  // unlike the single-point case above.
  if (kept.size() == 1) {
    Dw_Point* point = MakePoint(kept[0], transform);
    SetColor_one(layer, point);
    out.Add(point);
    return 1;
  }
  const Gk_Pt first = kept.front();
  const Gk_Pt end = kept.back();
  // Ends that differ but lie within m_dCloseTol are joined, e.g. ends 0.05 apart with a tolerance
  // of 0.1 get the first point appended; two-point runs never close.
  if (kept.size() >= 3 && Differ(first.x(), first.y(), end.x(), end.y()) &&
      std::hypot(first.x() - end.x(), first.y() - end.y()) < m_dCloseTol)
    kept.push_back(first);
  auto* lines = new Dw_Lines();
  lines->init(static_cast<int>(kept.size()), kept.data());
  SetColor_one(layer, lines);
  lines->translate(transform, 1);
  lines->build_draw();
  // The array slots are written only when an object number is set and the user data reaches past
  // the column slot.
  if (m_iObjNo > 0 && m_iUserCount > kUserSlotArrayCol) {
    lines->user_data()[kUserSlotArrayGroup] = m_iObjNo;
    lines->user_data()[kUserSlotArrayRow] = m_iObjRow;
    lines->user_data()[kUserSlotArrayCol] = m_iObjCol;
  }
  out.Add(lines);
  return 1;
}
