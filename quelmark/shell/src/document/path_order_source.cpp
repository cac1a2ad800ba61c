// The program as the path-order builder sees it: the layer tables of the
// document's file module, the work table of the settings, the path-sort
// options, the job records and layer nests the state keeps, the drawing of
// the view and message boxes with the language texts.
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/object_list.h"
#include "cadcore/operation/operation.h"
#include "cnc/base/layer_info.h"
#include "cnc/module/file_module.h"
#include "platform/dialogs/message_box.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "shell/state/view_interface.h"

namespace {

// Adapts the application state to the PathOrderSource interface by reading CAppState live on every
// call. It holds only a reference, so it must not outlive the state; ConnectPathOrder makes the
// state own it.
class AppOrderSource : public PathOrderSource {
 public:
  explicit AppOrderSource(CAppState& state) : state_(state) {}

  int UsedLayerCount() override {
    CFileModule const* m = state_.m_pFileModule;
    // Returns 0 while no file module is attached. That is the case before the document constructor
    // publishes m_pFileModule and after its destructor clears it.
    return m != nullptr ? static_cast<int>(m->m_vUsedLay.size()) : 0;
  }
  OrderUsedLayer UsedLayerAt(int j) override {
    // Nothing is checked here: j must lie in 0..UsedLayerCount()-1, and a file module must be
    // attached.
    UsedLayer const& u = state_.m_pFileModule->m_vUsedLay[static_cast<std::size_t>(j)];
    return {u.layer, u.mode == kLayerModeBitmap};
  }
  // Returns false and leaves out untouched when no module is attached or when index falls outside
  // the chosen table.
  bool LayerRecord(int index, bool bitmap, OrderLayer& out) override {
    CFileModule const* m = state_.m_pFileModule;
    if (m == nullptr) return false;
    // The bitmap flag picks the bitmap-layer table; otherwise the vector-layer table is used.
    std::vector<LayerInfo> const& table = bitmap ? m->m_vBmpLayInfo : m->m_vLayInfo;
    if (index < 0 || static_cast<std::size_t>(index) >= table.size()) return false;
    LayerInfo const& r = table[static_cast<std::size_t>(index)];
    out = {r.layer, r.mode, r.output, r.SCANDIR};
    return true;
  }
  void TableSize(double& width, double& height) override {
    // A nonzero m_iVirual selects the real dimensions. LoadDisplay applies the same rule when it
    // sets m_tableWidth and m_tableHeight.
    bool const real = state_.m_iVirual != 0;
    width = real ? state_.m_dWidthReal : state_.m_dWidth;
    height = real ? state_.m_dHeightReal : state_.m_dHeight;
  }
  bool ContinuousCut() override { return state_.m_iLianXu != 0; }
  PathSortParam const& GlobalOptions() override { return state_.m_pathSort; }
  // These return references into the state, so callers change the state's containers and flag in
  // place.
  std::vector<Dw_Group*>& JobRecords() override { return state_.m_jobRecords; }
  std::vector<std::unique_ptr<CContourNest>>& LayerNests() override {
    return state_.m_layerNests;
  }
  bool& ReclassifyFlag() override { return state_.m_bReclassify; }
  void DrawingEntities(std::vector<Dw_Drawable*>& out) override {
    // The vector is cleared first, so a missing view or drawing yields an empty list rather than
    // stale entries.
    out.clear();
    if (state_.m_pView == nullptr) return;
    Dw_Drawing* drawing = state_.m_pView->Operation().drawing();
    if (drawing == nullptr) return;
    // Walks the object list from head to tail, so the output keeps list order and skips every
    // object that is not drawable.
    for (Dw_Object* o = drawing->object_list().get_head(); o != nullptr; o = o->next())
      if (o->is_drawable()) out.push_back(static_cast<Dw_Drawable*>(o));
  }
  void ShowMessage(int textId) override {
    // Without a view, the box opens with no owner window.
    HWND owner = state_.m_pView != nullptr ? state_.m_pView->GetSafeHwnd() : nullptr;
    MessageBox(owner, GetLangString(textId), "", MB_OK);
  }

 private:
  CAppState& state_;
};

}  // namespace

void CAppState::ConnectPathOrder() {
  // The state owns the source, and m_pathOrder gets only the raw pointer. Resetting m_orderSource
  // therefore leaves the path order without a valid source.
  m_orderSource = std::make_unique<AppOrderSource>(*this);
  m_pathOrder.SetSource(m_orderSource.get());
}
