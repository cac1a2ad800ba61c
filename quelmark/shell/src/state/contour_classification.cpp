// Which closed contours are holes: the contours of a layer are nested under
// one large frame and every contour gets the parity of its depth.
#include <memory>
#include <vector>

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/object.h"
#include "cadcore/operation/operation.h"
#include "cnc/module/file_module.h"
#include "pathprep/pathorder/contour_nest.h"
#include "shell/state/app_state.h"
#include "shell/state/view_interface.h"

namespace {

// The frame every nest is rooted in: ±100 m in x, ±10 km in y.
std::unique_ptr<Dw_Lines> NestFrame() {
  // The first corner is repeated last, so five points outline four sides.
  Gk_Pt const corners[] = {{-100000, 10000000, 0},
                           {100000, 10000000, 0},
                           {100000, -10000000, 0},
                           {-100000, -10000000, 0},
                           {-100000, 10000000, 0}};
  auto frame = std::make_unique<Dw_Lines>();
  frame->init(5, corners);
  frame->build_draw();
  frame->SetClosed();
  return frame;
}

}  // namespace

// Returns false when there is no module or no used layer. Otherwise it classifies the contours of
// each used cut or dot layer when sorting is by layer, and all contours in one pass when it is
// not.
bool CPathOrder::ClassifyContours() {
  CAppState& state = *owner_;
  CFileModule* module = state.m_pFileModule;
  if (module == nullptr || module->m_vUsedLay.empty()) return false;
  bool const by_layer = state.m_pathSort.Lay;
  // The earlier result stands until the reclassify flag is set or the by-layer choice changes.
  if (!state.m_bReclassify && m_classified && m_classifiedByLayer == by_layer) return true;
  m_classifiedByLayer = by_layer;
  // Not by layer: a single pass, chosen by the first used layer's mode.
  size_t const count = by_layer ? module->m_vUsedLay.size() : 1;
  for (size_t j = 0; j < count; ++j) {
    int const layer = module->m_vUsedLay[j].layer;
    // A used layer with no entry in the layer table is skipped.
    if (layer < 0 || static_cast<size_t>(layer) >= module->m_vLayInfo.size()) continue;
    int const mode = module->m_vLayInfo[static_cast<size_t>(layer)].mode;
    // A failing layer leaves both flags unchanged, so the next call tries again.
    if ((mode == kLayerModeCut || mode == kLayerModeDot) &&
        !ClassifyLayerContours(static_cast<int>(j)))
      return false;
  }
  // The flags clear only after every pass succeeds.
  state.m_bReclassify = false;
  m_classified = true;
  return true;
}

bool CPathOrder::ClassifyLayerContours(int usedIndex) {
  CAppState& state = *owner_;
  // With no view or drawing there is nothing to nest, which counts as success.
  if (state.m_pView == nullptr || state.m_pView->Operation().drawing() == nullptr) return true;
  bool const by_layer = state.m_pathSort.Lay;
  int const layer = state.m_pFileModule->m_vUsedLay[static_cast<size_t>(usedIndex)].layer;
  std::vector<Dw_Geom*> contours;
  Dw_Object_List& list = state.m_pView->Operation().drawing()->object_list();
  for (Dw_Object* o = list.get_head(); o != nullptr; o = o->next()) {
    if (o->object_type() != Dw_Object::kGeometry) continue;
    // By layer, an entity belongs to a layer when its colour equals the layer number.
    if (by_layer && o->GetColor() != layer) continue;
    if (auto* g = dynamic_cast<Dw_Geom*>(o)) contours.push_back(g);
  }
  CContourNest nest;
  nest.Clear();
  std::unique_ptr<Dw_Lines> frame = NestFrame();
  // The frame goes in first and outlives the Walk; it is freed when the function returns.
  nest.Insert(frame.get(), true);
  for (Dw_Geom* g : contours) nest.Insert(g, true);
  nest.Walk(nest.FindRoot());
  return true;
}
