#include "shell/document/import_cleanup.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "cadcore/api/list_transforms.h"
#include "cadcore/curves/geom.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/entity_extents.h"
#include "cnc/cleanup/address_set.h"
#include "cnc/cleanup/entity_passes.h"
#include "cnc/module/file_module.h"
#include "geomkit/lists/void_list.h"

namespace {

Gk_Void_List AsVoidList(const std::vector<Dw_Drawable*>& entities) {
  Gk_Void_List list;
  for (Dw_Drawable* e : entities) list.add(e);
  return list;
}

// What an entity holds, in points, as the clean-up's budget counts it.
std::size_t PointsOf(const Dw_Drawable* e) {
  const auto* curve = dynamic_cast<const Dw_Geom*>(e);
  const std::size_t points =
      curve != nullptr ? static_cast<std::size_t>(curve->segment_set().count()) : 0;
  return cleanup::kEntityPoints + points;
}

// Folds one pass's answer into `geometry`: what it replaced is deleted
// (taken out of the list first, or made by the pass itself) and its points
// given back to the budget, what it made is appended.
template <class Pass>
void ApplyCleanupPass(std::vector<Dw_Drawable*>& geometry, cleanup::CleanupBudget& budget,
                      Pass pass) {
  cleanup::PassOutput out;
  pass(geometry, out);
  cleanup::AddressSet gone(out.removed.size());
  std::vector<Dw_Drawable*> doomed;  // each once, in the removed list's order
  doomed.reserve(out.removed.size());
  for (Dw_Drawable* e : out.removed)
    if (gone.insert(e)) doomed.push_back(e);
  if (!gone.empty()) std::erase_if(geometry, [&gone](Dw_Drawable* e) { return gone.contains(e); });
  geometry.reserve(geometry.size() + out.added.size());
  for (Dw_Drawable* e : out.added)
    if (e != nullptr && !gone.contains(e)) geometry.push_back(e);
  for (Dw_Drawable* e : doomed) {
    budget.Give(PointsOf(e));
    delete e;
  }
}

}  // namespace

CleanupEnd CleanUpImportedGeometry(CFileModule& module, std::vector<Dw_Drawable*>& geometry,
                                   const ImportCleanup& steps,
                                   cleanup::ClosingLeftOut* closing_left_out) {
  cleanup::CleanupBudget budget(steps.allowance);
  for (const Dw_Drawable* e : geometry) budget.Hold(PointsOf(e));
  // The room the read took beyond the geometry (the module's report of it)
  // is the heap's still, in the read's own pieces (a text's glyphs, a
  // spline's samples): one allowance for the whole import, so the clean-up
  // has only what the read left.
  budget.Hold(module.m_report.held_beyond);
  module.m_dFilterTol = steps.filter_length;
  // The filter, off as shipped, is asked by a person for drawings known to
  // need it.
  if (steps.filter)
    ApplyCleanupPass(
        geometry, budget,
        [&module, &budget](const std::vector<Dw_Drawable*>& in, cleanup::PassOutput& out) {
          cleanup::filter_duplicates(module, in, out, budget);
        });
  if (budget.passed()) return CleanupEnd::kFilteredInPart;
  module.m_dCloseTol = steps.close_tolerance;
  cleanup::ClosingLeftOut left_out;
  if (steps.close)
    ApplyCleanupPass(geometry, budget,
                     [&](const std::vector<Dw_Drawable*>& in, cleanup::PassOutput& out) {
                       left_out = cleanup::close_contours(module, in, false, out, budget);
                     });
  if (closing_left_out != nullptr) *closing_left_out = left_out;
  // Every entity is in `geometry` once and owned here, so the smoothing can
  // free each source as it goes instead of walking them all again after.
  if (steps.smooth && !budget.passed())
    cleanup::smooth_contours_in_place(module, geometry, kImportSmoothing, budget);
  return budget.passed() ? CleanupEnd::kContoursInPart : CleanupEnd::kWhole;
}

void ScaleDxfUnits(std::vector<Dw_Drawable*>& geometry, int unit) {
  double factor = 0.0;
  if (unit == 1) factor = 25.4;
  if (unit == 2) factor = 10.0;
  if (factor == 0.0 || geometry.empty()) return;
  Gk_Rect extents;
  Gk_Rect overall;
  if (!api_dw_get_entity_list_rect(geometry, extents, overall)) return;
  Gk_Void_List list = AsVoidList(geometry);
  api_dw_scale_entity_list(list, extents.center(), factor, factor);
}
