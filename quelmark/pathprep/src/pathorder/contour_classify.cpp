// Outer contour or hole: the nesting parity of every contour of the cut and
// dot layers, written into user-data slot 9 for the leads and the offset.
#include <vector>

#include "cadcore/curves/geom.h"
#include "cadcore/curves/lines.h"
#include "pathorder/geom_cast.h"
#include "pathprep/pathorder/contour_nest.h"
#include "pathprep/pathorder/path_order.h"

namespace {

constexpr int kModeCut = 2;
constexpr int kModeDot = 4;

}  // namespace

bool CPathOrder::ClassifyContours() {
  if (source_ == nullptr) return false;
  int const used = source_->UsedLayerCount();
  if (used <= 0) return false;
  bool const by_layer = source_->GlobalOptions().Lay;
  bool& reclassify = source_->ReclassifyFlag();
  if (!reclassify && m_classified && m_classifiedWithLayers == by_layer) return true;
  m_classifiedWithLayers = by_layer;
  // By layer, the contours of every cut and dot layer; without layers, all
  // geometry when the first entry is such a layer.
  std::vector<bool> layers;
  bool any = false;
  int const entries = by_layer ? used : 1;
  for (int j = 0; j < entries; ++j) {
    OrderUsedLayer const u = source_->UsedLayerAt(j);
    OrderLayer rec;
    if (!source_->LayerRecord(u.layer, false, rec)) continue;
    if (rec.mode != kModeCut && rec.mode != kModeDot) continue;
    any = true;
    if (rec.layer < 0) continue;
    auto const at = static_cast<size_t>(rec.layer);
    if (layers.size() <= at) layers.resize(at + 1, false);
    layers[at] = true;
  }
  if (any) ClassifyTogether(by_layer ? &layers : nullptr);
  reclassify = false;
  m_classified = true;
  return true;
}

void CPathOrder::ClassifyTogether(std::vector<bool> const* layers) {
  auto const taken = [layers](int layer) {
    return layers == nullptr ||
           (layer >= 0 && static_cast<size_t>(layer) < layers->size() &&
            (*layers)[static_cast<size_t>(layer)]);
  };
  std::vector<Dw_Drawable*> all;
  source_->DrawingEntities(all);
  // One nest for all of them: a hole drawn on another layer than the part
  // around it is still a hole, however the cutting order splits the layers.
  CContourNest nest;
  nest.Clear();
  nest.Reserve(all.size() + 1);
  ReplaceFrame();
  nest.Insert(m_frame, true);
  pathorder::GeomCast as_geom;
  for (Dw_Drawable* e : all) {
    if (e == nullptr || e->object_type() != Dw_Object::kGeometry ||
        e->object_id() == Dw_Object::kPoint)
      continue;
    if (!taken(e->GetColor())) continue;
    if (Dw_Geom* const g = as_geom(e)) nest.Insert(g, true);
  }
  nest.Walk(nest.FindRoot());
}
